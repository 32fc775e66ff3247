#pragma once
// Easing: wraps a timed action and reshapes its progress curve. The wrapper
// has the inner action's duration; 0 maps to 0 and 1 to exactly 1, so the
// inner action still ends on its exact end value. create() returns an
// autoreleased action, or null (with a log line) when `action` is null.
#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace eng {

class ActionEase : public ActionInterval {
public:
    ActionInterval* getInnerAction() const { return _inner.get(); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // The eased progress for linear progress `t` (both 0..1).
    virtual float ease(float t) const = 0;
    // Wraps `action` (not null) and takes its duration.
    bool initWithAction(ActionInterval* action);

protected:
    RefPtr<ActionInterval> _inner;
};

// Starts slowly, ends at full speed (a quarter sine wave).
class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);
    EaseSineIn* clone() const override;
    // EaseSineOut of the inner action's reverse (null if it has none).
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

// Starts at full speed, slows into the end.
class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    EaseSineOut* clone() const override;
    // EaseSineIn of the inner action's reverse (null if it has none).
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

// Slow at both ends, fastest in the middle.
class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    EaseSineInOut* clone() const override;
    EaseSineInOut* reverse() const override;
    float ease(float t) const override;
};

} // namespace eng
