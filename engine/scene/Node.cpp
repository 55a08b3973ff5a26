#include "engine/scene/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <typeinfo>
#include <unordered_set>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/director/Touch.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/render/DrawList.h"

namespace engine {
namespace {
uint64_t gArrival = 0;

#ifndef NDEBUG
std::unordered_set<const Node*>& liveNodes() {
    static auto* set = new std::unordered_set<const Node*>();  // outlives every node
    return *set;
}
#endif

Scheduler& scheduler() { return *Director::getInstance()->getScheduler(); }

// A copy of a node's children for a walk whose hooks may change the list. The copy holds plain
// pointers: a child that a hook removes is handed to the autorelease pool, never freed before the
// pool drains, so every node in the copy outlives the walk. The copies of nested walks live in
// buffers kept from one walk to the next, one per depth, so that the walks over a torn-down list
// (three per node) allocate nothing once the buffers have grown.
class ChildSnapshot {
public:
    explicit ChildSnapshot(const std::vector<Node*>& children) {
        if (children.empty()) return;  // most nodes: nothing to copy, no buffer taken
        std::deque<std::vector<Node*>>& buffers = pool();
        if (depth() == buffers.size()) buffers.emplace_back();
        _kids = &buffers[depth()++];
        _kids->assign(children.begin(), children.end());
    }
    ~ChildSnapshot() {
        if (!_kids) return;
        // A very long list's buffer is not kept: it would hold its size for the whole run.
        if (_kids->capacity() > kKeptCapacity)
            std::vector<Node*>().swap(*_kids);
        else
            _kids->clear();
        --depth();
    }
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;
    Node** begin() { return _kids ? _kids->data() : nullptr; }
    Node** end() { return _kids ? _kids->data() + _kids->size() : nullptr; }
    std::reverse_iterator<Node**> rbegin() { return std::reverse_iterator<Node**>(end()); }
    std::reverse_iterator<Node**> rend() { return std::reverse_iterator<Node**>(begin()); }

private:
    static constexpr size_t kKeptCapacity = 256;
    static std::deque<std::vector<Node*>>& pool() {
        static auto* buffers = new std::deque<std::vector<Node*>>();  // outlives every node
        return *buffers;
    }
    static size_t& depth() {
        static size_t d = 0;
        return d;
    }
    std::vector<Node*>* _kids = nullptr;
};
// The walks reach each child's first two cache lines (its vtable, links and running state) in
// turn; over a long list torn down cold, asking for a few children ahead hides most of that wait.
constexpr std::ptrdiff_t kFetchAhead = 4;
template <class F>
void forEachFetchingAhead(Node** begin, Node** end, F&& f) {
    for (Node** it = begin; it != end; ++it) {
        if (end - it > kFetchAhead) {
            const char* ahead = reinterpret_cast<const char*>(it[kFetchAhead]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        f(*it);
    }
}

ActionManager& actions() { return *Director::getInstance()->getActionManager(); }
}  // namespace

Node::Node() {
#ifndef NDEBUG
    liveNodes().insert(this);
#endif
}

std::map<std::string, long> Node::liveNodeCounts() {
    std::map<std::string, long> out;
#ifndef NDEBUG
    for (const Node* n : liveNodes()) {
        const char* mangled = typeid(*n).name();
        int status = 0;
        char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
        ++out[status == 0 && name ? name : mangled];
        std::free(name);
    }
#endif
    return out;
}

long Node::liveNodeCount(const std::string& className) {
    auto counts = liveNodeCounts();
    auto it = counts.find(className);
    return it == counts.end() ? 0 : it->second;
}

Node::~Node() {
#ifndef NDEBUG
    liveNodes().erase(this);
#endif
    // Nothing may keep pointing at a node that is gone.
    if (_hadAction || _hadSchedule || _touchListeners) {
        Director* d = Director::getInstance();
        if (_hadAction) d->getActionManager()->removeAllActionsFromTarget(this);
        if (_hadSchedule) d->getScheduler()->unscheduleAllForTarget(this);
        if (_touchListeners) d->getTouchDispatcher()->removeListenersForNode(this);
    }
    forEachFetchingAhead(_children.data(), _children.data() + _children.size(), [](Node* c) {
        c->_parent = nullptr;
        c->release();
    });
}

Node* Node::create() {
    auto* n = new Node();
    return autoreleasedOrNull(n, n->init());
}

// ---- tree ----

void Node::insertChild(Node* child, int z) {
    child->_localZ = z;
    child->_arrival = ++gArrival;
    if (!_children.empty() && _children.back()->_localZ > z) _childOrderStale = true;
    // Most parents of a list row (a bubble, a card) get a handful of children: room for four at
    // once spares the reallocations of growing from one.
    if (_children.capacity() == 0) _children.reserve(4);
    _children.push_back(child);
}

void Node::restoreChildOrder() const {
    // By z, then arrival: the order of inserting each child after those of its z or lower. The
    // list is in arrival order within each z (a child is always appended with the newest arrival),
    // so a stable ordering by z alone gives that order.
    const size_t n = _children.size();
    // Parents hold children of a few depths (a list's rows at 0, its raised cards at 1 and 2):
    // each child goes straight to its place among those of its z, in one pass over the children
    // and one over their z slots, where a sort would grow by the log of a long list.
    constexpr size_t kFewDepths = 8;
    int depths[kFewDepths];
    size_t counts[kFewDepths] = {};
    size_t distinct = 0;
    std::vector<uint8_t> slot(n);
    for (size_t i = 0; i < n; ++i) {
        const int z = _children[i]->_localZ;
        size_t k = 0;
        while (k < distinct && depths[k] != z) ++k;
        if (k == distinct) {
            if (distinct == kFewDepths) {
                distinct = kFewDepths + 1;  // too many: sorted below
                break;
            }
            depths[distinct++] = z;
        }
        slot[i] = static_cast<uint8_t>(k);
        ++counts[k];
    }
    if (distinct <= kFewDepths) {
        // Each depth's first place: after every child of a lower z.
        size_t first[kFewDepths];
        for (size_t k = 0; k < distinct; ++k) {
            first[k] = 0;
            for (size_t j = 0; j < distinct; ++j)
                if (depths[j] < depths[k]) first[k] += counts[j];
        }
        std::vector<Node*> ordered(n);
        for (size_t i = 0; i < n; ++i) ordered[first[slot[i]]++] = _children[i];
        // Written back in place: the children's array itself stays where it is.
        std::copy(ordered.begin(), ordered.end(), _children.begin());
        _childOrderStale = false;
        return;
    }
    // Many depths: sorted by (z, position), the keys read once into a contiguous array, so that
    // the sort does not chase a pointer for every comparison.
    struct Keyed {
        int64_t key;  // z in the high half, the position in the low half
        Node* node;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(n);
    for (size_t i = 0; i < n; ++i)
        keyed.push_back({static_cast<int64_t>(_children[i]->_localZ) * (int64_t(1) << 32) + static_cast<int64_t>(i),
                         _children[i]});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    for (size_t i = 0; i < n; ++i) _children[i] = keyed[i].node;
    _childOrderStale = false;
}

void Node::addChild(Node* child) {
    if (child) addChild(child, child->_localZ);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) return;
    if (child->_parent) {
        log("Node::addChild: the child already has a parent");
        return;
    }
    for (const Node* a = this; a; a = a->_parent) {
        if (a == child) {
            log("Node::addChild: a node cannot be added under itself");
            return;
        }
    }
    child->retain();
    child->_parent = this;
    insertChild(child, localZOrder);
    if (_running && !child->_moving) {
        child->onEnter();
        if (_transitionFinished) child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child || child->_parent) {
        addChild(child, localZOrder);
        return;
    }
    child->setTag(tag);
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child || child->_parent) {
        addChild(child, localZOrder);
        return;
    }
    child->setName(name);
    addChild(child, localZOrder);
}

void Node::detachChild(Node* child, size_t index, bool cleanup) {
    // A hook that removes the child again (from its own onExit) must not start a second removal.
    if (child->_detaching) return;
    child->_detaching = true;
    if (_running && !child->_moving) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->_detaching = false;
    // The hooks may have added or removed siblings (or this very child): find it again.
    if (index >= _children.size() || _children[index] != child) {
        auto it = std::find(_children.begin(), _children.end(), child);
        if (it == _children.end()) return;
        index = static_cast<size_t>(it - _children.begin());
    }
    child->_parent = nullptr;
    _children.erase(_children.begin() + static_cast<std::ptrdiff_t>(index));
    // Callers up the stack may still be inside the child (its own click or action): free it at the
    // end of the frame.
    child->autorelease();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    detachChild(child, static_cast<size_t>(it - _children.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (tag == kInvalidTag) return;
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Hooks of a removed child may add or remove siblings; work from a snapshot, last first.
    ChildSnapshot kids(orderedChildren());
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        Node* c = *it;
        if (c->_parent != this) continue;
        // Last first, so the child is found at the end of the list (unless hooks moved it).
        auto pos = std::find(_children.rbegin(), _children.rend(), c);
        if (pos != _children.rend())
            detachChild(c, static_cast<size_t>(_children.rend() - pos) - 1, cleanup);
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::moveTo(Node* newParent, int localZOrder) {
    if (!newParent || newParent == _parent) return;
    for (const Node* a = newParent; a; a = a->_parent)
        if (a == this) {
            log("Node::moveTo: a node cannot be moved under itself");
            return;
        }
    const RefPtr<Node> keep(this);
    const bool wasRunning = _parent ? _parent->_running : false;
    const bool wasFinished = _parent ? _parent->_transitionFinished : false;
    _moving = wasRunning == newParent->_running && wasFinished == newParent->_transitionFinished;
    if (_parent) removeFromParentAndCleanup(false);
    newParent->addChild(this, localZOrder);
    _moving = false;
    // The new parent holds the node: the release the removal left pending goes at once, so that
    // an owner that frees the node later frees it then, not at the end of the frame.
    if (_parent == newParent) AutoreleasePool::current().releaseNow(this);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child) return;
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    _children.erase(it);
    insertChild(child, localZOrder);
}

void Node::setLocalZOrder(int z) {
    if (_parent)
        _parent->reorderChild(this, z);
    else
        _localZ = z;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : orderedChildren())
        if (c->_name == name) return c;
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    if (tag == kInvalidTag) return nullptr;
    for (Node* c : orderedChildren())
        if (c->_tag == tag) return c;
    return nullptr;
}

// ---- geometry ----

void Node::setPosition(const Vec2& p) { _position = p; }
void Node::setAnchorPoint(const Vec2& a) { _anchor = a; }
Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(_anchor.x * _contentSize.width, _anchor.y * _contentSize.height);
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) { _ignoreAnchor = ignore; }
void Node::setContentSize(const Size& s) { _contentSize = s; }
void Node::setScale(float s) { setScale(s, s); }
void Node::setScale(float sx, float sy) {
    _scaleX = sx;
    _scaleY = sy;
}
void Node::setScaleX(float sx) { _scaleX = sx; }
void Node::setScaleY(float sy) { _scaleY = sy; }
void Node::setRotation(float degrees) { _rotation = degrees; }

AffineTransform Node::getNodeToParentTransform() const {
    Vec2 anchor = _ignoreAnchor ? Vec2::ZERO : getAnchorPointInPoints();
    AffineTransform t = AffineTransform::translation(_position.x, _position.y);
    if (_rotation != 0) t = t * AffineTransform::rotation(_rotation);
    if (_scaleX != 1 || _scaleY != 1) t = t * AffineTransform::scaling(_scaleX, _scaleY);
    if (anchor != Vec2::ZERO) t = t * AffineTransform::translation(-anchor.x, -anchor.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2::ZERO;
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// ---- appearance ----

void Node::setVisible(bool v) { _visible = v; }

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->_parent)
        if (!n->_visible) return false;
    return true;
}

void Node::setOpacity(uint8_t opacity) { _opacity = opacity; }

uint8_t Node::getDisplayedOpacity() const {
    float f = _opacity;
    for (const Node* p = _parent; p; p = p->_parent)
        if (p->_cascadeOpacity) f = f * p->_opacity / 255.f;
    return static_cast<uint8_t>(std::lround(f));
}

// ---- life ----

void Node::onEnter() {
    _running = true;
    _transitionFinished = false;
    // A child's hooks may change the list; iterate over a copy.
    ChildSnapshot kids(orderedChildren());
    forEachFetchingAhead(kids.begin(), kids.end(), [this](Node* c) {
        if (c->_parent == this && !c->_running) c->onEnter();
    });
}

void Node::onEnterTransitionDidFinish() {
    _transitionFinished = true;
    ChildSnapshot kids(orderedChildren());
    forEachFetchingAhead(kids.begin(), kids.end(), [this](Node* c) {
        if (c->_parent == this) c->onEnterTransitionDidFinish();
    });
}

void Node::onExitTransitionDidStart() {
    ChildSnapshot kids(orderedChildren());
    forEachFetchingAhead(kids.begin(), kids.end(), [this](Node* c) {
        if (c->_parent == this) c->onExitTransitionDidStart();
    });
}

void Node::onExit() {
    _running = false;
    _transitionFinished = false;
    ChildSnapshot kids(orderedChildren());
    forEachFetchingAhead(kids.begin(), kids.end(), [this](Node* c) {
        if (c->_parent == this && c->_running) c->onExit();
    });
}

void Node::cleanup() {
    if (_hadAction) stopAllActions();
    if (_hadSchedule) unscheduleAllCallbacks();
    if (_touchListeners) Director::getInstance()->getTouchDispatcher()->removeListenersForNode(this);
    ChildSnapshot kids(orderedChildren());
    forEachFetchingAhead(kids.begin(), kids.end(), [](Node* c) { c->cleanup(); });
}

void Node::pause() { _paused = true; }
void Node::resume() { _paused = false; }

// ---- actions ----

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    actions().addAction(action, this);
    return action;
}
void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { actions().removeAction(action); }
void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actions().getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const { return actions().getNumberOfRunningActionsInTarget(this); }

// ---- schedules ----

void Node::scheduleUpdate() {
    scheduler().scheduleUpdate(this);
    _updateScheduled = true;
}
void Node::unscheduleUpdate() {
    scheduler().unscheduleUpdate(this);
    _updateScheduled = false;
}
void Node::update(float) {}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    scheduler().schedule(callback, this, 0.f, kRepeatForever, 0.f, false, key);
}
void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    scheduler().schedule(callback, this, interval, kRepeatForever, 0.f, false, key);
}
void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    scheduler().schedule(callback, this, interval, repeat, delay, false, key);
}
void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    scheduler().schedule(callback, this, 0.f, 0, delay, false, key);
}
void Node::unschedule(const std::string& key) { scheduler().unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(key, this); }
void Node::unscheduleAllCallbacks() {
    scheduler().unscheduleAllForTarget(this);
    _updateScheduled = false;
}

// ---- drawing ----

void Node::visitChildren(DrawList& list, const std::function<void(const AffineTransform&, uint8_t)>& self) {
    AffineTransform world = list.currentMatrix() * getNodeToParentTransform();
    float factor = list.currentOpacityFactor();
    auto displayed = static_cast<uint8_t>(std::lround(_opacity * factor));
    if (_coversView && factor >= 1.f && (!_cascadeOpacity || _opacity == 255)) {
        Vec2 box[4];
        DrawList::quadVertices(world, Rect(Vec2::ZERO, _contentSize), box);
        list.coverWith(box);
    }
    list.pushMatrix(world);
    list.pushOpacityFactor(_cascadeOpacity ? factor * _opacity / 255.f : factor);
    orderedChildren();
    size_t i = 0;
    // Children may not change during a visit, but be defensive about the count.
    for (; i < _children.size() && _children[i]->_localZ < 0; ++i) _children[i]->visit(list);
    if (self) self(world, displayed);
    for (; i < _children.size(); ++i) _children[i]->visit(list);
    list.popOpacityFactor();
    list.popMatrix();
}

void Node::visit(DrawList& list) {
    if (!_visible) return;
    visitChildren(list, [&](const AffineTransform& world, uint8_t displayed) { draw(list, world, displayed); });
}

void Node::draw(DrawList&, const AffineTransform&, uint8_t) {}

}  // namespace engine
