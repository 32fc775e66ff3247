#pragma once
#if !defined(SALON_ENGINE_INTERNALS)
#error "engine/ui/internal/ZoomTo.h is the engine's own: include engine/ui/ui.h"
#endif
// Internal to engine/ui (not part of ui.h): the press zoom of the buttons.
//
// The buttons need a scale animation before the engine has a general
// scale-to action, and their zoom must not depend on one: this one scales its
// target from whatever scale it has when it starts to a fixed end scale.
#include "engine/actions/Action.h"
#include "engine/nodes/Node.h"

namespace eng::uidetail {

// Action tag every ui zoom runs under, so a new press stops the previous one.
inline constexpr int kZoomActionTag = 0x5a00;

class ZoomTo : public ActionInterval {
public:
    // Scales to `scale` (both axes) over `seconds`; autoreleased.
    static ZoomTo* create(float seconds, float scale)
    {
        auto* a = new ZoomTo();
        a->initWithDuration(seconds);
        a->_endX = a->_endY = scale;
        a->setTag(kZoomActionTag);
        a->autorelease();
        return a;
    }
    ZoomTo* clone() const override { return create(_duration, _endX); }
    void startWithTarget(Node* target) override
    {
        ActionInterval::startWithTarget(target);
        _startX = target->getScaleX();
        _startY = target->getScaleY();
    }
    void update(float t) override
    {
        if (_target) _target->setScale(_startX + (_endX - _startX) * t, _startY + (_endY - _startY) * t);
    }

private:
    float _startX = 1, _startY = 1, _endX = 1, _endY = 1;
};

// Stops the running zoom of `node` and starts one to `scale` over `seconds`.
inline void zoomNode(Node* node, float scale, float seconds)
{
    node->stopAllActionsByTag(kZoomActionTag);
    node->runAction(ZoomTo::create(seconds, scale));
}

} // namespace eng::uidetail
