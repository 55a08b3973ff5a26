#include "engine/ui/Button.h"

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace ui {

namespace {
Sprite* makeSprite(const std::string& name, Widget::TextureResType type) {
    return type == Widget::TextureResType::PLIST ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
}
}  // namespace

Button* Button::create() {
    auto* b = new Button();
    if (!autoreleasedOrNull(b, b->init())) return nullptr;
    b->setTouchEnabled(true);
    return b;
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    auto* b = new Button();
    return autoreleasedOrNull(b, b->init(normal, pressed, disabled, type));
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                  TextureResType type) {
    if (!Widget::init()) return false;
    if (!normal.empty() && !loadTextureNormal(normal, type)) return false;
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

bool Button::loadInto(Sprite*& slot, std::string& nameSlot, const std::string& name, TextureResType type, int z) {
    Sprite* made = nullptr;
    if (!name.empty()) {
        made = makeSprite(name, type);
        if (!made) return false;
    }
    if (slot) removeProtectedChild(slot, true);
    slot = made;
    nameSlot = name;
    _resType = type;
    if (made) addProtectedChild(made, z);
    placeRenderers();
    updateLook();
    return true;
}

bool Button::loadTextureNormal(const std::string& name, TextureResType type) {
    if (!loadInto(_normal, _normalName, name, type, -3)) return false;
    updateContentSizeWithTextureSize(getVirtualRendererSize());
    placeRenderers();
    return true;
}

bool Button::loadTexturePressed(const std::string& name, TextureResType type) {
    return loadInto(_pressed, _pressedName, name, type, -2);
}

bool Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    return loadInto(_disabled, _disabledName, name, type, -1);
}

Size Button::getNormalTextureSize() const { return _normal ? _normal->getContentSize() : Size::ZERO; }

Node* Button::getVirtualRenderer() {
    if (!_enabled && _disabled) return _disabled;
    if (_highlighted && _pressed) return _pressed;
    return _normal;
}

Size Button::getVirtualRendererSize() const {
    if (_normal) return _normal->getContentSize();
    if (_title && !_title->getString().empty()) return _title->getContentSize();
    return _customSize;
}

void Button::placeRenderers() {
    const Vec2 mid(_contentSize.width / 2, _contentSize.height / 2);
    for (Sprite* s : {_normal, _pressed, _disabled})
        if (s) s->setPosition(mid);
    if (_title) _title->setPosition(mid);
}

void Button::adaptRenderers() {
    placeRenderers();
    // With a custom size the pictures stretch to it.
    if (!_ignoreSize) {
        for (Sprite* s : {_normal, _pressed, _disabled}) {
            if (!s) continue;
            const Size& ps = s->getContentSize();
            if (ps.width > 0 && ps.height > 0)
                s->setScale(_contentSize.width / ps.width, _contentSize.height / ps.height);
        }
    }
}

void Button::showOnly(Sprite* shown, float scale) {
    for (Sprite* s : {_normal, _pressed, _disabled}) {
        if (!s) continue;
        s->setVisible(s == shown);
        if (_ignoreSize) s->setScale(s == shown ? scale : 1.0f);
    }
    if (_title) _title->setScale(scale);
}

void Button::onPressStateChangedToNormal() { showOnly(_normal, 1.0f); }

void Button::onPressStateChangedToPressed() {
    const float zoom = _zoomOnPress ? 1.0f + _zoomScale : 1.0f;
    showOnly(_pressed ? _pressed : _normal, zoom);
}

void Button::onPressStateChangedToDisabled() { showOnly(_disabled ? _disabled : _normal, 1.0f); }

void Button::setPressedActionEnabled(bool enabled) {
    _zoomOnPress = enabled;
    updateLook();
}

void Button::ensureTitle() {
    if (_title) return;
    _title = Label::createWithSystemFont("", "", 14);
    _title->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
    addProtectedChild(_title, 1);
    placeRenderers();
}

void Button::setTitleText(const std::string& text) {
    ensureTitle();
    _title->setString(text);
    if (!_normal) updateContentSizeWithTextureSize(getVirtualRendererSize());
    placeRenderers();
}

std::string Button::getTitleText() const { return _title ? _title->getString() : std::string(); }

void Button::setTitleFontName(const std::string& name) {
    ensureTitle();
    _title->setSystemFontName(name);
    if (!_normal) updateContentSizeWithTextureSize(getVirtualRendererSize());
    placeRenderers();
}

std::string Button::getTitleFontName() const { return _title ? _title->getSystemFontName() : std::string(); }

void Button::setTitleFontSize(float size) {
    ensureTitle();
    _title->setSystemFontSize(size);
    if (!_normal) updateContentSizeWithTextureSize(getVirtualRendererSize());
    placeRenderers();
}

float Button::getTitleFontSize() const { return _title ? _title->getSystemFontSize() : 14; }

void Button::setTitleColor(const Color3B& color) {
    ensureTitle();
    _title->setTextColor(Color4B(color, 255));
}

Color3B Button::getTitleColor() const {
    if (!_title) return Color3B::WHITE;
    const Color4B& c = _title->getTextColor();
    return Color3B(c.r, c.g, c.b);
}

void Button::copySpecialProperties(Widget* from) {
    auto* b = static_cast<Button*>(from);
    loadTextures(b->_normalName, b->_pressedName, b->_disabledName, b->_resType);
    _zoomOnPress = b->_zoomOnPress;
    _zoomScale = b->_zoomScale;
    if (b->_title) {
        setTitleText(b->getTitleText());
        setTitleFontName(b->getTitleFontName());
        setTitleFontSize(b->getTitleFontSize());
        setTitleColor(b->getTitleColor());
    }
}

std::string Button::describeText() const { return getTitleText(); }

std::string Button::describeExtra() const {
    return Widget::describeExtra() + " normal=" + _normalName + " pressed=" + _pressedName + " disabled=" + _disabledName;
}

}  // namespace ui
}  // namespace engine
