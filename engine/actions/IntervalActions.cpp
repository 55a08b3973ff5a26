#include "engine/actions/IntervalActions.h"

#include <cmath>

#include "engine/scene/FrameAnimation.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"

namespace engine {
namespace {
float lerp(float a, float b, float t) { return t >= 1 ? b : a + (b - a) * t; }
}  // namespace

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo();
    a->setDuration(duration);
    a->_end = position;
    return autoreleased(a);
}
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}
void MoveTo::update(float t) {
    if (_target) _target->setPosition(Vec2(lerp(_start.x, _end.x, t), lerp(_start.y, _end.y, t)));
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy();
    a->setDuration(duration);
    a->_delta = delta;
    return autoreleased(a);
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}
void MoveBy::update(float t) {
    if (_target) _target->setPosition(_start + _delta * t);
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    auto* a = new ScaleTo();
    a->setDuration(duration);
    a->_endX = sx;
    a->_endY = sy;
    return autoreleased(a);
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (_target) _target->setScale(lerp(_startX, _endX, t), lerp(_startY, _endY, t));
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    auto* a = new ScaleBy();
    a->setDuration(duration);
    a->_byX = sx;
    a->_byY = sy;
    return autoreleased(a);
}
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    _endX = _startX * _byX;
    _endY = _startY * _byY;
}

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo();
    a->setDuration(duration);
    a->_end = degrees;
    return autoreleased(a);
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}
void RotateTo::update(float t) {
    if (_target) _target->setRotation(lerp(_start, _end, t));
}

RotateBy* RotateBy::create(float duration, float deltaDegrees) {
    auto* a = new RotateBy();
    a->setDuration(duration);
    a->_delta = deltaDegrees;
    return autoreleased(a);
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}
void RotateBy::update(float t) {
    if (_target) _target->setRotation(t >= 1 ? _start + _delta : _start + _delta * t);
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    a->setDuration(duration);
    a->_to = opacity;
    return autoreleased(a);
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}
void FadeTo::update(float t) {
    if (!_target) return;
    if (t >= 1) {
        _target->setOpacity(_to);
        return;
    }
    float v = _from + (static_cast<float>(_to) - _from) * t;
    _target->setOpacity(static_cast<uint8_t>(std::lround(v)));
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    a->setDuration(duration);
    a->_to = 255;
    return autoreleased(a);
}

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->setDuration(duration);
    a->_to = 0;
    return autoreleased(a);
}

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    a->setDuration(duration);
    return autoreleased(a);
}

Tween* Tween::create(float duration, const std::string& key, float from, float to) {
    auto* a = new Tween();
    a->setDuration(duration);
    a->_key = key;
    a->_from = from;
    a->_to = to;
    return autoreleased(a);
}
Tween* Tween::create(float duration, const std::string& key, float from, float to, TweenDelegate* delegate) {
    Tween* a = create(duration, key, from, to);
    a->_delegate = delegate;
    a->_explicitDelegate = delegate != nullptr;
    return a;
}
void Tween::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!_explicitDelegate) _delegate = dynamic_cast<TweenDelegate*>(target);
}
void Tween::update(float t) {
    if (_target && _delegate) _delegate->updateTweenValue(lerp(_from, _to, t), _key);
}

ProgressTo* ProgressTo::create(float duration, float percentage) {
    auto* a = new ProgressTo();
    a->setDuration(duration);
    a->_to = percentage;
    return autoreleased(a);
}
void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _progress = dynamic_cast<ProgressTarget*>(target);
    _from = _progress ? _progress->getPercentage() : 0.f;
}
void ProgressTo::update(float t) {
    if (_target && _progress) _progress->setPercentage(lerp(_from, _to, t));
}

Animate* Animate::create(FrameAnimation* animation) {
    if (!animation) return nullptr;
    auto* a = new Animate();
    a->_animation = animation;
    a->setDuration(animation->getDuration());
    return autoreleased(a);
}
void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _shown = -1;
    _restored = false;
    if (auto* s = dynamic_cast<Sprite*>(target)) {
        _originalTexture = s->getTexture();
        _originalRect = s->getTextureRect();
    }
}
void Animate::update(float t) { updateElapsed(static_cast<double>(t) * _duration); }

void Animate::updateElapsed(double elapsed) {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (!sprite) return;
    const auto& frames = _animation->getFrames();
    const long n = static_cast<long>(frames.size());
    if (n == 0) return;
    const long total = n * static_cast<long>(_animation->getLoops());
    const double delay = _animation->getDelayPerUnit();
    bool atEnd = elapsed + kActionTimeSlack >= _duration;
    // Frame i shows from i x delay on; a hair of slack absorbs float frame times.
    long index = atEnd || delay <= 0 ? total - 1 : static_cast<long>(std::floor(elapsed / delay + 1e-4));
    if (index >= total) index = total - 1;
    if (index < 0) index = 0;
    bool restore = _animation->getRestoreOriginalFrame() && _originalTexture;
    if (index != _shown) {
        // Between the loops of one animation the original comes back too.
        if (restore && _shown >= 0 && index / n != _shown / n) {
            sprite->setTexture(_originalTexture.get());
            sprite->setTextureRect(_originalRect);
        }
        _shown = index;
        sprite->setTexture(frames[static_cast<size_t>(index % n)]);
    }
    if (atEnd && restore && !_restored) {
        _restored = true;
        sprite->setTexture(_originalTexture.get());
        sprite->setTextureRect(_originalRect);
    }
}

void Animate::stop() {
    ActionInterval::stop();
    _originalTexture.reset();
}

}  // namespace engine
