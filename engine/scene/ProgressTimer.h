#pragma once
// A progress bar over a picture: with midpoint (0, 0) and change rate (0, 1) it shows the lower
// P % of the picture. The radial type draws the whole picture.
#include "engine/actions/IntervalActions.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;

class ProgressTimer : public Node, public ProgressTarget {
public:
    enum class Type { Radial, Bar };

    // Null for a null sprite.
    static ProgressTimer* create(Sprite* sprite);

    void setType(Type t) { _type = t; }
    Type getType() const { return _type; }
    // Where the bar grows from (0..1 in the picture).
    void setMidpoint(const Vec2& m);
    const Vec2& getMidpoint() const { return _midpoint; }
    // How much each axis follows the percentage (0: always whole, 1: fully).
    void setBarChangeRate(const Vec2& r);
    const Vec2& getBarChangeRate() const { return _rate; }
    void setReverseDirection(bool r) { _reverse = r; }
    bool isReverseDirection() const { return _reverse; }

    // Clamped to 0..100.
    void setPercentage(float percentage) override;
    float getPercentage() const override { return _percentage; }

    // Replaces the picture and keeps the percentage; the content size follows the new picture.
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite.get(); }

    // The shown part in the picture's own units (origin bottom-left).
    Rect shownRect() const;

    void draw(DrawList& list, const AffineTransform& transform, uint8_t displayedOpacity) override;
    const char* typeName() const override { return "ProgressTimer"; }
    std::string describePicture() const override;
    std::string describeExtra() const override;

protected:
    ProgressTimer();
    RefPtr<Sprite> _sprite;
    Type _type = Type::Radial;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _rate{1, 1};
    bool _reverse = false;
    float _percentage = 0;
};

}  // namespace engine
