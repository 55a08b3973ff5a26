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
    _listeners.push_back({listener->_order, listener});
    ++_live;
    listener->_nextOnNode = node->_touchListeners;
    node->_touchListeners = listener;
}

void TouchDispatcher::detach(TouchListenerOneByOne* l) {
    l->_registered = false;
    l->_node = nullptr;
    l->_nextOnNode = nullptr;
    l->release();
}

void TouchDispatcher::compactSlots() {
    // Empty slots are dropped once they outnumber the live ones, so removals stay cheap on average.
    if (_listeners.size() - _live <= _live) return;
    _listeners.erase(std::remove_if(_listeners.begin(), _listeners.end(), [](const Slot& s) { return !s.listener; }),
                     _listeners.end());
}

TouchDispatcher::Slot* TouchDispatcher::slotOf(const TouchListenerOneByOne* l) {
    auto it = std::lower_bound(_listeners.begin(), _listeners.end(), l->_order,
                               [](const Slot& s, unsigned long order) { return s.order < order; });
    return it != _listeners.end() && it->listener == l ? &*it : nullptr;
}

void TouchDispatcher::removeListener(TouchListenerOneByOne* listener) {
    if (!listener || !listener->_registered) return;
    Slot* slot = slotOf(listener);
    if (!slot) return;
    slot->listener = nullptr;
    --_live;
    for (TouchListenerOneByOne** link = &listener->_node->_touchListeners; *link; link = &(*link)->_nextOnNode) {
        if (*link == listener) {
            *link = listener->_nextOnNode;
            break;
        }
    }
    detach(listener);
    compactSlots();
}

void TouchDispatcher::removeListenersForNode(const Node* node) {
    if (!node || !node->_touchListeners) return;
    TouchListenerOneByOne* gone = node->_touchListeners;
    const_cast<Node*>(node)->_touchListeners = nullptr;
    for (TouchListenerOneByOne* l = gone; l; l = l->_nextOnNode) {
        if (Slot* slot = slotOf(l)) {
            slot->listener = nullptr;
            --_live;
        }
    }
    while (gone) {
        TouchListenerOneByOne* next = gone->_nextOnNode;
        detach(gone);
        gone = next;
    }
    compactSlots();
}

void TouchDispatcher::removeAllListeners() {
    std::vector<Slot> gone;
    gone.swap(_listeners);
    _live = 0;
    for (const Slot& s : gone)
        if (s.listener) s.listener->_node->_touchListeners = nullptr;
    for (const Slot& s : gone)
        if (s.listener) detach(s.listener);
    _active.clear();
}

size_t TouchDispatcher::listenerCount() const { return _live; }

bool TouchDispatcher::hasListenersFor(const Node* node) const { return node && node->_touchListeners; }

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
    for (const Slot& s : _listeners)
        if (s.listener) wanted[s.listener->_node] = -1;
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
    for (const Slot& s : _listeners) {
        TouchListenerOneByOne* l = s.listener;
        if (!l || !l->_enabled || wanted[l->_node] < 0 || !l->_node->isActive()) continue;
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
