#pragma once
// Instant actions: they happen in one step (a call-back, show, hide,
// remove-self, place). In a Sequence each fires exactly once, when the
// sequence's time reaches it. create() returns an autoreleased action.
#include "engine/actions/Action.h"
#include "engine/base/Types.h"
#include <functional>

namespace eng {

// Calls a function. The game also keeps one as a stored callback object and
// runs it directly with execute() (after setTarget() when it needs a node).
class CallFunc : public ActionInstant {
public:
    // Calls `func` (may be empty: then it does nothing).
    static CallFunc* create(std::function<void()> func);
    // Runs the callback now.
    virtual void execute();
    CallFunc* clone() const override;
    CallFunc* reverse() const override;
    void update(float) override { execute(); }

protected:
    std::function<void()> _func;
};

// Calls a function with the action's target (the node running it, or the
// node given to setTarget() before execute()).
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(std::function<void(Node*)> func);
    void execute() override;
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;

protected:
    std::function<void(Node*)> _funcN;
};

// Removes the node from its parent (with cleanup: its actions and timers stop).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(float) override;

protected:
    bool _cleanup = true;
};

class Show : public ActionInstant {
public:
    // Makes the node visible.
    static Show* create();
    Show* clone() const override;
    ActionInstant* reverse() const override;
    void update(float) override;
};

class Hide : public ActionInstant {
public:
    // Makes the node invisible.
    static Hide* create();
    Hide* clone() const override;
    ActionInstant* reverse() const override;
    void update(float) override;
};

class ToggleVisibility : public ActionInstant {
public:
    // Flips the node's visibility.
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
    void update(float) override;
};

class Place : public ActionInstant {
public:
    // Puts the node at `position` (parent's points).
    static Place* create(const Vec2& position);
    Place* clone() const override;
    void update(float) override;

protected:
    Vec2 _position;
};

} // namespace eng
