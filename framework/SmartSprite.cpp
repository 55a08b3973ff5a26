#include "framework/SmartSprite.h"

#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "framework/SmartButton.h"

SmartSprite* SmartSprite::create() {
    SmartSprite* s = new SmartSprite();
    return engine::autoreleasedOrNull(s, s->init());
}

SmartSprite* SmartSprite::create(const std::string& file) {
    SmartSprite* s = new SmartSprite();
    return engine::autoreleasedOrNull(s, s->initWithFile(file));
}

SmartSprite* SmartSprite::create(const std::string& file, const engine::Rect& rect) {
    SmartSprite* s = new SmartSprite();
    return engine::autoreleasedOrNull(s, s->initWithFile(file, rect));
}

SmartSprite* SmartSprite::create(const engine::PolygonInfo& info) {
    SmartSprite* s = new SmartSprite();
    return engine::autoreleasedOrNull(s, s->initWithFile(info.filename, info.rect));
}

SmartSprite* SmartSprite::createWithTexture(engine::Texture* texture) {
    SmartSprite* s = new SmartSprite();
    return engine::autoreleasedOrNull(s, s->initWithTexture(texture, engine::Rect::ZERO, false));
}

SmartSprite* SmartSprite::createWithTexture(engine::Texture* texture, const engine::Rect& rect, bool rotated) {
    SmartSprite* s = new SmartSprite();
    return engine::autoreleasedOrNull(s, s->initWithTexture(texture, rect, rotated));
}

SmartSprite* SmartSprite::createWithSpriteFrame(engine::SpriteFrame* frame) {
    if (!frame) return nullptr;
    SmartSprite* s = new SmartSprite();
    return engine::autoreleasedOrNull(s, s->initWithSpriteFrame(frame));
}

SmartSprite* SmartSprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrame(engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name));
}

bool SmartSprite::transparentHitTest(const engine::Vec2& worldPoint) const {
    if (!_ignoreTransparent) return true;
    return !isTransparentAtPoint(convertToNodeSpace(worldPoint));
}

bool SmartSprite::isTransparentAtPoint(const engine::Vec2& point) const {
    return isSpritePixelTransparent(this, point);
}
