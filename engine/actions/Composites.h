#pragma once
// Sequences, spawns and repeats. Children are driven by elapsed time, so the leftover time of a
// finished child passes to the next one in the same tick and instant children run in the tick
// that reaches them.
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"

namespace engine {

class Sequence : public ActionInterval {
public:
    // Null entries are skipped.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... More>
    static Sequence* create(FiniteTimeAction* first, More... more) {
        return create(std::vector<FiniteTimeAction*>{first, more...});
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    void updateElapsed(double elapsed) override;
    void update(float t) override { updateElapsed(static_cast<double>(t) * _duration); }

private:
    std::vector<RefPtr<FiniteTimeAction>> _actions;
    std::vector<double> _starts;
    int _current = -1;
    bool _currentRunning = false;
};

// Runs its children together; ends with the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... More>
    static Spawn* create(FiniteTimeAction* first, More... more) {
        return create(std::vector<FiniteTimeAction*>{first, more...});
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    void updateElapsed(double elapsed) override;
    void update(float t) override { updateElapsed(static_cast<double>(t) * _duration); }

private:
    std::vector<RefPtr<FiniteTimeAction>> _actions;
    std::vector<bool> _running;
};

// Runs its child `times` times (0 counts as 1).
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void updateElapsed(double elapsed) override;
    void update(float t) override { updateElapsed(static_cast<double>(t) * _duration); }

private:
    RefPtr<FiniteTimeAction> _inner;
    unsigned _times = 1;
    unsigned _cycle = 0;
    bool _innerRunning = false;
};

// Runs its child again and again until stopped. A child of duration 0 runs once per tick.
class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

private:
    RefPtr<FiniteTimeAction> _inner;
    double _elapsed = 0;
    bool _firstTick = true;
};

}  // namespace engine
