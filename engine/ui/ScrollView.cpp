#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Text.h"
#include "engine/director/Touch.h"
#include "engine/render/DrawList.h"

namespace engine {
namespace ui {

namespace {
float gTakeOver = 10;
constexpr const char* kTickKey = "ScrollView.tick";
}  // namespace

void ScrollView::setTakeOverDistance(float points) { gTakeOver = std::max(0.0f, points); }
float ScrollView::getTakeOverDistance() { return gTakeOver; }

ScrollView* ScrollView::create() {
    auto* v = new ScrollView();
    return autoreleasedOrNull(v, v->init());
}

bool ScrollView::init() {
    if (!Layout::init()) return false;
    _inner = Layout::create();
    addProtectedChild(_inner, 1);
    setTouchEnabled(true);
    return true;
}

// ---- container ----

void ScrollView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    if (_inner) setInnerContainerSize(_inner->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size view = getContentSize();
    const Size old = _inner->getContentSize();
    const Size s(std::max(size.width, view.width), std::max(size.height, view.height));
    Vec2 pos = _inner->getPosition();
    const float top = pos.y + old.height;
    _inner->setContentSize(s);
    const float oldBottom = pos.y;
    pos.y = top - s.height;               // the top edge stays
    if (pos.y + s.height < view.height)   // ... but never below the view's top
        pos.y = view.height - s.height;
    // A shrinking container whose top stays put would lift its bottom edge into the view (or
    // leave the view empty); its bottom rises no higher than the view's bottom, or than a
    // position the caller set above it.
    if (s.height < old.height) pos.y = std::min(pos.y, std::max(oldBottom, 0.0f));
    if (pos.x + s.width < view.width) pos.x = view.width - s.width;
    _inner->setPosition(pos);
}

const Size& ScrollView::getInnerContainerSize() const { return _inner->getContentSize(); }

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    const Vec2 before = _inner->getPosition();
    _inner->setPosition(position);
    if (before != position) fireMoved(before);
}

const Vec2& ScrollView::getInnerContainerPosition() const { return _inner->getPosition(); }

Vec2 ScrollView::minPosition() const {
    const Size view = getContentSize();
    const Size inner = _inner->getContentSize();
    return Vec2(std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height));
}

Vec2 ScrollView::clampPosition(const Vec2& p) const {
    const Vec2 lo = minPosition();
    return Vec2(std::min(0.0f, std::max(lo.x, p.x)), std::min(0.0f, std::max(lo.y, p.y)));
}

// ---- percent ----

float ScrollView::getScrolledPercentVertical() const {
    const float viewH = getContentSize().height, innerH = _inner->getContentSize().height;
    const float range = innerH - viewH;
    if (range == 0) return std::numeric_limits<float>::quiet_NaN();
    return 100.0f * (_inner->getPositionY() - (viewH - innerH)) / range;
}

float ScrollView::getScrolledPercentHorizontal() const {
    const float viewW = getContentSize().width, innerW = _inner->getContentSize().width;
    const float range = innerW - viewW;
    if (range == 0) return std::numeric_limits<float>::quiet_NaN();
    return 100.0f * -_inner->getPositionX() / range;
}

void ScrollView::jumpToPercentVertical(float percent) {
    stopAutoScroll();
    const float viewH = getContentSize().height, innerH = _inner->getContentSize().height;
    const float p = std::isnan(percent) ? 0 : std::min(100.0f, std::max(0.0f, percent));
    setInnerContainerPosition(Vec2(_inner->getPositionX(), (viewH - innerH) + p / 100.0f * (innerH - viewH)));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    stopAutoScroll();
    const float viewW = getContentSize().width, innerW = _inner->getContentSize().width;
    const float p = std::isnan(percent) ? 0 : std::min(100.0f, std::max(0.0f, percent));
    setInnerContainerPosition(Vec2(-p / 100.0f * (innerW - viewW), _inner->getPositionY()));
}

void ScrollView::scrollToPercentVertical(float percent, float seconds, bool) {
    const float viewH = getContentSize().height, innerH = _inner->getContentSize().height;
    const float p = std::isnan(percent) ? 0 : std::min(100.0f, std::max(0.0f, percent));
    startAutoScroll(Vec2(_inner->getPositionX(), (viewH - innerH) + p / 100.0f * (innerH - viewH)), seconds);
}

void ScrollView::scrollToPercentHorizontal(float percent, float seconds, bool) {
    const float viewW = getContentSize().width, innerW = _inner->getContentSize().width;
    const float p = std::isnan(percent) ? 0 : std::min(100.0f, std::max(0.0f, percent));
    startAutoScroll(Vec2(-p / 100.0f * (innerW - viewW), _inner->getPositionY()), seconds);
}

void ScrollView::startAutoScroll(const Vec2& target, float seconds) {
    _coasting = false;
    if (!(seconds > 0)) {
        _autoScrolling = false;
        setInnerContainerPosition(target);
        fire(EventType::AUTOSCROLL_ENDED);
        return;
    }
    _autoScrolling = true;
    _autoFrom = _inner->getPosition();
    _autoTo = target;
    _autoTime = seconds;
    _autoElapsed = 0;
    if (!isScheduled(kTickKey)) schedule([this](float dt) { tick(dt); }, kTickKey);
}

void ScrollView::stopAutoScroll() {
    _autoScrolling = false;
    _coasting = false;
    if (isScheduled(kTickKey)) unschedule(kTickKey);
}

void ScrollView::tick(float dt) {
    RefPtr<ScrollView> keep(this);
    if (_autoScrolling) {
        _autoElapsed += dt;
        const float t = std::min(1.0f, _autoElapsed / _autoTime);
        setInnerContainerPosition(_autoFrom + (_autoTo - _autoFrom) * t);
        if (t >= 1) {
            _autoScrolling = false;
            unschedule(kTickKey);
            fire(EventType::AUTOSCROLL_ENDED);
        }
        return;
    }
    if (_coasting) {
        const Vec2 before = _inner->getPosition();
        moveBy(_velocity * dt);
        _velocity *= std::pow(0.05f, dt);  // loses 95 % of its speed per second
        const bool stuck = _inner->getPosition() == before;
        if (stuck || _velocity.length() < 5) {
            _coasting = false;
            unschedule(kTickKey);
            if (_bounce && clampPosition(_inner->getPosition()) != _inner->getPosition())
                startAutoScroll(clampPosition(_inner->getPosition()), 0.2f);
        }
        return;
    }
    unschedule(kTickKey);
}

// ---- events ----

void ScrollView::fire(EventType type) {
    if (!_eventCallback) return;
    RefPtr<ScrollView> keep(this);
    _eventCallback(this, type);
}

void ScrollView::fireMoved(const Vec2& before) {
    fire(EventType::CONTAINER_MOVED);
    fire(EventType::SCROLLING);
    const Vec2 lo = minPosition();
    const Vec2 now = _inner->getPosition();
    if (now.y != before.y) {
        if (now.y <= lo.y && before.y > lo.y) fire(EventType::SCROLL_TO_TOP);
        if (now.y >= 0 && before.y < 0) fire(EventType::SCROLL_TO_BOTTOM);
    }
    if (now.x != before.x) {
        if (now.x >= 0 && before.x < 0) fire(EventType::SCROLL_TO_LEFT);
        if (now.x <= lo.x && before.x > lo.x) fire(EventType::SCROLL_TO_RIGHT);
    }
}

// ---- dragging ----

void ScrollView::moveBy(const Vec2& nodeDelta) {
    Vec2 d = nodeDelta;
    if (_direction == Direction::VERTICAL) d.x = 0;
    if (_direction == Direction::HORIZONTAL) d.y = 0;
    if (_direction == Direction::NONE) return;
    const Vec2 pos = _inner->getPosition();
    Vec2 next = pos + d;
    if (!_bounce) {
        next = clampPosition(next);
    } else {
        // Past the ends the content follows at half speed.
        const Vec2 lo = minPosition();
        auto axis = [](float v, float dv, float low) {
            const float n = v + dv;
            if (n >= low && n <= 0) return n;
            const bool inside = v >= low && v <= 0;
            if (!inside) return v + dv * 0.5f;
            const float edge = n > 0 ? 0.0f : low;
            return edge + (n - edge) * 0.5f;
        };
        next = Vec2(axis(pos.x, d.x, lo.x), axis(pos.y, d.y, lo.y));
    }
    setInnerContainerPosition(next);
}

void ScrollView::beginDrag(const Vec2& worldPoint) {
    stopAutoScroll();
    _startWorld = worldPoint;
    _lastWorld = worldPoint;
    _dragging = false;
    _velocity = Vec2::ZERO;
}

void ScrollView::dragTo(Touch* touch) {
    const Vec2 world = touch->getLocation();
    if (!_dragging) {
        Vec2 moved = world - _startWorld;
        if (_direction == Direction::VERTICAL) moved.x = 0;
        if (_direction == Direction::HORIZONTAL) moved.y = 0;
        if (_direction == Direction::NONE || moved.length() <= gTakeOver) {
            if (!_ownTouch || _direction == Direction::NONE) return;
        }
        _dragging = true;
        fire(EventType::SCROLLING_BEGAN);
        if (Widget* child = _childSender.get()) child->cancelTouch();
        _childSender.reset();
    }
    const Vec2 delta = convertToNodeSpace(world) - convertToNodeSpace(_lastWorld);
    _lastWorld = world;
    _velocity = delta * 60.0f;
    moveBy(delta);
}

void ScrollView::endDrag() {
    const bool wasDragging = _dragging;
    _dragging = false;
    _touchId = -1;
    _ownTouch = false;
    _childSender.reset();
    if (!wasDragging) return;
    fire(EventType::SCROLLING_ENDED);
    const Vec2 pos = _inner->getPosition();
    if (_bounce && clampPosition(pos) != pos) {
        startAutoScroll(clampPosition(pos), 0.2f);
    } else if (_inertia && _velocity.length() > 50) {
        _coasting = true;
        if (!isScheduled(kTickKey)) schedule([this](float dt) { tick(dt); }, kTickKey);
    }
}

void ScrollView::setTouchEnabled(bool enabled) {
    Layout::setTouchEnabled(enabled);
    if (!enabled && _touchId >= 0) {
        // Turning touch off ends the handling of the touch in progress.
        _touchId = -1;
        _ownTouch = false;
        _dragging = false;
        _childSender.reset();
    }
}

bool ScrollView::onTouchBegan(Touch* touch) {
    if (_touchId == touch->getId()) return false;  // already followed through a descendant
    if (_touchId >= 0) return false;                // one touch at a time
    if (!canClaim(touch->getLocation())) return false;
    _touchId = touch->getId();
    _ownTouch = true;
    beginDrag(touch->getLocation());
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (!_ownTouch || touch->getId() != _touchId || !_touchEnabled) return;
    RefPtr<ScrollView> keep(this);
    dragTo(touch);
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (!_ownTouch || touch->getId() != _touchId) return;
    RefPtr<ScrollView> keep(this);
    endDrag();
}

void ScrollView::onTouchCancelled(Touch* touch) { onTouchEnded(touch); }

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    RefPtr<ScrollView> keep(this);
    if (!_touchEnabled || !_enabled) {
        Layout::interceptTouchEvent(type, sender, touch);
        return;
    }
    switch (type) {
        case TouchEventType::BEGAN:
            if (_touchId >= 0) break;
            if (!insideAncestorClips(sender, touch->getLocation())) break;
            _touchId = touch->getId();
            _ownTouch = false;
            _childSender = sender;
            beginDrag(touch->getLocation());
            break;
        case TouchEventType::MOVED:
            if (_ownTouch || touch->getId() != _touchId) break;
            dragTo(touch);
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            if (_ownTouch || touch->getId() != _touchId) break;
            endDrag();
            break;
    }
    // Enclosing widgets still see the event (a page view around the list).
    Layout::interceptTouchEvent(type, sender, touch);
}

// ---- children ----

void ScrollView::addChild(Node* child) { _inner->addChild(child); }
void ScrollView::addChild(Node* child, int z) { _inner->addChild(child, z); }
void ScrollView::addChild(Node* child, int z, int tag) { _inner->addChild(child, z, tag); }
void ScrollView::addChild(Node* child, int z, const std::string& name) { _inner->addChild(child, z, name); }
const std::vector<Node*>& ScrollView::getChildren() const { return _inner->getChildren(); }
size_t ScrollView::getChildrenCount() const { return _inner->getChildrenCount(); }
Node* ScrollView::getChildByName(const std::string& name) const { return _inner->getChildByName(name); }
Node* ScrollView::getChildByTag(int tag) const { return _inner->getChildByTag(tag); }

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child == _inner) return;
    if (child && child->getParent() == _inner) {
        _inner->removeChild(child, cleanup);
        return;
    }
    Layout::removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { _inner->removeAllChildrenWithCleanup(cleanup); }

// ---- drawing ----

bool ScrollView::worldClipRect(Rect& out) const {
    if (!_clipping) return false;
    const Size& s = getContentSize();
    out = getNodeToWorldTransform().apply(Rect(0, 0, s.width, s.height));
    return true;
}

void ScrollView::visit(DrawList& list) {
    if (!_visible) return;
    if (!_clipping) {
        Layout::visit(list);
        return;
    }
    const AffineTransform world = list.currentMatrix() * getNodeToParentTransform();
    const Size& s = getContentSize();
    list.pushClip(world.apply(Rect(0, 0, s.width, s.height)), this);
    Layout::visit(list);
    list.popClip();
}

void ScrollView::copySpecialProperties(Widget* from) {
    auto* v = static_cast<ScrollView*>(from);
    _direction = v->_direction;
    _bounce = v->_bounce;
    _inertia = v->_inertia;
    _clipping = v->_clipping;
    _eventCallback = v->_eventCallback;
    setInnerContainerSize(v->getInnerContainerSize());
    setInnerContainerPosition(v->getInnerContainerPosition());
}

std::string ScrollView::describeExtra() const {
    const Size& is = _inner->getContentSize();
    const Vec2& ip = _inner->getPosition();
    return Widget::describeExtra() + " inner=" + formatG(is.width, 7) + "x" + formatG(is.height, 7) + " innerPos=(" +
           formatG(ip.x, 7) + "," + formatG(ip.y, 7) + ") percent=" + formatG(getScrolledPercentVertical(), 7);
}

}  // namespace ui
}  // namespace engine
