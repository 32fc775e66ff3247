#pragma once
// One finger: its id and locations in design points (origin bottom-left).
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

class Touch : public Ref {
public:
    Touch() = default;
    int getId() const { return _id; }
    Vec2 getLocation() const { return _point; }
    Vec2 getPreviousLocation() const { return _prevPoint; }
    Vec2 getStartLocation() const { return _startPoint; }
    Vec2 getDelta() const { return _point - _prevPoint; }
    // Starts a touch at `p` (previous = start = p).
    void setTouchInfo(int id, const Vec2& p);
    // Moves it: the old location becomes the previous one.
    void moveTo(const Vec2& p);

private:
    int _id = 0;
    Vec2 _point, _prevPoint, _startPoint;
};

} // namespace eng
