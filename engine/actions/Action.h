#pragma once
// Actions change a node over time. The action manager steps every running
// action once a frame; an action whose node is off stage waits (paused).
//
//   startWithTarget(node) → step(dt) … → isDone() → stop()
//
// Interval actions map elapsed time to update(t) with t in [0,1] and always
// finish with update(1), so end values are exact. clone() gives a fresh copy
// for running the same action twice.
#include "engine/base/Ref.h"

namespace eng {
class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;
    virtual Action* clone() const = 0;
    virtual Action* reverse() const { return nullptr; }
    virtual void startWithTarget(Node* target) { _target = _originalTarget = target; }
    virtual void stop() { _target = nullptr; }
    virtual bool isDone() const { return true; }
    // Seconds since the last step.
    virtual void step(float dt) {}
    // Progress 0..1.
    virtual void update(float t) {}
    Node* getTarget() const { return _target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setTarget(Node* t) { _target = t; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;
    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float d) { _duration = d; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    float _duration = 0;
};

// An action with a duration: step() turns elapsed time into update(t).
class ActionInterval : public FiniteTimeAction {
public:
    // Times closer than this (seconds) count as equal, so frame times that sum
    // to a duration in float (30 × 1/60 s vs 0.5 s) end on that frame.
    static constexpr double TIME_EPSILON = 1e-5;
    bool initWithDuration(float d);
    bool isDone() const override { return _done; }
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    // Seconds run since the start (only for actions stepped by the manager).
    float getElapsed() const { return float(_elapsed); }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    // Kept in double so long-running actions do not lose frames to rounding.
    double _elapsed = 0;
    bool _firstTick = true;
    bool _done = false;
};

// Happens at once (call-back, show, hide, remove-self...).
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void step(float dt) override
    {
        update(1);
        _done = true;
    }
    void startWithTarget(Node* target) override
    {
        FiniteTimeAction::startWithTarget(target);
        _done = false;
    }
    ActionInstant* clone() const override = 0;

protected:
    bool _done = false;
};

} // namespace eng
