#include "engine/director/TouchDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/scene/Node.h"

namespace engine {

TouchDispatcher::~TouchDispatcher() { removeAllListeners(); }

void TouchDispatcher::addListener(TouchListenerOneByOne* listener, Node* node) {
    if (!listener || !node || listener->_registered) return;
    listener->retain();
    listener->_node = node;
    listener->_registered = true;
    listener->_order = _nextOrder++;
    _listeners.emplace(listener->_order, listener);
    _byNode[node].push_back(listener);
    node->_hadTouchListener = true;
}

void TouchDispatcher::detach(TouchListenerOneByOne* l) {
    l->_registered = false;
    l->_node = nullptr;
    l->release();
}

void TouchDispatcher::removeListener(TouchListenerOneByOne* listener) {
    if (!listener || !listener->_registered) return;
    auto it = _listeners.find(listener->_order);
    if (it == _listeners.end() || it->second != listener) return;
    _listeners.erase(it);
    auto n = _byNode.find(listener->_node);
    if (n != _byNode.end()) {
        auto& v = n->second;
        v.erase(std::remove(v.begin(), v.end(), listener), v.end());
        if (v.empty()) _byNode.erase(n);
    }
    detach(listener);
}

void TouchDispatcher::removeListenersForNode(const Node* node) {
    if (!node) return;
    auto n = _byNode.find(node);
    if (n == _byNode.end()) return;
    std::vector<TouchListenerOneByOne*> gone;
    gone.swap(n->second);
    _byNode.erase(n);
    for (auto* l : gone) _listeners.erase(l->_order);
    for (auto* l : gone) detach(l);
}

void TouchDispatcher::removeAllListeners() {
    std::map<unsigned long, TouchListenerOneByOne*> gone;
    gone.swap(_listeners);
    _byNode.clear();
    for (auto& kv : gone) detach(kv.second);
    _active.clear();
}

size_t TouchDispatcher::listenerCount() const { return _listeners.size(); }

bool TouchDispatcher::hasListenersFor(const Node* node) const { return _byNode.count(node) != 0; }

void TouchDispatcher::queueTouch(TouchPhase phase, int id, const Vec2& point) { _queue.push_back({phase, id, point}); }

void TouchDispatcher::dispatchQueued(Node* root) {
    std::vector<Event> events;
    events.swap(_queue);
    for (const Event& e : events) dispatch(e.phase, e.id, e.point, root);
}

// Listeners that may be offered `began`, topmost first.
std::vector<TouchListenerOneByOne*> TouchDispatcher::orderedFor(Node* root) const {
    std::vector<TouchListenerOneByOne*> out;
    if (!root || _listeners.empty()) return out;
    std::unordered_map<const Node*, int> wanted;
    for (auto& kv : _byNode) wanted[kv.first] = -1;
    // Drawing order of the visible tree: children below z 0, the node, the rest.
    int counter = 0;
    auto visitNode = [&](Node* n, auto&& self) -> void {
        if (!n->isVisible()) return;
        // The drawn children, not getChildren: widgets keep their containers out of that list
        // (a page view's pages would otherwise never be offered a touch).
        const auto& kids = n->getDrawnChildren();
        size_t i = 0;
        for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) self(kids[i], self);
        auto it = wanted.find(n);
        if (it != wanted.end()) it->second = counter++;
        for (; i < kids.size(); ++i) self(kids[i], self);
    };
    visitNode(root, visitNode);
    for (auto& kv : _listeners) {
        TouchListenerOneByOne* l = kv.second;
        if (!l->_enabled || wanted[l->_node] < 0 || !l->_node->isActive()) continue;
        out.push_back(l);
    }
    std::sort(out.begin(), out.end(), [&](TouchListenerOneByOne* a, TouchListenerOneByOne* b) {
        int ia = wanted[a->_node], ib = wanted[b->_node];
        if (ia != ib) return ia > ib;
        return a->_order > b->_order;
    });
    return out;
}

void TouchDispatcher::dispatch(TouchPhase phase, int id, const Vec2& point, Node* root) {
    if (phase == TouchPhase::Began) {
        if (_active.count(id)) dispatch(TouchPhase::Cancelled, id, point, root);
        std::vector<TouchListenerOneByOne*> order = orderedFor(root);
        // Everything reached stays alive until the dispatch returns.
        std::vector<RefPtr<TouchListenerOneByOne>> keepListeners(order.begin(), order.end());
        std::vector<RefPtr<Node>> keepNodes;
        keepNodes.reserve(order.size());
        for (auto* l : order) keepNodes.emplace_back(l->_node);
        RefPtr<Touch> touch(Touch::create(id, point));
        ActiveTouch active;
        active.touch = touch;
        for (size_t i = 0; i < order.size(); ++i) {
            TouchListenerOneByOne* l = order[i];
            // An earlier handler may have removed, disabled or hidden this one.
            if (!l->_registered || !l->_enabled || !l->_node->isActive() || !l->_node->isVisibleInTree()) continue;
            bool claimed = l->onTouchBegan ? l->onTouchBegan(touch.get()) : false;
            if (!claimed) continue;
            active.claimers.emplace_back(l);
            if (l->_swallow) break;
        }
        if (!active.claimers.empty()) _active[id] = std::move(active);
        return;
    }
    auto it = _active.find(id);
    if (it == _active.end()) return;
    ActiveTouch active = it->second;  // a copy: handlers may start or end touches
    if (phase != TouchPhase::Moved) _active.erase(it);
    active.touch->moveTo(point);
    std::vector<RefPtr<Node>> keepNodes;
    for (auto& l : active.claimers)
        if (l->_node) keepNodes.emplace_back(l->_node);
    for (auto& l : active.claimers) {
        if (!l->_registered) continue;
        switch (phase) {
            case TouchPhase::Moved:
                if (l->onTouchMoved) l->onTouchMoved(active.touch.get());
                break;
            case TouchPhase::Ended:
                if (l->onTouchEnded) l->onTouchEnded(active.touch.get());
                break;
            case TouchPhase::Cancelled:
                if (l->onTouchCancelled) l->onTouchCancelled(active.touch.get());
                break;
            case TouchPhase::Began:
                break;
        }
    }
}

void TouchDispatcher::cancelAll() {
    std::vector<int> ids;
    for (auto& kv : _active) ids.push_back(kv.first);
    for (int id : ids) {
        auto it = _active.find(id);
        if (it == _active.end()) continue;
        Vec2 p = it->second.touch->getLocation();
        dispatch(TouchPhase::Cancelled, id, p, nullptr);
    }
}

}  // namespace engine
