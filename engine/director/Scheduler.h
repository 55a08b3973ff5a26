#pragma once
// Per-frame callbacks and keyed timed entries. A target is any object (a node or a manager); entries
// of a node target live only while the node is running and not paused.
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace engine {

class Node;

using SchedulerFunc = std::function<void(float)>;
// `repeat` value meaning "until cancelled".
constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max() - 1;

class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // ---- per-frame callbacks: node->update(dt) or a function, every tick ----
    void scheduleUpdate(Node* target);
    void scheduleUpdate(const void* target, SchedulerFunc fn);
    // A node is a target only through the Node* overloads: they mark the node, so that tearing down
    // one that never had an entry asks the scheduler nothing. The untyped forms refuse a node.
    void scheduleUpdate(const Node* target, SchedulerFunc fn) = delete;
    void unscheduleUpdate(const void* target);
    bool isUpdateScheduled(const void* target) const;

    // ---- keyed entries ----
    // `repeat` = calls after the first (0 = one call, kRepeatForever = until cancelled). The first
    // call comes `delay` seconds after scheduling when delay > 0, otherwise one interval after it
    // (interval 0: the next tick). Each call gets the time since the previous call (or since
    // scheduling / the end of the delay); at most one call per entry per tick. An entry under a
    // (key, target) that already has one is not added and leaves the existing one unchanged.
    // Entries added during a tick, or earlier in the same frame, first run in the next tick.
    void schedule(SchedulerFunc callback, const void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(SchedulerFunc callback, Node* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(SchedulerFunc callback, const Node* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key) = delete;
    // Repeats until cancelled, no delay.
    void schedule(SchedulerFunc callback, const void* target, float interval, bool paused, const std::string& key) {
        schedule(std::move(callback), target, interval, kRepeatForever, 0.f, paused, key);
    }
    void schedule(SchedulerFunc callback, Node* target, float interval, bool paused, const std::string& key) {
        schedule(std::move(callback), target, interval, kRepeatForever, 0.f, paused, key);
    }
    void schedule(SchedulerFunc callback, const Node* target, float interval, bool paused,
                  const std::string& key) = delete;
    // Absent keys and targets are no-ops. Safe inside a tick: a removed entry does not run later in it.
    void unschedule(const std::string& key, const void* target);
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const void* target) const;

    // Pauses / resumes every entry of a target (per-frame and keyed), including entries added later
    // while it is paused.
    void pauseTarget(const void* target);
    void pauseTarget(const Node* target) = delete;  // a node pauses itself (Node::pause)
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Marks the start of a frame: what was scheduled before this call may run in the next update.
    void beginFrame() { ++_frame; }
    // Per-frame callbacks in scheduling order, then keyed entries in scheduling order.
    void update(float dt);
    // beginFrame + update, for code that drives a scheduler by hand.
    void tick(float dt) {
        beginFrame();
        update(dt);
    }

    // Live entries (tests).
    size_t keyedCount() const;
    size_t updateCount() const;

private:
    struct Entry {
        SchedulerFunc fn;
        const void* target = nullptr;
        Node* node = nullptr;  // when the target is a node
        std::string key;
        float interval = 0;
        unsigned repeat = 0;
        float delay = 0;
        bool useDelay = false;
        bool paused = false;
        bool removed = false;
        double elapsed = 0;
        unsigned timesCalled = 0;
        uint64_t addedFrame = 0;
    };
    bool live(const Entry& e) const;
    void addKeyed(SchedulerFunc callback, const void* target, Node* node, float interval, unsigned repeat,
                  float delay, bool paused, const std::string& key);
    void addUpdate(const void* target, Node* node, SchedulerFunc fn);
    void compact();

    std::vector<Entry*> _updates;
    std::vector<Entry*> _keyed;
    std::vector<const void*> _pausedTargets;
    uint64_t _frame = 0;
    int _updating = 0;
};

}  // namespace engine
