#pragma once
// A sprite that can tell whether a point falls on a fully transparent pixel of its picture, so
// that its owner can ignore touches on the transparent parts of an irregular picture. It takes
// no touches itself; the owner asks transparentHitTest from its own touch handling.
#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"

namespace engine {
class SpriteFrame;
class Texture;
}  // namespace engine

class SmartSprite : public engine::Sprite {
public:
    // Each null when the engine sprite's initialisation of that kind fails.
    static SmartSprite* create();
    static SmartSprite* create(const std::string& file);
    static SmartSprite* create(const std::string& file, const engine::Rect& rect);
    static SmartSprite* create(const engine::PolygonInfo& info);
    static SmartSprite* createWithTexture(engine::Texture* texture);
    static SmartSprite* createWithTexture(engine::Texture* texture, const engine::Rect& rect, bool rotated = false);
    static SmartSprite* createWithSpriteFrame(engine::SpriteFrame* frame);
    static SmartSprite* createWithSpriteFrameName(const std::string& name);

    void setIgnoreTransparent(bool on) { _ignoreTransparent = on; }
    bool isIgnoreTransparent() const { return _ignoreTransparent; }

    // With the switch off: true for any point. With it on: false when the point (world space)
    // lies on a fully transparent pixel of the current picture, or off the picture.
    bool transparentHitTest(const engine::Vec2& worldPoint) const;
    // `point` in the sprite's node space.
    bool isTransparentAtPoint(const engine::Vec2& point) const;

protected:
    SmartSprite() = default;

private:
    bool _ignoreTransparent = false;
};
