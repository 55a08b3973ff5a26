#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() {
    removeAllActions();
    _updating = 0;
    compact();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    target->_hadAction = true;
    Element* e = find(target);
    if (!e) {
        e = new Element;
        e->target = target;
        target->retain();
        _elements.push_back(e);
        _byTarget[target] = e;
    }
    if (std::find(e->actions.begin(), e->actions.end(), action) != e->actions.end()) return;
    action->retain();
    action->_addedFrame = _frame;
    e->actions.push_back(action);
}

// Stops and drops the action in slot `index`.
void ActionManager::detach(Element* e, size_t index) {
    Action* a = e->actions[index];
    if (!a) return;
    e->actions[index] = nullptr;
    a->stop();
    a->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (Element* e : _elements) {
        for (size_t i = 0; i < e->actions.size(); ++i) {
            if (e->actions[i] == action) {
                detach(e, i);
                compact();
                return;
            }
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) detach(e, i);
    compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            detach(e, i);
            break;
        }
    }
    compact();
}

void ActionManager::removeAllActions() {
    for (size_t k = 0; k < _elements.size(); ++k) {
        Element* e = _elements[k];
        for (size_t i = 0; i < e->actions.size(); ++i) detach(e, i);
    }
    compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    if (!e) return 0;
    return std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a != nullptr; });
}

size_t ActionManager::targetCount() const { return _byTarget.size(); }

void ActionManager::update(float dt) {
    ++_updating;
    // Targets and actions added during the tick sit past the counts and wait for the next tick.
    size_t nElements = _elements.size();
    for (size_t k = 0; k < nElements; ++k) {
        Element* e = _elements[k];
        Node* target = e->target;
        if (!target || !target->isActive()) continue;
        RefPtr<Node> keepTarget(target);
        size_t nActions = e->actions.size();
        for (size_t i = 0; i < nActions; ++i) {
            Action* a = e->actions[i];
            if (!a || a->_addedFrame >= _frame) continue;
            RefPtr<Action> keep(a);
            if (!a->getTarget()) a->startWithTarget(target);
            a->step(dt);
            // The step may have stopped it (its node removed with cleanup, stopAllActions, ...).
            if (e->actions[i] == a && a->isDone()) detach(e, i);
            if (!target->isActive()) break;
        }
    }
    --_updating;
    compact();
}

void ActionManager::compact() {
    if (_updating) return;
    std::vector<Node*> released;
    auto it = std::remove_if(_elements.begin(), _elements.end(), [&](Element* e) {
        e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
        if (!e->actions.empty()) return false;
        _byTarget.erase(e->target);
        released.push_back(e->target);
        delete e;
        return true;
    });
    _elements.erase(it, _elements.end());
    // The node may be held by nothing else; let it go at the end of the frame, never while a
    // caller up the stack is still inside one of its methods.
    for (Node* n : released) n->autorelease();
}

}  // namespace engine
