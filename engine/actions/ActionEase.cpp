/*
 * Bends the pace of a timed action along a sine curve. create() wraps the action, initWithAction()
 * holds it in _inner and takes over its duration, and start and stop are passed on to it. On
 * update(t) the wrapper hands the inner action ease(t) in place of t, so the subclasses differ
 * only in ease() and in which class reverses them. _inner must be set before the action is
 * started, since it is used without a check.
 */
#include "engine/actions/ActionEase.h"
#include "engine/base/Log.h"
#include <cmath>
#include <numbers>

namespace eng {

namespace {
constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

template <typename T>
T* makeEase(ActionInterval* action, const char* name)
{
    // Checked before initWithAction(), which reads the action's duration at once.
    if (!action) {
        log("%s::create: the action to ease is null; pass a timed action (nothing runs)", name);
        return nullptr;
    }
    return autoreleased(new T(), &T::initWithAction, action);
}
} // namespace

bool ActionEase::initWithAction(ActionInterval* action)
{
    _inner = action;
    return initWithDuration(action->getDuration());
}
void ActionEase::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}
void ActionEase::stop()
{
    _inner->stop();
    ActionInterval::stop();
}
void ActionEase::update(float t)
{
    // The ends are pinned so rounding in the curve never misses the end value.
    _inner->update(t <= 0.0f ? 0.0f : t >= 1.0f ? 1.0f : ease(t));
}

EaseSineIn* EaseSineIn::create(ActionInterval* action) { return makeEase<EaseSineIn>(action, "EaseSineIn"); }
EaseSineIn* EaseSineIn::clone() const { return create(_inner->clone()); }
ActionEase* EaseSineIn::reverse() const
{
    // A slow start played backwards is a slow end, so the reverse takes the other curve: 1 -
    // ease(1 - t) works out to sin(t * pi / 2).
    ActionInterval* r = _inner->reverse();
    return r ? static_cast<ActionEase*>(EaseSineOut::create(r)) : nullptr;
}
float EaseSineIn::ease(float t) const { return 1.0f - std::cos(t * kHalfPi); }

EaseSineOut* EaseSineOut::create(ActionInterval* action) { return makeEase<EaseSineOut>(action, "EaseSineOut"); }
EaseSineOut* EaseSineOut::clone() const { return create(_inner->clone()); }
ActionEase* EaseSineOut::reverse() const
{
    ActionInterval* r = _inner->reverse();
    return r ? static_cast<ActionEase*>(EaseSineIn::create(r)) : nullptr;
}
float EaseSineOut::ease(float t) const { return std::sin(t * kHalfPi); }

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) { return makeEase<EaseSineInOut>(action, "EaseSineInOut"); }
EaseSineInOut* EaseSineInOut::clone() const { return create(_inner->clone()); }
EaseSineInOut* EaseSineInOut::reverse() const
{
    ActionInterval* r = _inner->reverse();
    return r ? create(r) : nullptr;
}
// Symmetric about the middle, so this curve is its own reverse: t = 0.25 gives about 0.146 and t =
// 0.75 about 0.854.
float EaseSineInOut::ease(float t) const { return -0.5f * (std::cos(std::numbers::pi_v<float> * t) - 1.0f); }

} // namespace eng
