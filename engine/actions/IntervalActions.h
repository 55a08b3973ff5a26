#pragma once
// Actions that run over a duration. Each captures its start state at its first step.
#include <string>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Texture;
class FrameAnimation;

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _start, _end;
};

// Moves by `delta` from the position the node has when the action starts.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _start, _delta;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _startX = 1, _startY = 1, _endX = 1, _endY = 1;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleBy* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;

protected:
    float _byX = 1, _byY = 1;
};

// Turns linearly from the start angle to `degrees` (no wrapping).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _start = 0, _end = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaDegrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _start = 0, _delta = 0;
};

// Ends exactly at the target opacity.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t _from = 255, _to = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
};

// What a tween drives: a named float value.
class TweenDelegate {
public:
    virtual ~TweenDelegate() = default;
    virtual void updateTweenValue(float value, const std::string& key) = 0;
};

// Drives `key` linearly from `from` to `to` through the target's TweenDelegate, or through
// `delegate` when one is given (it must outlive the action).
class Tween : public ActionInterval {
public:
    static Tween* create(float duration, const std::string& key, float from, float to);
    static Tween* create(float duration, const std::string& key, float from, float to, TweenDelegate* delegate);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    std::string _key;
    float _from = 0, _to = 0;
    TweenDelegate* _delegate = nullptr;
    bool _explicitDelegate = false;
};

// What ProgressTo fills. The progress bar node implements it (together with Node).
class ProgressTarget {
public:
    virtual ~ProgressTarget() = default;
    virtual float getPercentage() const = 0;
    virtual void setPercentage(float percentage) = 0;
};

// Fills from the current percentage to `percentage`. A target that is not a ProgressTarget is left alone.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percentage);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _from = 0, _to = 0;
    ProgressTarget* _progress = nullptr;
};

// Plays a FrameAnimation on a Sprite: whole picture files, one per delay. With restore on, the
// sprite's picture from before the action comes back at the end of each cycle.
class Animate : public ActionInterval {
public:
    static Animate* create(FrameAnimation* animation);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void updateElapsed(double elapsed) override;
    void stop() override;
    FrameAnimation* getAnimation() const { return _animation.get(); }

protected:
    RefPtr<FrameAnimation> _animation;
    RefPtr<Texture> _originalTexture;
    Rect _originalRect;
    int _shown = -1;
    bool _restored = false;
};

}  // namespace engine
