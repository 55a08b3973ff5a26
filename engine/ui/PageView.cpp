#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/director/Touch.h"
#include "engine/render/DrawList.h"
#include "engine/ui/ScrollView.h"

namespace engine {
namespace ui {

namespace {
constexpr const char* kSnapKey = "PageView.snap";
constexpr float kSnapSeconds = 0.15f;
}  // namespace

PageView* PageView::create() {
    auto* v = new PageView();
    return autoreleasedOrNull(v, v->init());
}

bool PageView::init() {
    if (!Layout::init()) return false;
    _container = Layout::create();
    addProtectedChild(_container, 1);
    setTouchEnabled(true);
    setSwallowTouches(false);
    return true;
}

void PageView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    if (_container) layoutPages();
}

void PageView::layoutPages() {
    const Size s = getContentSize();
    _container->setContentSize(Size(s.width * static_cast<float>(std::max<size_t>(1, _pages.size())), s.height));
    for (size_t i = 0; i < _pages.size(); ++i) {
        _pages[i]->setAnchorPoint(Vec2::ZERO);
        _pages[i]->setContentSize(s);
        _pages[i]->setPosition(Vec2(s.width * static_cast<float>(i), 0));
    }
    if (!_snapping && !_dragging) _container->setPosition(Vec2(-s.width * static_cast<float>(_current), 0));
}

void PageView::addPage(Layout* page) { insertPage(page, static_cast<int>(_pages.size())); }

void PageView::insertPage(Layout* page, int index) {
    if (!page || page->getParent()) return;
    index = std::max(0, std::min(index, static_cast<int>(_pages.size())));
    _pages.insert(_pages.begin() + index, page);
    _container->addChild(page);
    _current = std::min(_current, static_cast<int>(_pages.size()) - 1);
    layoutPages();
}

void PageView::removePage(Layout* page) {
    auto it = std::find(_pages.begin(), _pages.end(), page);
    if (it == _pages.end()) return;
    const int index = static_cast<int>(it - _pages.begin());
    _pages.erase(it);
    _container->removeChild(page, true);
    if (index < _current || _current >= static_cast<int>(_pages.size())) _current = std::max(0, _current - 1);
    layoutPages();
}

void PageView::removePageAtIndex(int index) {
    if (Layout* p = getPage(index)) removePage(p);
}

void PageView::removeAllPages() {
    while (!_pages.empty()) removePage(_pages.back());
    _current = 0;
}

Layout* PageView::getPage(int index) const {
    if (index < 0 || index >= static_cast<int>(_pages.size())) return nullptr;
    return _pages[static_cast<size_t>(index)];
}

void PageView::setCurrentPageIndex(int index) {
    if (_pages.empty()) return;
    _snapping = false;
    if (isScheduled(kSnapKey)) unschedule(kSnapKey);
    _current = std::max(0, std::min(index, static_cast<int>(_pages.size()) - 1));
    _container->setPosition(Vec2(-getContentSize().width * static_cast<float>(_current), 0));
}

void PageView::scrollToPage(int index) { snapTo(index); }

float PageView::getTurnDistance() const {
    if (_turnDistance > 0) return _turnDistance;
    return std::min(100.0f, getContentSize().width / 5);
}

void PageView::snapTo(int index) {
    if (_pages.empty()) return;
    const int target = std::max(0, std::min(index, static_cast<int>(_pages.size()) - 1));
    const bool turned = target != _current;
    _current = target;
    _snapping = true;
    _snapFrom = _container->getPositionX();
    _snapTo = -getContentSize().width * static_cast<float>(_current);
    _snapElapsed = 0;
    if (!isScheduled(kSnapKey)) schedule([this](float dt) { tick(dt); }, kSnapKey);
    if (turned && _eventCallback) {
        RefPtr<PageView> keep(this);
        _eventCallback(this, EventType::TURNING);
    }
}

void PageView::tick(float dt) {
    if (!_snapping) {
        unschedule(kSnapKey);
        return;
    }
    _snapElapsed += dt;
    const float t = std::min(1.0f, _snapElapsed / kSnapSeconds);
    _container->setPositionX(_snapFrom + (_snapTo - _snapFrom) * t);
    if (t >= 1) {
        _snapping = false;
        unschedule(kSnapKey);
    }
}

// ---- touches ----

void PageView::begin(int id, const Vec2& world) {
    _touchId = id;
    _startWorld = _lastWorld = world;
    _dragging = false;
}

void PageView::drag(Touch* touch) {
    const Vec2 world = touch->getLocation();
    if (!_dragging) {
        const Vec2 d = world - _startWorld;
        // Only a mostly horizontal drag is a swipe.
        if (std::fabs(d.x) <= ScrollView::getTakeOverDistance() || std::fabs(d.x) < std::fabs(d.y)) return;
        _dragging = true;
        _snapping = false;
        if (Widget* child = _childSender.get()) child->cancelTouch();
        _childSender.reset();
    }
    const float dx = convertToNodeSpace(world).x - convertToNodeSpace(_lastWorld).x;
    _lastWorld = world;
    _container->setPositionX(_container->getPositionX() + dx);
}

void PageView::finish() {
    const bool dragged = _dragging;
    _dragging = false;
    _touchId = -1;
    _ownTouch = false;
    _childSender.reset();
    if (!dragged) return;
    const float moved = convertToNodeSpace(_lastWorld).x - convertToNodeSpace(_startWorld).x;
    int target = _current;
    if (moved <= -getTurnDistance()) ++target;
    if (moved >= getTurnDistance()) --target;
    snapTo(target);
}

bool PageView::onTouchBegan(Touch* touch) {
    if (_touchId >= 0) return false;
    if (!canClaim(touch->getLocation())) return false;
    _ownTouch = true;
    begin(touch->getId(), touch->getLocation());
    return true;
}

void PageView::onTouchMoved(Touch* touch) {
    if (_ownTouch && touch->getId() == _touchId && _touchEnabled) drag(touch);
}

void PageView::onTouchEnded(Touch* touch) {
    if (_ownTouch && touch->getId() == _touchId) finish();
}

void PageView::onTouchCancelled(Touch* touch) { onTouchEnded(touch); }

void PageView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    RefPtr<PageView> keep(this);
    if (_touchEnabled && _enabled) {
        switch (type) {
            case TouchEventType::BEGAN:
                if (_touchId < 0 && insideAncestorClips(sender, touch->getLocation())) {
                    _ownTouch = false;
                    _childSender = sender;
                    begin(touch->getId(), touch->getLocation());
                }
                break;
            case TouchEventType::MOVED:
                if (!_ownTouch && touch->getId() == _touchId) drag(touch);
                break;
            case TouchEventType::ENDED:
            case TouchEventType::CANCELED:
                if (!_ownTouch && touch->getId() == _touchId) finish();
                break;
        }
    }
    Layout::interceptTouchEvent(type, sender, touch);
}

// ---- drawing ----

bool PageView::worldClipRect(Rect& out) const {
    const Size& s = getContentSize();
    out = getNodeToWorldTransform().apply(Rect(0, 0, s.width, s.height));
    return true;
}

void PageView::visit(DrawList& list) {
    if (!_visible) return;
    const AffineTransform world = list.currentMatrix() * getNodeToParentTransform();
    const Size& s = getContentSize();
    list.pushClip(world.apply(Rect(0, 0, s.width, s.height)), this);
    Layout::visit(list);
    list.popClip();
}

std::string PageView::describeExtra() const {
    return Widget::describeExtra() + " page=" + std::to_string(_current) + "/" + std::to_string(_pages.size());
}

}  // namespace ui
}  // namespace engine
