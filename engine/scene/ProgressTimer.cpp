#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Text.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"

namespace engine {

namespace {
float clamp01(float v) { return std::isnan(v) ? 0 : std::min(1.0f, std::max(0.0f, v)); }
}  // namespace

ProgressTimer::ProgressTimer() { _anchor = Vec2(0.5f, 0.5f); }

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite) return nullptr;
    auto* p = new ProgressTimer();
    p->setSprite(sprite);
    p->autorelease();
    return p;
}

void ProgressTimer::setMidpoint(const Vec2& m) { _midpoint = Vec2(clamp01(m.x), clamp01(m.y)); }

void ProgressTimer::setBarChangeRate(const Vec2& r) { _rate = Vec2(clamp01(r.x), clamp01(r.y)); }

void ProgressTimer::setPercentage(float percentage) {
    if (std::isnan(percentage)) percentage = 0;
    _percentage = std::min(100.0f, std::max(0.0f, percentage));
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (!sprite) return;
    _sprite = sprite;
    setContentSize(sprite->getContentSize());
}

Rect ProgressTimer::shownRect() const {
    const Size s = getContentSize();
    if (_type == Type::Radial) return _percentage > 0 ? Rect(0, 0, s.width, s.height) : Rect::ZERO;
    const float alpha = _percentage / 100.0f;
    const float fx = (1 - _rate.x) + _rate.x * alpha;
    const float fy = (1 - _rate.y) + _rate.y * alpha;
    float minX = _midpoint.x * (1 - fx), minY = _midpoint.y * (1 - fy);
    if (_reverse) {  // grows from the other side of the midpoint
        minX = 1 - minX - fx;
        minY = 1 - minY - fy;
    }
    return Rect(minX * s.width, minY * s.height, fx * s.width, fy * s.height);
}

void ProgressTimer::draw(DrawList& list, const AffineTransform& transform, uint8_t displayedOpacity) {
    if (!_sprite || !_sprite->getTexture()) return;
    const Rect shown = shownRect();
    if (shown.size.width <= 0 || shown.size.height <= 0) return;
    const Size s = getContentSize();
    const Rect& tr = _sprite->getTextureRect();
    // Texture rect: pixels from the picture's top-left.
    const float sx = s.width > 0 ? tr.size.width / s.width : 0;
    const float sy = s.height > 0 ? tr.size.height / s.height : 0;
    Rect src(tr.origin.x + shown.getMinX() * sx, tr.origin.y + (s.height - shown.getMaxY()) * sy,
             shown.size.width * sx, shown.size.height * sy);
    const Color3B& c = _sprite->getColor();
    const Color3B& own = getColor();
    const uint8_t op = static_cast<uint8_t>(displayedOpacity * _sprite->getOpacity() / 255);
    Color4B tint(static_cast<uint8_t>(c.r * own.r / 255), static_cast<uint8_t>(c.g * own.g / 255),
                 static_cast<uint8_t>(c.b * own.b / 255), op);
    list.addTexturedQuad(transform, shown, _sprite->getTexture(), _sprite->getTexture(), src, tint, this);
}

std::string ProgressTimer::describePicture() const { return _sprite ? _sprite->getTexturePath() : std::string(); }

std::string ProgressTimer::describeExtra() const { return "percent=" + formatG(_percentage, 7); }

}  // namespace engine
