#include "engine/actions/InstantActions.h"

#include "engine/scene/Node.h"

namespace engine {

Show* Show::create() { return autoreleased(new Show()); }
void Show::update(float) {
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide()); }
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

Place* Place::create(const Vec2& position) {
    auto* a = new Place();
    a->_position = position;
    return autoreleased(a);
}
void Place::update(float) {
    if (_target) _target->setPosition(_position);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc();
    a->_fn = std::move(fn);
    return autoreleased(a);
}
CallFunc* CallFunc::create(std::function<void(Node*)> fnWithSender) {
    auto* a = new CallFunc();
    a->_fnSender = std::move(fnWithSender);
    return autoreleased(a);
}
void CallFunc::update(float) {
    if (!_target || _called) return;
    _called = true;
    RefPtr<Node> keepTarget(_target);
    RefPtr<CallFunc> keepSelf(this);
    Node* sender = _target;
    if (_fn) {
        auto fn = _fn;  // the call may drop the last reference to this action
        fn();
    } else if (_fnSender) {
        auto fn = _fnSender;
        fn(sender);
    }
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->_cleanup = cleanup;
    return autoreleased(a);
}
void RemoveSelf::update(float) {
    if (!_target) return;
    RefPtr<Node> keep(_target);
    _target->removeFromParentAndCleanup(_cleanup);
}

SetOpacity* SetOpacity::create(uint8_t opacity) {
    auto* a = new SetOpacity();
    a->_opacity = opacity;
    return autoreleased(a);
}
void SetOpacity::update(float) {
    if (_target) _target->setOpacity(_opacity);
}

}  // namespace engine
