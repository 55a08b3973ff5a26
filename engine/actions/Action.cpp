#include "engine/actions/Action.h"

#include <algorithm>
#include <cmath>

namespace engine {

void FiniteTimeAction::setDuration(float d) { _duration = (std::isfinite(d) && d > 0) ? d : 0.f; }

void FiniteTimeAction::updateElapsed(double elapsed) {
    if (_duration <= 0) {
        update(1);
        return;
    }
    double t = std::clamp(elapsed / _duration, 0.0, 1.0);
    update(static_cast<float>(t));
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0;
    _firstTick = true;
}

void ActionInterval::step(float dt) {
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0;
    } else if (std::isfinite(dt) && dt > 0) {
        _elapsed += dt;
    }
    if (_elapsed + kActionTimeSlack >= _duration) {
        updateElapsed(_duration);
        _elapsed = std::max<double>(_elapsed, _duration);
    } else {
        updateElapsed(_elapsed);
    }
}

bool ActionInterval::isDone() const { return !_firstTick && _elapsed + kActionTimeSlack >= _duration; }

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    _done = true;
    update(1);
}

}  // namespace engine
