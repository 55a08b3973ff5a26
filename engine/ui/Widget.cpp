#include "engine/ui/Widget.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/director/Touch.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/scene/ClippingNode.h"

namespace engine {
namespace ui {

namespace {
std::map<std::string, Widget::Creator>& registry() {
    static auto* r = new std::map<std::string, Widget::Creator>();
    return *r;
}
}  // namespace

Widget::Widget() { _anchor = Vec2(0.5f, 0.5f); }

Widget::~Widget() {
    if (_listener) {
        Director::getInstance()->getTouchDispatcher()->removeListener(_listener);
        _listener->release();
    }
}

Widget* Widget::create() {
    auto* w = new Widget();
    return autoreleasedOrNull(w, w->init());
}

bool Widget::init() {
    if (!Node::init()) return false;
    _listener = TouchListenerOneByOne::create();
    _listener->retain();
    _listener->setSwallowTouches(_swallow);
    _listener->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
    _listener->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
    _listener->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
    _listener->onTouchCancelled = [this](Touch* t) { onTouchCancelled(t); };
    setCascadeOpacityEnabled(true);
    initRenderer();
    return true;
}

void Widget::registerListener() {
    if (_listener && _touchEnabled && !_listener->isRegistered())
        Director::getInstance()->getTouchDispatcher()->addListener(_listener, this);
}

void Widget::onEnter() {
    Node::onEnter();
    // A widget removed with clean-up lost its listener; coming back it takes touches again.
    registerListener();
}

// ---- touch ----

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    if (enabled) {
        registerListener();
    } else if (_listener && _listener->isRegistered()) {
        Director::getInstance()->getTouchDispatcher()->removeListener(_listener);
    }
}

void Widget::setEnabled(bool enabled) {
    _enabled = enabled;
    if (!enabled) _highlighted = false;
    updateLook();
}

void Widget::setBright(bool bright) {
    _bright = bright;
    updateLook();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == _highlighted) return;
    _highlighted = highlighted;
    updateLook();
}

void Widget::updateLook() {
    if (!_enabled || !_bright) {
        onPressStateChangedToDisabled();
    } else if (_highlighted) {
        onPressStateChangedToPressed();
    } else {
        onPressStateChangedToNormal();
    }
}

void Widget::setSwallowTouches(bool swallow) {
    _swallow = swallow;
    if (_listener) _listener->setSwallowTouches(swallow);
}

bool Widget::hitTest(const Vec2& worldPoint, const void*, Vec3*) const {
    const Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(p);
}

bool Widget::canClaim(const Vec2& worldPoint) const {
    return _enabled && _touchEnabled && isVisibleInTree() && hitTest(worldPoint) &&
           insideAncestorClips(this, worldPoint);
}

Widget* Widget::getWidgetParent() const {
    for (Node* p = getParent(); p; p = p->getParent())
        if (auto* w = dynamic_cast<Widget*>(p)) return w;
    return nullptr;
}

void Widget::propagate(TouchEventType type, Touch* touch) {
    if (!_propagate) return;
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, this, touch);
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (!_propagate) return;
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, sender, touch);
}

void Widget::fireTouch(TouchEventType type) {
    RefPtr<Widget> keep(this);  // a callback may remove this widget
    if (_touchCallback) _touchCallback(this, type);
    if (type == TouchEventType::ENDED && _clickCallback) _clickCallback(this);
}

bool Widget::onTouchBegan(Touch* touch) {
    _touchTaken = false;
    _touchBegan = touch->getLocation();
    if (!canClaim(_touchBegan)) return false;
    RefPtr<Widget> keep(this);
    setHighlighted(true);
    propagate(TouchEventType::BEGAN, touch);
    fireTouch(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch) {
    RefPtr<Widget> keep(this);
    if (_touchTaken) {  // the ancestor that took the touch over still follows it
        propagate(TouchEventType::MOVED, touch);
        return;
    }
    _touchMoved = touch->getLocation();
    setHighlighted(hitTest(_touchMoved) && insideAncestorClips(this, _touchMoved));
    propagate(TouchEventType::MOVED, touch);
    if (_touchTaken) return;  // the move made an ancestor take over
    fireTouch(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch) {
    RefPtr<Widget> keep(this);
    _touchEnded = touch->getLocation();
    propagate(TouchEventType::ENDED, touch);
    if (_touchTaken) {
        _touchTaken = false;
        return;
    }
    const bool inside = _highlighted;
    setHighlighted(false);
    fireTouch(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::onTouchCancelled(Touch* touch) {
    RefPtr<Widget> keep(this);
    propagate(TouchEventType::CANCELED, touch);
    if (_touchTaken) {
        _touchTaken = false;
        return;
    }
    setHighlighted(false);
    fireTouch(TouchEventType::CANCELED);
}

void Widget::cancelTouch() {
    if (_touchTaken) return;
    _touchTaken = true;
    setHighlighted(false);
    fireTouch(TouchEventType::CANCELED);
}

// ---- size ----

void Widget::setContentSize(const Size& size) {
    _customSize = size;
    Node::setContentSize(_ignoreSize && adaptsToRenderer() ? getVirtualRendererSize() : size);
    onSizeChanged();
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    _ignoreSize = ignore;
    if (ignore && adaptsToRenderer()) {
        Node::setContentSize(getVirtualRendererSize());
    } else {
        Node::setContentSize(_customSize);
    }
    onSizeChanged();
}

void Widget::updateContentSizeWithTextureSize(const Size& size) {
    if (_ignoreSize || _customSize == Size::ZERO) {
        Node::setContentSize(size);
    } else {
        Node::setContentSize(_customSize);
    }
    onSizeChanged();
}

void Widget::onSizeChanged() { _adaptPending = true; }

void Widget::visit(DrawList& list) {
    if (!_visible) return;
    if (_adaptPending) {
        _adaptPending = false;
        adaptRenderers();
    }
    Node::visit(list);
}

// ---- children ----

void Widget::syncPublicChildren() {
    _public.clear();
    for (Node* c : orderedChildren())
        if (std::find(_protected.begin(), _protected.end(), c) == _protected.end()) _public.push_back(c);
}

void Widget::addProtectedChild(Node* child) { addProtectedChild(child, child ? child->getLocalZOrder() : 0); }

void Widget::addProtectedChild(Node* child, int localZOrder) {
    if (!child || child->getParent()) return;
    _protected.push_back(child);
    Node::addChild(child, localZOrder);
    syncPublicChildren();
}

void Widget::addProtectedChild(Node* child, int localZOrder, int tag) {
    if (!child || child->getParent()) return;
    child->setTag(tag);
    addProtectedChild(child, localZOrder);
}

void Widget::removeProtectedChild(Node* child, bool cleanup) {
    auto it = std::find(_protected.begin(), _protected.end(), child);
    if (it == _protected.end()) return;
    _protected.erase(it);
    Node::removeChild(child, cleanup);
    syncPublicChildren();
}

Node* Widget::getProtectedChildByTag(int tag) const {
    for (Node* c : _protected)
        if (c->getTag() == tag) return c;
    return nullptr;
}

Node* Widget::getChildByName(const std::string& name) const {
    for (Node* c : _public)
        if (c->getName() == name) return c;
    return nullptr;
}

Node* Widget::getChildByTag(int tag) const {
    for (Node* c : _public)
        if (c->getTag() == tag) return c;
    return nullptr;
}

void Widget::addChild(Node* child, int z) {
    Node::addChild(child, z);
    syncPublicChildren();
}

void Widget::addChild(Node* child, int z, int tag) {
    Node::addChild(child, z, tag);
    syncPublicChildren();
}

void Widget::addChild(Node* child, int z, const std::string& name) {
    Node::addChild(child, z, name);
    syncPublicChildren();
}

void Widget::removeChild(Node* child, bool cleanup) {
    auto it = std::find(_protected.begin(), _protected.end(), child);
    if (it != _protected.end()) _protected.erase(it);
    Node::removeChild(child, cleanup);
    syncPublicChildren();
}

void Widget::reorderChild(Node* child, int z) {
    Node::reorderChild(child, z);
    syncPublicChildren();
}

void Widget::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> kids = _public;
    for (Node* c : kids) Node::removeChild(c, cleanup);
    syncPublicChildren();
}

// ---- cloning ----

void Widget::copyProperties(Widget* from) {
    setName(from->getName());
    setTag(from->getTag());
    setPosition(from->getPosition());
    setAnchorPoint(from->getAnchorPoint());
    setScale(from->getScaleX(), from->getScaleY());
    setRotation(from->getRotation());
    setVisible(from->isVisible());
    setOpacity(from->getOpacity());
    setColor(from->getColor());
    setLocalZOrder(from->getLocalZOrder());
    _ignoreSize = from->_ignoreSize;
    _customSize = from->_customSize;
    setContentSize(from->getContentSize());
    setTouchEnabled(from->_touchEnabled);
    _enabled = from->_enabled;
    _bright = from->_bright;
    setSwallowTouches(from->_swallow);
    _propagate = from->_propagate;
    _touchCallback = from->_touchCallback;
    _clickCallback = from->_clickCallback;
    updateLook();
}

Widget* Widget::clone() {
    Widget* w = createCloneInstance();
    if (!w) return nullptr;
    w->copySpecialProperties(this);
    w->copyProperties(this);
    for (Node* c : _public)
        if (auto* cw = dynamic_cast<Widget*>(c))
            if (Widget* copy = cw->clone()) w->addChild(copy, copy->getLocalZOrder());
    return w;
}

// ---- factory ----

bool Widget::registerClass(const std::string& name, Creator creator) {
    if (name.empty() || !creator) return false;
    registry()[name] = std::move(creator);
    return true;
}

Widget* Widget::createInstance(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second();
}

std::string Widget::describeExtra() const {
    std::string s = std::string("enabled=") + (_enabled ? "1" : "0") + " touch=" + (_touchEnabled ? "1" : "0");
    return s;
}

}  // namespace ui
}  // namespace engine
