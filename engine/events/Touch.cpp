/*
 * Updates a finger's points; moveTo saves the old location before overwriting it.
 */
#include "engine/events/Touch.h"

namespace eng {

void Touch::setTouchInfo(int id, const Vec2& p)
{
    _id = id;
    _point = _prevPoint = _startPoint = p;
}

void Touch::moveTo(const Vec2& p)
{
    _prevPoint = _point;
    _point = p;
}

} // namespace eng
