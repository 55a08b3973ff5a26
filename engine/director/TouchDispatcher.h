#pragma once
// One-by-one touch dispatch with scene-graph priority: listeners are offered a touch in reverse
// drawing order of their nodes (topmost first; for one node, the most recently added listener
// first). Only listeners whose node is running, not paused and visible with all its ancestors are
// offered `began`; opacity plays no part. Adding or removing listeners and nodes during a dispatch
// is safe: removed listeners get nothing more, added ones start with the next touch; every node
// reached by a dispatch stays alive until it returns.
#include <map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/director/Touch.h"

namespace engine {

class Node;

class TouchDispatcher {
public:
    TouchDispatcher() = default;
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;
    ~TouchDispatcher();

    // A listener is bound to one node; adding it again (or to another node) does nothing.
    void addListener(TouchListenerOneByOne* listener, Node* node);
    void removeListener(TouchListenerOneByOne* listener);
    void removeListenersForNode(const Node* node);
    void removeAllListeners();
    size_t listenerCount() const;
    bool hasListenersFor(const Node* node) const;

    // Queues an input event; queued events are dispatched at the start of the next frame.
    void queueTouch(TouchPhase phase, int id, const Vec2& point);
    size_t queuedCount() const { return _queue.size(); }
    void dropQueued() { _queue.clear(); }
    // Dispatches the queued events against the tree under `root` (null root: events are dropped,
    // touches in progress are cancelled).
    void dispatchQueued(Node* root);
    // Dispatches one event now.
    void dispatch(TouchPhase phase, int id, const Vec2& point, Node* root);
    // Sends cancelled for every touch in progress (e.g. focus lost, scene change).
    void cancelAll();
    bool isTouchActive(int id) const { return _active.count(id) != 0; }

private:
    struct Event {
        TouchPhase phase;
        int id;
        Vec2 point;
    };
    struct ActiveTouch {
        RefPtr<Touch> touch;
        std::vector<RefPtr<TouchListenerOneByOne>> claimers;
    };
    std::vector<TouchListenerOneByOne*> orderedFor(Node* root) const;
    void detach(TouchListenerOneByOne* l);

    struct Slot {
        unsigned long order;
        TouchListenerOneByOne* listener;  // null once removed
    };
    Slot* slotOf(const TouchListenerOneByOne* l);  // null when it holds no slot
    void compactSlots();

    // Retained, in the order they were added in (so sorted by order; a removed one leaves an empty
    // slot until the empty ones outnumber the rest). Each node also chains its own listeners
    // (Node::_touchListeners, TouchListenerOneByOne::_nextOnNode), so that a node torn down costs
    // no search and a listener made costs no index entry.
    std::vector<Slot> _listeners;
    size_t _live = 0;
    std::vector<Event> _queue;
    std::map<int, ActiveTouch> _active;
    unsigned long _nextOrder = 1;
};

}  // namespace engine
