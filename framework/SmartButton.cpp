#include "framework/SmartButton.h"

#include "engine/base/Ref.h"
#include "engine/scene/Image.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"

namespace {

// Kept as strings: the scheduler takes its keys as strings, and a press must not build them
// again at every look change.
const std::string& longPressTimerKey() {
    static const std::string* key = new std::string("SmartButton::longPressTimer");
    return *key;
}
const std::string& longPressKey() {
    static const std::string* key = new std::string("SmartButton::longPress");
    return *key;
}

}  // namespace

bool isSpritePixelTransparent(const engine::Sprite* sprite, const engine::Vec2& point) {
    const engine::Texture* texture = sprite ? sprite->getTexture() : nullptr;
    const engine::Image* image = texture ? texture->getImage() : nullptr;
    if (!image) return false;
    // The picture's own pixels are read, not a drawing of it: blending a faint pixel into an
    // empty target can round its alpha down to 0, and node opacity and scale must not count.
    const engine::Rect& rect = sprite->getTextureRect();
    const int width = static_cast<int>(rect.size.width);
    const int height = static_cast<int>(rect.size.height);
    // The widget's area may reach past the picture (its far edges included), and the point may
    // be anything at all; such points lie on no pixel of the picture.
    if (!(point.x >= 0 && point.x < width && point.y >= 0 && point.y < height)) return true;
    const int x = static_cast<int>(point.x);
    const int y = static_cast<int>(point.y);
    // Rows of the picture run from the top; the point's y from the bottom.
    return image->alphaAt(static_cast<int>(rect.origin.x) + x, static_cast<int>(rect.origin.y) + height - 1 - y) == 0;
}

SmartButton* SmartButton::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                 int textureSource) {
    return create(normal, pressed, disabled, textureSource == 1 ? TextureResType::PLIST : TextureResType::LOCAL);
}

SmartButton* SmartButton::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                 TextureResType type) {
    auto* b = new SmartButton();
    return engine::autoreleasedOrNull(b, b->init(normal, pressed, disabled, type));
}

SmartButton* SmartButton::create() {
    auto* b = new SmartButton();
    if (!engine::autoreleasedOrNull(b, b->init())) return nullptr;
    b->setTouchEnabled(true);
    return b;
}

void SmartButton::setSmartScale(bool on) {
    _smartScale = on;
    if (on) setPressedActionEnabled(false);
}

bool SmartButton::isTransparentAtPoint(const engine::Vec2& point) const {
    return isSpritePixelTransparent(getRendererNormal(), point);
}

bool SmartButton::hitTest(const engine::Vec2& worldPoint, const void* camera, engine::Vec3* hit) const {
    const bool inside = Button::hitTest(worldPoint, camera, hit);
    if (!inside || !_ignoreTransparent) return inside;
    const engine::Sprite* normal = getRendererNormal();
    if (!normal) return true;
    return !isTransparentAtPoint(normal->convertToNodeSpace(worldPoint));
}

void SmartButton::onPressStateChangedToPressed() {
    Button::onPressStateChangedToPressed();
    // The look can be refreshed while already pressed; the scale is saved only once per press.
    if (_smartScale && !_scaledUp) {
        _scaleBeforePressX = getScaleX();
        _scaleBeforePressY = getScaleY();
        setScale(_scaleBeforePressX + getZoomScale(), _scaleBeforePressY + getZoomScale());
        _scaledUp = true;
    }
    _longPressLeft = _longPressTrigger;
    unschedule(longPressKey());
    unschedule(longPressTimerKey());
    schedule([this](float dt) { longPressTimer(dt); }, longPressTimerKey());
    _pressStepsScheduled = true;
}

void SmartButton::onPressStateChangedToNormal() {
    Button::onPressStateChangedToNormal();
    endPress();
}

void SmartButton::onPressStateChangedToDisabled() {
    Button::onPressStateChangedToDisabled();
    endPress();
}

void SmartButton::endPress() {
    // Put back whatever this press enlarged, also when the switch went off meanwhile.
    if (_scaledUp) {
        setScale(_scaleBeforePressX, _scaleBeforePressY);
        _scaledUp = false;
    }
    // A button that was never pressed (every new one shows its normal look) has no steps.
    if (!_pressStepsScheduled) return;
    unschedule(longPressTimerKey());
    unschedule(longPressKey());
    _pressStepsScheduled = false;
}

void SmartButton::longPressTimer(float dt) {
    if (_longPressLeft > 0) {
        _longPressLeft -= dt;
        return;
    }
    engine::RefPtr<SmartButton> keep(this);  // the listener may remove the button
    if (_longPressOnceListener) _longPressOnceListener(this);
    // A listener that released or disabled the button has ended the press already.
    if (!isScheduled(longPressTimerKey())) return;
    unschedule(longPressTimerKey());
    schedule([this](float step) { longPress(step); }, longPressKey());
}

void SmartButton::longPress(float) {
    engine::RefPtr<SmartButton> keep(this);
    if (_longPressListener) _longPressListener(this);
}

void SmartButton::copySpecialProperties(engine::ui::Widget* from) {
    Button::copySpecialProperties(from);
    if (auto* b = dynamic_cast<SmartButton*>(from)) {
        _smartScale = b->_smartScale;
        _longPressTrigger = b->_longPressTrigger;
        _longPressListener = b->_longPressListener;
        _longPressOnceListener = b->_longPressOnceListener;
        _ignoreTransparent = b->_ignoreTransparent;
    }
}
