#pragma once
// Actions that do their work in one step: inside a sequence, in the tick that reaches them.
#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
};

// Jumps to a point.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    void update(float t) override;

private:
    Vec2 _position;
};

// Calls a function (optionally with the node it runs on). The node and the action stay alive for
// the length of the call, so the function may remove its node or stop its actions.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    static CallFunc* create(std::function<void(Node*)> fnWithSender);
    void startWithTarget(Node* target) override {
        ActionInstant::startWithTarget(target);
        _called = false;
    }
    void update(float t) override;

private:
    std::function<void()> _fn;
    std::function<void(Node*)> _fnSender;
    bool _called = false;
};

// Removes its node from the parent (with cleanup by default).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;

private:
    bool _cleanup = true;
};

// Sets the opacity at once (a fade of 0 s).
class SetOpacity : public ActionInstant {
public:
    static SetOpacity* create(uint8_t opacity);
    void update(float t) override;

private:
    uint8_t _opacity = 255;
};

}  // namespace engine
