#include "engine/actions/Composites.h"

#include <algorithm>
#include <cmath>

namespace engine {

// ---- Sequence ----

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    double t = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        s->_actions.emplace_back(a);
        s->_starts.push_back(t);
        t += a->getDuration();
    }
    s->setDuration(static_cast<float>(t));
    s->autorelease();
    return s;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = -1;
    _currentRunning = false;
}

void Sequence::stop() {
    if (_currentRunning && _current >= 0) _actions[static_cast<size_t>(_current)]->stop();
    _currentRunning = false;
    ActionInterval::stop();
}

void Sequence::updateElapsed(double elapsed) {
    Node* target = _target;
    if (!target) return;
    RefPtr<Sequence> keep(this);
    const int n = static_cast<int>(_actions.size());
    while (_target) {
        if (!_currentRunning) {
            if (_current + 1 >= n) return;
            ++_current;
            _currentRunning = true;
            _actions[static_cast<size_t>(_current)]->startWithTarget(target);
        }
        FiniteTimeAction* a = _actions[static_cast<size_t>(_current)].get();
        double local = elapsed - _starts[static_cast<size_t>(_current)];
        double d = a->getDuration();
        if (local + kActionTimeSlack >= d) {
            a->updateElapsed(d);
            // The child may have stopped this sequence (its node removed, its actions stopped).
            if (!_target) return;
            _currentRunning = false;
            a->stop();
            continue;
        }
        a->updateElapsed(std::max(0.0, local));
        return;
    }
}

// ---- Spawn ----

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn();
    float d = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        s->_actions.emplace_back(a);
        d = std::max(d, a->getDuration());
    }
    s->setDuration(d);
    s->_running.assign(s->_actions.size(), false);
    s->autorelease();
    return s;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (size_t i = 0; i < _actions.size(); ++i) {
        _actions[i]->startWithTarget(target);
        _running[i] = true;
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (_running[i]) _actions[i]->stop();
        _running[i] = false;
    }
    ActionInterval::stop();
}

void Spawn::updateElapsed(double elapsed) {
    if (!_target) return;
    RefPtr<Spawn> keep(this);
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (!_running[i]) continue;
        FiniteTimeAction* a = _actions[i].get();
        double d = a->getDuration();
        bool ends = elapsed + kActionTimeSlack >= d;
        a->updateElapsed(ends ? d : elapsed);
        if (!_target) return;
        if (ends) {
            _running[i] = false;
            a->stop();
        }
    }
}

// ---- Repeat ----

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    auto* r = new Repeat();
    r->_inner = action;
    r->_times = times < 1 ? 1 : times;
    r->setDuration(static_cast<float>(static_cast<double>(action->getDuration()) * r->_times));
    r->autorelease();
    return r;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _cycle = 0;
    _inner->startWithTarget(target);
    _innerRunning = true;
}

void Repeat::stop() {
    if (_innerRunning) _inner->stop();
    _innerRunning = false;
    ActionInterval::stop();
}

void Repeat::updateElapsed(double elapsed) {
    Node* target = _target;
    if (!target) return;
    RefPtr<Repeat> keep(this);
    double d = _inner->getDuration();
    while (_target && _cycle < _times) {
        if (!_innerRunning) {
            _inner->startWithTarget(target);
            _innerRunning = true;
        }
        double local = elapsed - d * _cycle;
        if (local + kActionTimeSlack >= d) {
            _inner->updateElapsed(d);
            if (!_target) return;
            _innerRunning = false;
            _inner->stop();
            ++_cycle;
            continue;
        }
        _inner->updateElapsed(std::max(0.0, local));
        return;
    }
}

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) return nullptr;
    auto* r = new RepeatForever();
    r->_inner = action;
    r->autorelease();
    return r;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0;
    _firstTick = true;
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    if (_target) _inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    Node* target = _target;
    if (!target) return;
    RefPtr<RepeatForever> keep(this);
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0;
    } else if (std::isfinite(dt) && dt > 0) {
        _elapsed += dt;
    }
    double d = _inner->getDuration();
    if (d <= 0) {
        // One whole run per tick.
        _inner->updateElapsed(0);
        if (!_target) return;
        _inner->stop();
        _inner->startWithTarget(target);
        return;
    }
    while (_elapsed + kActionTimeSlack >= d) {
        _inner->updateElapsed(d);
        if (!_target) return;
        _inner->stop();
        _elapsed = std::max(0.0, _elapsed - d);
        _inner->startWithTarget(target);
    }
    _inner->updateElapsed(_elapsed);
}

}  // namespace engine
