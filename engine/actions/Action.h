#pragma once
// Actions change a node over time. They are run by the action manager: an action run in frame N
// takes its first step in the action tick of frame N+1 with elapsed 0 (its start state applied);
// each later tick adds that frame's dt; an interval action ends in the tick where elapsed reaches
// its duration, at exactly its end value, and is removed from the node in that tick.
#include <cstdint>

#include "engine/base/Ref.h"

namespace engine {

class Node;
class ActionManager;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Called at the first step. Subclasses capture their start state here.
    virtual void startWithTarget(Node* target) { _target = target; }
    // Ends the action; its target is cleared. Calling it again does nothing.
    virtual void stop() { _target = nullptr; }
    // One tick of a top-level action.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    // Progress 0..1 (1 = the end value).
    virtual void update(float /*t*/) {}

    Node* getTarget() const { return _target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;
    Node* _target = nullptr;
    int _tag = kInvalidTag;

private:
    friend class ActionManager;
    uint64_t _addedFrame = 0;
};

// An action with a duration (0 for instant actions). Negative and NaN durations count as 0.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float d);
    // Moves the action to `elapsed` seconds after its start (0 <= elapsed <= duration). Composites
    // drive their children with this, so that leftover time passes on exactly.
    virtual void updateElapsed(double elapsed);

protected:
    float _duration = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return _elapsed; }

protected:
    bool initWithDuration(float d) {
        setDuration(d);
        return true;
    }
    double _elapsed = 0;
    bool _firstTick = true;
};

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return _done; }
    void updateElapsed(double) override { update(1); }

protected:
    bool _done = false;
};

// Time comparisons allow for the rounding of summed float frame times.
constexpr double kActionTimeSlack = 1e-6;

}  // namespace engine
