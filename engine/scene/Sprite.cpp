#include "engine/scene/Sprite.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/DrawList.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ImageCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"

namespace engine {

Sprite::Sprite() { _anchor = Vec2(0.5f, 0.5f); }

Sprite* Sprite::create() {
    auto* s = new Sprite();
    return autoreleasedOrNull(s, s->init());
}
Sprite* Sprite::create(const std::string& path) {
    auto* s = new Sprite();
    return autoreleasedOrNull(s, s->initWithFile(path));
}
Sprite* Sprite::create(const std::string& path, const Rect& rect) {
    auto* s = new Sprite();
    return autoreleasedOrNull(s, s->initWithFile(path, rect));
}
Sprite* Sprite::create(const PolygonInfo& info) {
    auto* s = new Sprite();
    return autoreleasedOrNull(s, s->initWithFile(info.filename, info.rect));
}
Sprite* Sprite::createWithTexture(Texture* texture) {
    auto* s = new Sprite();
    return autoreleasedOrNull(s, s->initWithTexture(texture, Rect::ZERO, false));
}
Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    auto* s = new Sprite();
    return autoreleasedOrNull(s, s->initWithTexture(texture, rect, rotated));
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    return autoreleasedOrNull(s, s->initWithSpriteFrame(frame));
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameByName(name));
}

bool Sprite::init() { return Node::init(); }

bool Sprite::initWithFile(const std::string& path) { return initWithFile(path, Rect::ZERO); }

bool Sprite::initWithFile(const std::string& path, const Rect& rect) {
    Texture* tex = ImageCache::getInstance().getTexture(path);
    if (!tex) {
        if (!path.empty())
            reportBadResource(path, ImageCache::getInstance().resolve(path).empty() ? "is missing (a picture)"
                                                                                    : "cannot be read as a picture");
        return false;
    }
    return initWithTexture(tex, rect, false);
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    if (!texture || !init()) return false;
    _texture = texture;
    if (rect.size.width > 0 && rect.size.height > 0)
        setTextureRect(rect, rotated, rect.size);
    else
        setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) return false;
    return initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated());
}

bool Sprite::setTexture(const std::string& path) {
    Texture* tex = ImageCache::getInstance().getTexture(path);
    if (!tex) {
        log("Sprite::setTexture: no picture %s", path.c_str());
        return false;
    }
    setTexture(tex);
    return true;
}

void Sprite::setTexture(Texture* texture) {
    if (!texture) return;
    _texture = texture;
    _rotated = false;
    setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size&) {
    Rect r = rect;
    if (_texture) {
        Rect whole(Vec2::ZERO, _texture->getContentSize());
        r = whole.intersection(rect);
    }
    _rect = r;
    _rotated = rotated;
    setContentSize(r.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) return;
    _texture = frame->getTexture();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* f = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!f) return false;
    setSpriteFrame(f);
    return true;
}

std::string Sprite::getTexturePath() const { return _texture ? _texture->getName() : std::string(); }

void Sprite::draw(DrawList& list, const AffineTransform& transform, uint8_t displayedOpacity) {
    if (!_texture || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    list.addTexturedQuad(transform, Rect(Vec2::ZERO, _contentSize), _texture.get(), _texture.get(), _rect,
                         Color4B(_color, displayedOpacity), this);
    if (_flipX || _flipY) {
        // Flipping swaps which corner of the picture lands on which vertex.
        DrawCommand& c = const_cast<DrawCommand&>(list.commands().back());
        if (_flipX) {
            std::swap(c.vertices[0], c.vertices[1]);
            std::swap(c.vertices[2], c.vertices[3]);
        }
        if (_flipY) {
            std::swap(c.vertices[0], c.vertices[3]);
            std::swap(c.vertices[1], c.vertices[2]);
        }
    }
}

}  // namespace engine
