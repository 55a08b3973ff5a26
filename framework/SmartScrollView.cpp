#include "framework/SmartScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/director/Touch.h"
#include "engine/platform/Device.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

namespace {

const char* const kDeaccelerateKey = "SmartScrollView::deaccelerateScrolling";
const char* const kAnimatedScrollKey = "SmartScrollView::performedAnimatedScroll";
const char* const kZoomKey = "zoomScale";

}  // namespace

SmartScrollView::~SmartScrollView() {
    if (_animatedScroll && _container) _container->stopAction(_animatedScroll.get());
}

SmartScrollView* SmartScrollView::create() {
    auto* v = new SmartScrollView();
    if (!v->init()) {
        v->release();
        return nullptr;
    }
    v->autorelease();
    return v;
}

SmartScrollView* SmartScrollView::create(const engine::Size& viewSize, engine::Node* container) {
    auto* v = new SmartScrollView();
    if (!v->initWithViewSize(viewSize, container)) {
        v->release();
        return nullptr;
    }
    v->autorelease();
    return v;
}

bool SmartScrollView::init() { return initWithViewSize(engine::Size(200, 200), nullptr); }

bool SmartScrollView::initWithViewSize(const engine::Size& viewSize, engine::Node* container) {
    if (!Layer::init()) return false;
    if (!container) {
        container = engine::Layer::create();
        container->setIgnoreAnchorPointForPosition(false);
        container->setAnchorPoint(engine::Vec2(0, 0));
    }
    _container = container;
    setViewSize(viewSize);
    setTouchEnabled(true);
    _touches.reserve(15);
    _container->setPosition(engine::Vec2(0, 0));
    Layer::addChild(_container.get());
    return true;
}

void SmartScrollView::setViewSize(const engine::Size& size) {
    _viewSize = size;
    Node::setContentSize(size);
}

void SmartScrollView::setContainer(engine::Node* container) {
    if (!container) return;
    engine::RefPtr<engine::Node> keep(container);  // it may be one of the children that go now
    removeAllChildrenWithCleanup(true);
    _container = container;
    container->setIgnoreAnchorPointForPosition(false);
    container->setAnchorPoint(engine::Vec2(0, 0));
    Layer::addChild(container);
    setViewSize(_viewSize);
}

void SmartScrollView::setTouchEnabled(bool enabled) {
    Layer::setTouchEnabled(false);
    if (enabled) {
        setSwallowsTouches(true);
        Layer::setTouchEnabled(true);
    } else {
        _dragging = false;
        _touchMoved = false;
        _touches.clear();
    }
}

// ---- offset ----

void SmartScrollView::setContentOffset(const engine::Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    if (_container) _container->setPosition(offset);
}

void SmartScrollView::setContentOffsetInDuration(const engine::Vec2& offset, float seconds) {
    if (!_container) return;
    if (_animatedScroll) stopAnimatedContentOffset();
    engine::Action* scroll =
        engine::Sequence::create(engine::MoveTo::create(seconds, offset),
                                 engine::CallFunc::create([this](engine::Node* n) { stoppedAnimatedScroll(n); }));
    _container->runAction(scroll);
    _animatedScroll = scroll;
    schedule([this](float dt) { performedAnimatedScroll(dt); }, kAnimatedScrollKey);
}

void SmartScrollView::stopAnimatedContentOffset() {
    if (_animatedScroll && _container) _container->stopAction(_animatedScroll.get());
    _animatedScroll.reset();
    unschedule(kAnimatedScrollKey);
}

void SmartScrollView::stoppedAnimatedScroll(engine::Node*) { unschedule(kAnimatedScrollKey); }

void SmartScrollView::performedAnimatedScroll(float) {
    if (_dragging) unschedule(kAnimatedScrollKey);
}

engine::Vec2 SmartScrollView::getContentOffset() const {
    return _container ? _container->getPosition() : engine::Vec2(0, 0);
}

engine::Vec2 SmartScrollView::minContainerOffset() const {
    if (!_container) return engine::Vec2(0, 0);
    // The container is the view's child, so its scaled size is already in the view's units.
    const engine::Size& content = _container->getContentSize();
    const float w = content.width * _container->getScaleX();
    const float h = content.height * _container->getScaleY();
    return engine::Vec2(std::min(_viewSize.width - w, 0.0f), std::min(_viewSize.height - h, 0.0f));
}

void SmartScrollView::relocateContainer(bool animated) {
    if (!_container) return;
    const engine::Vec2 old = getContentOffset();
    const engine::Vec2 lo = minContainerOffset();
    engine::Vec2 off = old;
    if (_direction != Direction::VERTICAL) off.x = std::max(lo.x, std::min(off.x, 0.0f));
    if (_direction != Direction::HORIZONTAL) off.y = std::max(lo.y, std::min(off.y, 0.0f));
    if (off != old) setContentOffset(off, animated);
}

void SmartScrollView::deaccelerateScrolling(float) {
    if (_dragging || !_container) {
        unschedule(kDeaccelerateKey);
        return;
    }
    const engine::Vec2 pos = _container->getPosition() + _scrollDistance;
    _scrollDistance *= kDeceleration;
    setContentOffset(pos);
    if ((std::fabs(_scrollDistance.x) <= 1 && std::fabs(_scrollDistance.y) <= 1) || pos.x <= _minInset.x ||
        pos.x >= _maxInset.x || pos.y >= _maxInset.y || pos.y <= _minInset.y) {
        unschedule(kDeaccelerateKey);
        relocateContainer(true);
    }
}

void SmartScrollView::updateInset() {
    if (!_container) return;
    const engine::Vec2 margin(_viewSize.width * kInsetRatio, _viewSize.height * kInsetRatio);
    _maxInset = margin;
    _minInset = minContainerOffset() - margin;
}

// ---- zoom ----

void SmartScrollView::setZoomScale(float scale) {
    if (!_container || _container->getScale() == scale) return;
    // A scale that is no number has no place between the limits.
    if (!std::isfinite(scale)) return;
    const engine::Vec2 centre = convertToWorldSpace(
        _touchLength == 0 ? engine::Vec2(_viewSize.width * 0.5f, _viewSize.height * 0.5f) : _touchPoint);
    const engine::Vec2 inContent = _container->convertToNodeSpace(centre);
    _container->setScale(std::max(_minZoom, std::min(scale, _maxZoom + kZoomOvershoot)));
    const engine::Vec2 moved = _container->convertToWorldSpace(inContent);
    // Keep the same content under the centre.
    setContentOffset(_container->getPosition() + (convertToNodeSpace(centre) - convertToNodeSpace(moved)));
}

void SmartScrollView::setZoomScale(float scale, bool animated) {
    if (animated) {
        setZoomScaleInDuration(scale, kBounceDuration);
    } else {
        setZoomScale(scale);
    }
}

void SmartScrollView::setZoomScaleInDuration(float scale, float seconds) {
    if (seconds <= 0) {
        setZoomScale(scale);
        return;
    }
    if (!_container || _container->getScale() == scale) return;
    runAction(engine::Tween::create(seconds, kZoomKey, _container->getScale(), scale, this));
}

float SmartScrollView::getZoomScale() const { return _container ? _container->getScale() : 1.0f; }

void SmartScrollView::updateTweenValue(float value, const std::string&) { setZoomScale(value); }

// ---- queries ----

engine::Rect SmartScrollView::getViewRect() const {
    engine::Vec2 origin = convertToWorldSpace(engine::Vec2(0, 0));
    float sx = getScaleX();
    float sy = getScaleY();
    for (const engine::Node* p = getParent(); p; p = p->getParent()) {
        sx *= p->getScaleX();
        sy *= p->getScaleY();
    }
    if (sx < 0) {
        origin.x += _viewSize.width * sx;
        sx = -sx;
    }
    if (sy < 0) {
        origin.y += _viewSize.height * sy;
        sy = -sy;
    }
    return engine::Rect(origin.x, origin.y, _viewSize.width * sx, _viewSize.height * sy);
}

bool SmartScrollView::isNodeVisible(const engine::Node* node) const {
    if (!node) return false;
    const engine::Vec2 off = getContentOffset();
    const float zoom = getZoomScale();
    const engine::Rect window(-off.x / zoom, -off.y / zoom, _viewSize.width / zoom, _viewSize.height / zoom);
    return window.intersectsRect(node->getBoundingBox());
}

bool SmartScrollView::hasVisibleParents() const {
    for (const engine::Node* p = getParent(); p; p = p->getParent()) {
        if (!p->isVisible()) return false;
    }
    return true;
}

void SmartScrollView::pause(engine::Ref*) {
    if (!_container) return;
    _container->pause();
    for (engine::Node* child : _container->getChildren()) child->pause();
}

void SmartScrollView::resume(engine::Ref*) {
    if (!_container) return;
    for (engine::Node* child : _container->getChildren()) child->resume();
    _container->resume();
}

// ---- content size and children ----

void SmartScrollView::setContentSize(const engine::Size& size) {
    if (!_container) return;
    _container->setContentSize(size);
    updateInset();
}

const engine::Size& SmartScrollView::getContentSize() const {
    return _container ? _container->getContentSize() : Node::getContentSize();
}

void SmartScrollView::addChild(engine::Node* child) { addChild(child, child ? child->getLocalZOrder() : 0); }

// The node's own children are the container and, while the view has none, whatever is added.
bool SmartScrollView::intoView(const engine::Node* child) const { return child == _container.get() || !_container; }

void SmartScrollView::addChild(engine::Node* child, int localZOrder) {
    if (!child) return;
    if (intoView(child)) {
        Layer::addChild(child, localZOrder);
    } else {
        _container->addChild(child, localZOrder);
    }
}

void SmartScrollView::addChild(engine::Node* child, int localZOrder, int tag) {
    if (!child) return;
    if (intoView(child)) {
        Layer::addChild(child, localZOrder, tag);
    } else {
        _container->addChild(child, localZOrder, tag);
    }
}

void SmartScrollView::addChild(engine::Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    if (intoView(child)) {
        Layer::addChild(child, localZOrder, name);
    } else {
        _container->addChild(child, localZOrder, name);
    }
}

void SmartScrollView::removeChild(engine::Node* child, bool cleanup) {
    if (!child) return;
    if (child->getParent() == this) {
        Layer::removeChild(child, cleanup);
    } else if (_container) {
        _container->removeChild(child, cleanup);
    }
}

void SmartScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    if (_container) {
        if (_animatedScroll) stopAnimatedContentOffset();
        _container->removeAllChildrenWithCleanup(cleanup);
    }
    Layer::removeAllChildrenWithCleanup(cleanup);
    _container.reset();
}

// ---- touches ----

bool SmartScrollView::holds(const engine::Touch* touch) const {
    return std::any_of(_touches.begin(), _touches.end(),
                       [touch](const engine::RefPtr<engine::Touch>& t) { return t.get() == touch; });
}

bool SmartScrollView::onTouchBegan(engine::Touch* touch) {
    if (!isVisible() || !hasVisibleParents() || !_container) return false;
    if (touch->getId() > 1 || _touches.size() > 2 || _touchMoved) return false;
    if (!getViewRect().containsPoint(touch->getLocation())) return false;

    _touches.emplace_back(touch);
    if (_touches.size() == 1) {
        _touchPoint = convertTouchToNodeSpace(touch);
        _touchMoved = false;
        _dragging = true;
        _scrollDistance = engine::Vec2(0, 0);
        _touchLength = 0;
    } else if (_touches.size() == 2) {
        const engine::Touch* a = _touches[0].get();
        const engine::Touch* b = _touches[1].get();
        _touchPoint = (convertTouchToNodeSpace(a) + convertTouchToNodeSpace(b)) * 0.5f;
        _touchLength = _container->convertTouchToNodeSpace(a).distance(_container->convertTouchToNodeSpace(b));
        _dragging = false;
    }
    return true;
}

void SmartScrollView::onTouchMoved(engine::Touch*) {
    if (!isVisible() || !_container) return;
    if (_touches.size() == 1 && _dragging) {
        const engine::Vec2 newPoint = convertTouchToNodeSpace(_touches[0].get());
        engine::Vec2 move = newPoint - _touchPoint;
        const engine::Vec2 pos = _container->getPosition();
        const engine::Vec2 lo = minContainerOffset();
        const bool beyondX = pos.x > 0 || pos.x < lo.x;
        const bool beyondY = pos.y > 0 || pos.y < lo.y;
        float distance = 0;
        switch (_direction) {
            case Direction::VERTICAL:
                distance = move.y;
                if (beyondY) move.y *= kOverScrollDamping;
                break;
            case Direction::HORIZONTAL:
                distance = move.x;
                if (beyondX) move.x *= kOverScrollDamping;
                break;
            case Direction::BOTH:
                distance = move.length();
                if (beyondY) move.y *= kOverScrollDamping;
                if (beyondX) move.x *= kOverScrollDamping;
                break;
        }
        if (!_touchMoved) {
            // The first move past the threshold only arms the drag.
            const float scale = engine::Director::getInstance()->getScale();
            const float dpi = engine::device().screenDpi();
            if (!(dpi > 0) || std::fabs(distance * scale / dpi) < kMoveThresholdInches) return;
            move = engine::Vec2(0, 0);
        }
        _touchPoint = newPoint;
        _touchMoved = true;
        if (_direction == Direction::VERTICAL) move.x = 0;
        if (_direction == Direction::HORIZONTAL) move.y = 0;
        _scrollDistance = move;
        setContentOffset(pos + move);
    } else if (_touches.size() == 2 && !_dragging) {
        // Two touches that began at one point give no length to measure the pinch against.
        if (_touchLength > 0) {
            const float length = _container->convertTouchToNodeSpace(_touches[0].get())
                                     .distance(_container->convertTouchToNodeSpace(_touches[1].get()));
            setZoomScale(_container->getScale() * length / _touchLength);
        }
        const engine::Vec2 lo = minContainerOffset();
        engine::Vec2 off = getContentOffset();
        if (off.x <= lo.x) off.x = lo.x;
        if (off.x >= 0) off.x = 0;
        if (off.y <= lo.y) off.y = lo.y;
        if (off.y >= 0) off.y = 0;
        setContentOffset(off);
    }
}

void SmartScrollView::onTouchEnded(engine::Touch* touch) {
    if (!isVisible()) return;
    if (holds(touch)) {
        if ((_touches.size() == 1 && _touchMoved) || (_touches.size() == 2 && !_dragging)) {
            schedule([this](float dt) { deaccelerateScrolling(dt); }, kDeaccelerateKey);
        }
        _touches.erase(std::find_if(_touches.begin(), _touches.end(),
                                    [touch](const engine::RefPtr<engine::Touch>& t) { return t.get() == touch; }));
    } else if (!_touches.empty()) {
        return;
    }
    if (_touches.empty()) touchesGone();
}

void SmartScrollView::onTouchCancelled(engine::Touch* touch) {
    if (!isVisible() || !holds(touch)) return;
    _touches.erase(std::find_if(_touches.begin(), _touches.end(),
                                [touch](const engine::RefPtr<engine::Touch>& t) { return t.get() == touch; }));
    if (_touches.empty()) touchesGone();
}

void SmartScrollView::touchesGone() {
    _dragging = false;
    _touchMoved = false;
    if (_container && _container->getScale() > _maxZoom) setZoomScaleInDuration(_maxZoom, kBounceDuration);
}

// ---- drawing ----

void SmartScrollView::visit(engine::DrawList& list) {
    if (!isVisible()) return;
    beforeDraw(list);
    visitChildren(list, [&](const engine::AffineTransform& world, uint8_t displayed) { draw(list, world, displayed); });
    afterDraw(list);
}

void SmartScrollView::beforeDraw(engine::DrawList& list) {
    engine::RefPtr<SmartScrollView> self(this);
    list.addCustom([self](engine::Renderer& r) { self->onBeforeDraw(r); }, this);
}

void SmartScrollView::afterDraw(engine::DrawList& list) {
    engine::RefPtr<SmartScrollView> self(this);
    list.addCustom([self](engine::Renderer& r) { self->onAfterDraw(r); }, this);
}

void SmartScrollView::onBeforeDraw(engine::Renderer& renderer) {
    _scissorRestored = false;
    const engine::Rect window = getViewRect();
    if (renderer.isScissorEnabled()) {
        _scissorRestored = true;
        _parentScissorRect = renderer.getScissorRect();
        if (window.intersectsRect(_parentScissorRect)) {
            const float left = std::max(window.getMinX(), _parentScissorRect.getMinX());
            const float bottom = std::max(window.getMinY(), _parentScissorRect.getMinY());
            const float right = std::min(window.getMaxX(), _parentScissorRect.getMaxX());
            const float top = std::min(window.getMaxY(), _parentScissorRect.getMaxY());
            renderer.setScissorRect(engine::Rect(left, bottom, right - left, top - bottom));
        } else {
            // A window outside the enclosing clip shows nothing of its content.
            renderer.setScissorRect(engine::Rect(window.getMinX(), window.getMinY(), 0, 0));
        }
    } else {
        renderer.setScissorEnabled(true);
        renderer.setScissorRect(window);
    }
}

void SmartScrollView::onAfterDraw(engine::Renderer& renderer) {
    if (_scissorRestored) {
        renderer.setScissorRect(_parentScissorRect);
    } else {
        renderer.setScissorEnabled(false);
    }
}
