#pragma once
// Runs the actions of every node, once a frame. Adding or removing actions
// (even the running one) from inside an action's update is safe. A paused
// target's actions keep their progress and do not advance.
#include "engine/base/RefPtr.h"
#include "engine/actions/Action.h"
#include <map>
#include <cstddef>
#include <vector>

namespace eng {

class ActionManager {
public:
    // Retains the action and starts it on `target` (the node is held only while
    // its actions step, so an action may remove it; it must drop its actions when destroyed).
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    void update(float dt);

private:
    struct Entry {
        std::vector<RefPtr<Action>> actions;
        bool paused = false;
    };
    // Keyed by target; targets are not retained (a node drops its actions when it goes).
    std::map<const Node*, Entry> _targets;
    bool _updating = false;
};

} // namespace eng
