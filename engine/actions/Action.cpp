#include "engine/actions/Action.h"
#include <algorithm>

namespace eng {

bool ActionInterval::initWithDuration(float d)
{
    _duration = d;
    _elapsed = 0;
    _firstTick = true;
    _done = false;
    return true;
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
    _firstTick = true;
    _done = false;
}

void ActionInterval::step(float dt)
{
    if (_firstTick) {
        // The frame that starts an action does not advance it.
        _firstTick = false;
        _elapsed = 0;
    } else {
        _elapsed += dt;
    }
    // The last step always lands on update(1) exactly, never on 0.99999.
    _done = _elapsed + TIME_EPSILON >= _duration;
    float t = _done ? 1.0f : std::clamp(float(_elapsed / _duration), 0.0f, 1.0f);
    update(t);
}

} // namespace eng
