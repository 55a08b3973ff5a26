#include "engine/ui/ImageView.h"

#include "engine/scene/NineSlice.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {
namespace ui {

ImageView* ImageView::create() {
    auto* v = new ImageView();
    return autoreleasedOrNull(v, v->init());
}

ImageView* ImageView::create(const std::string& name, TextureResType type) {
    auto* v = new ImageView();
    return autoreleasedOrNull(v, v->init() && (name.empty() || v->loadTexture(name, type)));
}

bool ImageView::loadTexture(const std::string& name, TextureResType type) {
    if (name.empty()) {
        _file.clear();
        rebuild();
        return true;
    }
    Sprite* probe = type == TextureResType::PLIST ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
    if (!probe) return false;
    _file = name;
    _type = type;
    rebuild();
    return true;
}

void ImageView::rebuild() {
    if (_sprite) removeProtectedChild(_sprite, true);
    if (_slice) removeProtectedChild(_slice, true);
    _sprite = nullptr;
    _slice = nullptr;
    if (!_file.empty()) {
        Sprite* s = _type == TextureResType::PLIST ? Sprite::createWithSpriteFrameName(_file) : Sprite::create(_file);
        if (s && _scale9) {
            _slice = NineSlice::createWithTexture(s->getTexture(), _insets);
            if (_slice) addProtectedChild(_slice, -1);
        } else if (s) {
            _sprite = s;
            addProtectedChild(_sprite, -1);
        }
    }
    updateContentSizeWithTextureSize(getVirtualRendererSize());
    adaptRenderers();
}

void ImageView::setScale9Enabled(bool enabled) {
    if (enabled == _scale9) return;
    _scale9 = enabled;
    if (enabled && _customSize == Size::ZERO) _customSize = getVirtualRendererSize();
    rebuild();
}

void ImageView::setCapInsets(const Rect& insets) {
    _insets = insets;
    if (_slice) _slice->setCapInsets(insets);
}

void ImageView::setTextureRect(const Rect& rect) {
    if (!_sprite) return;
    _sprite->setTextureRect(rect);
    updateContentSizeWithTextureSize(getVirtualRendererSize());
    adaptRenderers();
}

Node* ImageView::getVirtualRenderer() {
    if (_slice) return _slice;
    return _sprite;
}

Size ImageView::getVirtualRendererSize() const {
    if (_sprite) return _sprite->getContentSize();
    if (_slice) return _slice->getOriginalSize();
    return _customSize;
}

void ImageView::adaptRenderers() {
    const Vec2 mid(_contentSize.width / 2, _contentSize.height / 2);
    if (_slice) {
        _slice->setPreferredSize(_contentSize);
        _slice->setPosition(mid);
    }
    if (_sprite) {
        _sprite->setPosition(mid);
        const Size& ps = _sprite->getContentSize();
        if (!_ignoreSize && ps.width > 0 && ps.height > 0)
            _sprite->setScale(_contentSize.width / ps.width, _contentSize.height / ps.height);
        else
            _sprite->setScale(1);
    }
}

void ImageView::copySpecialProperties(Widget* from) {
    auto* v = static_cast<ImageView*>(from);
    _scale9 = v->_scale9;
    _insets = v->_insets;
    loadTexture(v->_file, v->_type);
}

}  // namespace ui
}  // namespace engine
