#pragma once
// Touches and one-by-one touch listeners.
#include <functional>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Node;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Points are world (design) points.
class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);
    int getId() const { return _id; }
    const Vec2& getLocation() const { return _location; }
    const Vec2& getPreviousLocation() const { return _previous; }
    const Vec2& getStartLocation() const { return _start; }
    Vec2 getDelta() const { return _location - _previous; }
    // Moves the touch: the current location becomes the previous one.
    void moveTo(const Vec2& location) {
        _previous = _location;
        _location = location;
    }

protected:
    Touch() = default;

private:
    int _id = 0;
    Vec2 _location, _previous, _start;
};

// Offered touches at its node's scene-graph priority. `onTouchBegan` returning true claims the
// touch: its moved, ended and cancelled phases come to this listener only (and to any other that
// claimed it). A swallowing listener that claims ends the offer of `began` to the listeners below.
class TouchListenerOneByOne : public Ref {
public:
    static TouchListenerOneByOne* create();

    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

    void setSwallowTouches(bool s) { _swallow = s; }
    bool isSwallowTouches() const { return _swallow; }
    // A disabled listener is offered nothing.
    void setEnabled(bool e) { _enabled = e; }
    bool isEnabled() const { return _enabled; }
    // The node it is bound to (null once removed).
    Node* getNode() const { return _node; }
    bool isRegistered() const { return _registered; }

protected:
    TouchListenerOneByOne() = default;

private:
    friend class TouchDispatcher;
    Node* _node = nullptr;
    TouchListenerOneByOne* _nextOnNode = nullptr;  // the node's next listener
    bool _swallow = false;
    bool _enabled = true;
    bool _registered = false;
    unsigned long _order = 0;
};

}  // namespace engine
