#include "engine/actions/ActionManager.h"
#include "engine/nodes/Node.h"
#include <algorithm>

namespace eng {

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target) return;
    auto it = _targets.find(target);
    if (it == _targets.end()) {
        it = _targets.emplace(target, Entry{}).first;
        it->second.paused = paused;
    }
    auto& acts = it->second.actions;
    if (std::find(acts.begin(), acts.end(), action) != acts.end()) return; // already running
    acts.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action)
{
    if (!action) return;
    for (auto& [target, entry] : _targets) {
        for (auto& a : entry.actions) {
            if (a.get() == action) {
                action->stop();
                a = nullptr; // compacted after the update loop
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, const Node* target)
{
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    for (auto& a : it->second.actions) {
        if (a && a->getTag() == tag) {
            a->stop();
            a = nullptr;
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target)
{
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    for (auto& a : it->second.actions) {
        if (a && a->getTag() == tag) {
            a->stop();
            a = nullptr;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target)
{
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    for (auto& a : it->second.actions) {
        if (a) a->stop();
        a = nullptr;
    }
    // Outside the update loop the entry goes at once, so a new node at the
    // same address never inherits its paused state.
    if (!_updating) _targets.erase(target);
}

void ActionManager::removeAllActions()
{
    for (auto& [t, e] : _targets)
        for (auto& a : e.actions) {
            if (a) a->stop();
            a = nullptr;
        }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    auto it = _targets.find(target);
    if (it == _targets.end()) return nullptr;
    for (auto& a : it->second.actions)
        if (a && a->getTag() == tag) return a.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    auto it = _targets.find(target);
    if (it == _targets.end()) return 0;
    size_t n = 0;
    for (auto& a : it->second.actions)
        if (a) ++n;
    return n;
}

void ActionManager::pauseTarget(const Node* target)
{
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second.paused = true;
}

void ActionManager::resumeTarget(const Node* target)
{
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second.paused = false;
}

void ActionManager::update(float dt)
{
    _updating = true;
    std::vector<const Node*> targets;
    targets.reserve(_targets.size());
    for (auto& [t, e] : _targets) targets.push_back(t);
    for (const Node* target : targets) {
        auto it = _targets.find(target);
        if (it == _targets.end() || it->second.paused) continue;
        // A node destroyed earlier this frame left only cleared slots.
        if (std::none_of(it->second.actions.begin(), it->second.actions.end(), [](const RefPtr<Action>& a) { return bool(a); }))
            continue;
        // An action may remove its node (RemoveSelf, a call-back): keep the
        // node alive until its actions are through this frame. Every key is a
        // live node: a node drops its entry when it is destroyed.
        RefPtr<Node> keepTarget(const_cast<Node*>(target));
        // Index loop: actions may be appended or cleared while we step.
        for (size_t i = 0; i < it->second.actions.size(); ++i) {
            RefPtr<Action> action = it->second.actions[i];
            if (!action) continue;
            action->step(dt);
            it = _targets.find(target);
            if (it == _targets.end()) break;
            if (i < it->second.actions.size() && it->second.actions[i] == action.get() && action->isDone()) {
                action->stop();
                it->second.actions[i] = nullptr;
            }
            // Taken off stage by one of its own actions: the rest wait.
            if (it->second.paused) break;
        }
    }
    _updating = false;
    for (auto it = _targets.begin(); it != _targets.end();) {
        std::erase_if(it->second.actions, [](const RefPtr<Action>& a) { return !a; });
        if (it->second.actions.empty())
            it = _targets.erase(it);
        else
            ++it;
    }
}

} // namespace eng
