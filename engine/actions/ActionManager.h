#pragma once
// Runs actions on nodes. A node with actions is retained until they end or are stopped; the action
// and its node are retained for the length of each step, so an action that removes its own node
// (RemoveSelf, a CallFunc) is safe. Actions of a node that is not running, or paused, wait.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager();

    // The first step comes in the first update after the next beginFrame.
    void addAction(Action* action, Node* target);
    // Stopping an action that is not running (finished, never run) does nothing.
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    // Unfinished actions of the target.
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t targetCount() const;

    void beginFrame() { ++_frame; }
    void update(float dt);
    void tick(float dt) {
        beginFrame();
        update(dt);
    }

private:
    struct Element {
        Node* target = nullptr;
        std::vector<Action*> actions;  // null = removed
    };
    Element* find(const Node* target) const;
    void detach(Element* e, size_t index);
    void compact();

    std::vector<Element*> _elements;
    std::unordered_map<const Node*, Element*> _byTarget;
    uint64_t _frame = 0;
    int _updating = 0;
};

}  // namespace engine
