#pragma once
// Timed actions: property changes over a duration, and the composites
// (Sequence, Spawn, Repeat, RepeatForever) that build animations from them.
//
// Every create() returns an autoreleased action (null, with a log line, when
// an argument it needs is missing); running it retains it. clone() is a fresh,
// unstarted copy. reverse() is a fresh action that undoes this one, or null
// where there is no natural reverse (the "To" actions).
//
// "To" actions read the node's value when they start and end exactly on the
// target. "By" actions are relative: they add their change to whatever the
// node has, so two MoveBy running together add up. Moves all stack: MoveTo is
// a MoveBy of the distance to its point measured when it starts (see MoveTo).
//
// Composites drive their children by time, so a child always ends on its
// exact end value before the next starts, and an instant child fires exactly
// once, in order, even when one frame crosses several children.
#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include <cstdint>
#include <vector>

namespace eng {

class MoveBy : public ActionInterval {
public:
    // Moves by `delta` points over `seconds`, on top of other movement.
    static MoveBy* create(float seconds, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // Where the node would be at progress t with nothing else moving it.
    virtual Vec2 path(float t) const;
    Vec2 _delta, _start;
    Vec2 _previous; // the position our last update set
    Vec2 _shift;    // what others moved the node by since we started
};

// A move to a point is a move by the difference measured when it starts: each
// frame it applies only its own change since its last step, like MoveBy, so a
// move to a point and a slide running together end at the point plus the
// slide. Alone, it ends exactly on the point.
class MoveTo : public MoveBy {
public:
    // Moves to `position` (parent's points) over `seconds`.
    static MoveTo* create(float seconds, const Vec2& position);
    MoveTo* clone() const override;
    // A move to a point has no natural reverse (null).
    MoveBy* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    Vec2 path(float t) const override;
    Vec2 _end;
};

class ScaleTo : public ActionInterval {
public:
    // Scales both axes to `scale` over `seconds`.
    static ScaleTo* create(float seconds, float scale);
    // Scales to (`sx`, `sy`) over `seconds`.
    static ScaleTo* create(float seconds, float sx, float sy);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _startX = 1, _startY = 1, _endX = 1, _endY = 1;
};

class ScaleBy : public ActionInterval {
public:
    // Multiplies both scales by `factor` over `seconds`.
    static ScaleBy* create(float seconds, float factor);
    // Multiplies the scales by (`fx`, `fy`) over `seconds`.
    static ScaleBy* create(float seconds, float fx, float fy);
    ScaleBy* clone() const override;
    // Divides by the same factors (null when one is 0).
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _fx = 1, _fy = 1, _startX = 1, _startY = 1, _prevX = 1, _prevY = 1;
};

class FadeTo : public ActionInterval {
public:
    // Changes the node's own opacity to `opacity` (0..255) over `seconds`.
    static FadeTo* create(float seconds, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    bool initFade(float seconds, uint8_t opacity);
    uint8_t _from = 255, _to = 255;
};

class FadeIn : public FadeTo {
public:
    // Fades to fully opaque (255) over `seconds`.
    static FadeIn* create(float seconds);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
};

class FadeOut : public FadeTo {
public:
    // Fades to fully transparent (0) over `seconds`.
    static FadeOut* create(float seconds);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

class RotateTo : public ActionInterval {
public:
    // Turns to `degrees` (clockwise) over `seconds`, straight from the current
    // angle (no wrapping to the shorter way: 0 → 270 turns 270°).
    static RotateTo* create(float seconds, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _startX = 0, _startY = 0, _end = 0;
};

class RotateBy : public ActionInterval {
public:
    // Turns by `degrees` (clockwise) over `seconds`; each axis keeps its own
    // offset, so a mirrored node (skew Y 180) stays mirrored.
    static RotateBy* create(float seconds, float degrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _delta = 0, _startX = 0, _startY = 0, _prevX = 0, _prevY = 0;
};

class TintTo : public ActionInterval {
public:
    // Changes the node's own colour to (`r`, `g`, `b`) over `seconds`.
    static TintTo* create(float seconds, uint8_t r, uint8_t g, uint8_t b);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Color3B _from, _to;
};

class TintBy : public ActionInterval {
public:
    // Adds (`dr`, `dg`, `db`) to the colour over `seconds` (clamped to 0..255).
    static TintBy* create(float seconds, int16_t dr, int16_t dg, int16_t db);
    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    int _dr = 0, _dg = 0, _db = 0;
    int _start[3] = {0, 0, 0}, _prev[3] = {0, 0, 0};
};

class DelayTime : public ActionInterval {
public:
    // Does nothing for `seconds` (a pause inside a Sequence).
    static DelayTime* create(float seconds);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float) override {}
};

class Blink : public ActionInterval {
public:
    // Hides and shows the node `blinks` times over `seconds`; the visibility it
    // had at the start comes back when the blink ends or is stopped.
    static Blink* create(float seconds, int blinks);
    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    int _blinks = 1;
    bool _originalVisible = true;
};

// Runs its actions one after another; duration = their sum.
class Sequence : public ActionInterval {
public:
    // create(a, b, c, nullptr): the list ends at the first null.
    template <typename... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest... rest)
    {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(rest)...}, true);
    }
    // The non-null actions of `actions`, in order.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions) { return create(actions, false); }
    static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    Sequence* clone() const override;
    // The reversed children in reverse order (null when one has no reverse).
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    size_t getActionCount() const { return _actions.size(); }

protected:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions, bool stopAtNull);
    std::vector<RefPtr<FiniteTimeAction>> _actions;
    std::vector<float> _startTimes;
    size_t _current = 0;   // first child not yet finished
    bool _currentStarted = false;
    unsigned _run = 0;     // bumped on start/stop: a child's callback that restarts or stops us ends our loop
};

// Runs its actions together; duration = the longest.
class Spawn : public ActionInterval {
public:
    // create(a, b, c, nullptr): the list ends at the first null.
    template <typename... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest... rest)
    {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(rest)...}, true);
    }
    // The non-null actions of `actions`.
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions) { return create(actions, false); }
    static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions, bool stopAtNull);
    std::vector<RefPtr<FiniteTimeAction>> _actions;
    std::vector<bool> _finished;
    unsigned _run = 0;
};

// Runs `action` `times` times in a row (restarting it each time).
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return _inner.get(); }

protected:
    RefPtr<FiniteTimeAction> _inner;
    unsigned _times = 1, _completed = 0;
    bool _innerRunning = false;
    unsigned _run = 0;
};

// Restarts `action` every time it ends; never done. The time past the end of
// one cycle carries into the next, so long runs do not drift.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return _inner.get(); }

protected:
    RefPtr<ActionInterval> _inner;
    double _cycleTime = 0; // seconds into the current cycle (may be a hair below 0)
    unsigned _run = 0;
};

} // namespace eng
