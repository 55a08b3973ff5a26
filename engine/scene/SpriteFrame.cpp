#include "engine/scene/SpriteFrame.h"

#include "engine/scene/ImageCache.h"
#include "engine/scene/Texture.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& path, const Rect& rect) {
    return createWithTexture(ImageCache::getInstance().getTexture(path), rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, const Rect& rect, bool rotated, const Size& originalSize) {
    if (!texture) return nullptr;
    auto* f = new SpriteFrame();
    f->_texture = texture;
    f->_rect = (rect.size.width > 0 && rect.size.height > 0) ? rect : Rect(Vec2::ZERO, texture->getContentSize());
    f->_rotated = rotated;
    f->_originalSize = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : f->_rect.size;
    f->autorelease();
    return f;
}

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static auto* cache = new SpriteFrameCache();
    return *cache;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) _frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { _frames.erase(name); }
void SpriteFrameCache::removeSpriteFrames() { _frames.clear(); }

}  // namespace engine
