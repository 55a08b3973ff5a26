#include "engine/director/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {
namespace {
// Frame times are sums of float dts; a hair of slack keeps 6 x (1/60) from missing 0.1.
constexpr double kSlack = 1e-6;

float sanitize(float seconds) { return (std::isfinite(seconds) && seconds > 0) ? seconds : 0.f; }
}  // namespace

Scheduler::~Scheduler() {
    for (Entry* e : _updates) delete e;
    for (Entry* e : _keyed) delete e;
}

bool Scheduler::live(const Entry& e) const {
    if (e.removed || e.paused) return false;
    if (isTargetPaused(e.target)) return false;
    if (e.node && !e.node->isActive()) return false;
    return true;
}

void Scheduler::addUpdate(const void* target, Node* node, SchedulerFunc fn) {
    if (!target || isUpdateScheduled(target)) return;
    auto* e = new Entry;
    e->fn = std::move(fn);
    e->target = target;
    e->node = node;
    e->addedFrame = _frame;
    _updates.push_back(e);
}

void Scheduler::scheduleUpdate(Node* target) {
    if (!target) return;
    target->_hadSchedule = true;
    addUpdate(target, target, [target](float dt) { target->update(dt); });
}

void Scheduler::scheduleUpdate(const void* target, SchedulerFunc fn) {
    if (!fn) return;
    addUpdate(target, nullptr, std::move(fn));
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (Entry* e : _updates)
        if (e->target == target) e->removed = true;
    compact();
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    for (const Entry* e : _updates)
        if (!e->removed && e->target == target) return true;
    return false;
}

void Scheduler::addKeyed(SchedulerFunc callback, const void* target, Node* node, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    if (!callback || !target) return;
    if (isScheduled(key, target)) return;
    auto* e = new Entry;
    e->fn = std::move(callback);
    e->target = target;
    e->node = node;
    e->key = key;
    e->interval = sanitize(interval);
    e->repeat = repeat;
    e->delay = sanitize(delay);
    e->useDelay = e->delay > 0;
    e->paused = paused;
    e->addedFrame = _frame;
    _keyed.push_back(e);
}

void Scheduler::schedule(SchedulerFunc callback, const void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    addKeyed(std::move(callback), target, nullptr, interval, repeat, delay, paused, key);
}

void Scheduler::schedule(SchedulerFunc callback, Node* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (target) target->_hadSchedule = true;
    addKeyed(std::move(callback), target, target, interval, repeat, delay, paused, key);
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    for (Entry* e : _keyed)
        if (!e->removed && e->target == target && e->key == key) e->removed = true;
    compact();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (Entry* e : _keyed)
        if (e->target == target) e->removed = true;
    for (Entry* e : _updates)
        if (e->target == target) e->removed = true;
    _pausedTargets.erase(std::remove(_pausedTargets.begin(), _pausedTargets.end(), target), _pausedTargets.end());
    compact();
}

void Scheduler::unscheduleAll() {
    for (Entry* e : _keyed) e->removed = true;
    for (Entry* e : _updates) e->removed = true;
    _pausedTargets.clear();
    compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    for (const Entry* e : _keyed)
        if (!e->removed && e->target == target && e->key == key) return true;
    return false;
}

void Scheduler::pauseTarget(const void* target) {
    if (!isTargetPaused(target)) _pausedTargets.push_back(target);
}

void Scheduler::resumeTarget(const void* target) {
    _pausedTargets.erase(std::remove(_pausedTargets.begin(), _pausedTargets.end(), target), _pausedTargets.end());
    for (Entry* e : _keyed)
        if (e->target == target) e->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    return std::find(_pausedTargets.begin(), _pausedTargets.end(), target) != _pausedTargets.end();
}

void Scheduler::update(float dt) {
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    ++_updating;
    // Entries appended during the tick sit past these counts and wait for the next tick.
    size_t nUpdates = _updates.size();
    for (size_t i = 0; i < nUpdates; ++i) {
        Entry* e = _updates[i];
        if (e->addedFrame >= _frame || !live(*e)) continue;
        RefPtr<Node> keep(e->node);
        SchedulerFunc fn = e->fn;  // the entry may be removed by its own call
        fn(dt);
    }
    size_t nKeyed = _keyed.size();
    for (size_t i = 0; i < nKeyed; ++i) {
        Entry* e = _keyed[i];
        if (e->addedFrame >= _frame || !live(*e)) continue;
        e->elapsed += dt;
        double due = e->useDelay ? e->delay : e->interval;
        if (e->elapsed + kSlack < due) continue;
        float passed = static_cast<float>(e->elapsed);
        e->elapsed = 0;
        e->useDelay = false;
        ++e->timesCalled;
        if (e->repeat != kRepeatForever && e->timesCalled > e->repeat) e->removed = true;
        RefPtr<Node> keep(e->node);
        SchedulerFunc fn = e->fn;
        fn(passed);
    }
    --_updating;
    compact();
}

void Scheduler::compact() {
    if (_updating) return;
    auto sweep = [](std::vector<Entry*>& v) {
        auto it = std::remove_if(v.begin(), v.end(), [](Entry* e) {
            if (!e->removed) return false;
            delete e;
            return true;
        });
        v.erase(it, v.end());
    };
    sweep(_updates);
    sweep(_keyed);
}

size_t Scheduler::keyedCount() const {
    return std::count_if(_keyed.begin(), _keyed.end(), [](const Entry* e) { return !e->removed; });
}

size_t Scheduler::updateCount() const {
    return std::count_if(_updates.begin(), _updates.end(), [](const Entry* e) { return !e->removed; });
}

}  // namespace engine
