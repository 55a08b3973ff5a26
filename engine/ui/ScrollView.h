#pragma once
// A clipped viewport onto an inner container. addChild, getChildren and removeAllChildren act
// on the container. A drag moves the container within [view − inner, 0] (bounce off: clamped);
// a descendant widget gets a touch first, and once the drag passes the take-over distance the
// view takes it and the descendant gets CANCELED (no click).
#include <functional>

#include "engine/scene/ClippingNode.h"
#include "engine/ui/Layout.h"

namespace engine {
namespace ui {

class ScrollView : public Layout, public ClipProvider {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        BOUNCE_TOP,
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT,
        CONTAINER_MOVED,
        SCROLLING_BEGAN,
        SCROLLING_ENDED,
        AUTOSCROLL_ENDED
    };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static ScrollView* create();
    bool init() override;

    // Drag distance in points after which the view takes a touch from a descendant.
    static void setTakeOverDistance(float points);
    static float getTakeOverDistance();

    void setDirection(Direction d) { _direction = d; }
    Direction getDirection() const { return _direction; }

    // Never smaller than the view. Keeps the container's top edge where it was, and at the
    // view's top when it would otherwise lie below it.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    // Exactly this position, not clamped.
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;
    Layout* getInnerContainer() const { return _inner; }

    void setBounceEnabled(bool on) { _bounce = on; }
    bool isBounceEnabled() const { return _bounce; }
    // Momentum after a fling; off by default.
    void setInertiaScrollEnabled(bool on) { _inertia = on; }
    bool isInertiaScrollEnabled() const { return _inertia; }
    void setScrollBarEnabled(bool on) { _scrollBar = on; }
    bool isScrollBarEnabled() const { return _scrollBar; }
    void setClippingEnabled(bool on) { _clipping = on; }
    bool isClippingEnabled() const { return _clipping; }
    void setTouchEnabled(bool enabled) override;

    void addEventListener(const EventCallback& cb) { _eventCallback = cb; }

    // 0 at the top, 100 at the bottom; NaN when the inner height equals the view height.
    float getScrolledPercentVertical() const;
    // 0 at the left, 100 at the right; NaN when the widths are equal.
    float getScrolledPercentHorizontal() const;
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToTop() { jumpToPercentVertical(0); }
    void jumpToBottom() { jumpToPercentVertical(100); }
    // Linear over `seconds` (a tiny time ends in the next frame).
    void scrollToPercentVertical(float percent, float seconds, bool attenuated);
    void scrollToPercentHorizontal(float percent, float seconds, bool attenuated);
    void scrollToTop(float seconds, bool attenuated) { scrollToPercentVertical(0, seconds, attenuated); }
    void scrollToBottom(float seconds, bool attenuated) { scrollToPercentVertical(100, seconds, attenuated); }
    void stopAutoScroll();
    bool isAutoScrolling() const { return _autoScrolling; }
    bool isDragging() const { return _dragging; }

    // The view's size; the container grows with it when smaller.
    void setContentSize(const Size& size) override;

    // ---- children act on the container ----
    void addChild(Node* child) override;
    void addChild(Node* child, int z) override;
    void addChild(Node* child, int z, int tag) override;
    void addChild(Node* child, int z, const std::string& name) override;
    const std::vector<Node*>& getChildren() const override;
    size_t getChildrenCount() const override;
    Node* getChildByName(const std::string& name) const override;
    Node* getChildByTag(int tag) const override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

    bool worldClipRect(Rect& out) const override;
    void visit(DrawList& list) override;
    const char* typeName() const override { return "ScrollView"; }
    std::string describeExtra() const override;

protected:
    ScrollView() = default;
    Widget* createCloneInstance() override { return ScrollView::create(); }
    void copySpecialProperties(Widget* from) override;
    // Lowest allowed container position on each axis (view − inner).
    Vec2 minPosition() const;
    Vec2 clampPosition(const Vec2& p) const;
    void moveBy(const Vec2& nodeDelta);
    void beginDrag(const Vec2& worldPoint);
    void dragTo(Touch* touch);
    void endDrag();
    void startAutoScroll(const Vec2& target, float seconds);
    void tick(float dt);
    void fire(EventType type);
    void fireMoved(const Vec2& before);

    Layout* _inner = nullptr;  // protected child
    Direction _direction = Direction::VERTICAL;
    bool _bounce = false;
    bool _inertia = false;
    bool _scrollBar = true;
    bool _clipping = true;
    EventCallback _eventCallback;

    // current touch
    int _touchId = -1;        // the touch the view follows (own or taken over), -1 none
    bool _ownTouch = false;   // claimed through the view's own listener
    bool _dragging = false;   // moved past the take-over distance
    WeakRef<Widget> _childSender;
    Vec2 _startWorld;
    Vec2 _lastWorld;
    Vec2 _velocity;           // points per second, node space

    // auto scroll / inertia
    bool _autoScrolling = false;
    Vec2 _autoFrom, _autoTo;
    float _autoTime = 0, _autoElapsed = 0;
    bool _coasting = false;
};

}  // namespace ui
}  // namespace engine
