#include "engine/scene/NineSlice.h"

#include <algorithm>

#include "engine/render/DrawList.h"
#include "engine/scene/ImageCache.h"
#include "engine/scene/Texture.h"

namespace engine {

NineSlice::NineSlice() { _anchor = Vec2(0.5f, 0.5f); }

NineSlice* NineSlice::create(const std::string& path, const Rect& capInsets) {
    Texture* t = ImageCache::getInstance().getTexture(path);
    if (!t) return nullptr;
    NineSlice* n = createWithTexture(t, capInsets);
    if (n) n->_path = path;
    return n;
}

NineSlice* NineSlice::createWithTexture(Texture* texture, const Rect& capInsets) {
    if (!texture) return nullptr;
    auto* n = new NineSlice();
    n->_texture = texture;
    n->_path = texture->getName();
    n->_insets = capInsets;
    n->setContentSize(texture->getContentSize());
    n->autorelease();
    return n;
}

bool NineSlice::setTexture(const std::string& path) {
    Texture* t = ImageCache::getInstance().getTexture(path);
    if (!t) return false;
    _texture = t;
    _path = path;
    return true;
}

void NineSlice::setTexture(Texture* texture) {
    if (!texture) return;
    _texture = texture;
    _path = texture->getName();
}

void NineSlice::setCapInsets(const Rect& insets) { _insets = insets; }

Size NineSlice::getOriginalSize() const { return _texture ? _texture->getContentSize() : Size::ZERO; }

Rect NineSlice::getCapInsets() const {
    const Size s = getOriginalSize();
    if (_insets.size.width <= 0 || _insets.size.height <= 0)
        return Rect(s.width / 3, s.height / 3, s.width / 3, s.height / 3);
    // Kept inside the picture.
    float x = std::min(std::max(0.0f, _insets.origin.x), s.width);
    float y = std::min(std::max(0.0f, _insets.origin.y), s.height);
    return Rect(x, y, std::min(_insets.size.width, s.width - x), std::min(_insets.size.height, s.height - y));
}

void NineSlice::draw(DrawList& list, const AffineTransform& transform, uint8_t displayedOpacity) {
    if (!_texture) return;
    const Size pic = getOriginalSize();
    const Size box = getContentSize();
    if (pic.width <= 0 || pic.height <= 0 || box.width <= 0 || box.height <= 0) return;
    const Rect in = getCapInsets();
    // Source columns (left to right) and rows (top to bottom), in pixels.
    const float sx[4] = {0, in.getMinX(), in.getMaxX(), pic.width};
    const float sy[4] = {0, in.getMinY(), in.getMaxY(), pic.height};
    float left = sx[1], right = pic.width - sx[2], top = sy[1], bottom = pic.height - sy[2];
    // A box smaller than the two caps squeezes them proportionally.
    if (left + right > box.width && left + right > 0) {
        const float k = box.width / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > box.height && top + bottom > 0) {
        const float k = box.height / (top + bottom);
        top *= k;
        bottom *= k;
    }
    // Target columns (left to right) and rows (top to bottom, as y values from the bottom).
    const float tx[4] = {0, left, box.width - right, box.width};
    const float ty[4] = {box.height, box.height - top, bottom, 0};
    const Color4B tint(_color, displayedOpacity);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const float w = tx[c + 1] - tx[c], h = ty[r] - ty[r + 1];
            const float sw = sx[c + 1] - sx[c], sh = sy[r + 1] - sy[r];
            if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) continue;
            list.addTexturedQuad(transform, Rect(tx[c], ty[r + 1], w, h), _texture.get(), _texture.get(),
                                 Rect(sx[c], sy[r], sw, sh), tint, this);
        }
    }
}

}  // namespace engine
