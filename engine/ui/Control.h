#pragma once
// The base of controls that report touch events to registered handlers
// (ControlButton). A control claims a touch only inside its content
// rectangle, only while enabled and visible with all its ancestors, and
// swallows the touches it claims. Its touch listener (scene-graph priority)
// exists while it is on stage.
#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Node.h"
#include <functional>
#include <vector>

namespace eng {
class Touch;

class Control : public Node {
public:
    // Control events, usable as a bit mask (TOUCH_DOWN | TOUCH_UP_INSIDE).
    enum class EventType : unsigned {
        TOUCH_DOWN = 1u << 0,       // a touch went down inside
        DRAG_INSIDE = 1u << 1,      // it moved and is still inside
        DRAG_OUTSIDE = 1u << 2,     // it moved and is still outside
        DRAG_ENTER = 1u << 3,       // it moved from outside to inside
        DRAG_EXIT = 1u << 4,        // it moved from inside to outside
        TOUCH_UP_INSIDE = 1u << 5,  // it lifted inside
        TOUCH_UP_OUTSIDE = 1u << 6, // it lifted outside
        TOUCH_CANCEL = 1u << 7,     // the system cancelled it
        VALUE_CHANGED = 1u << 8,    // the control's value changed
    };
    enum class State { NORMAL, HIGHLIGHTED, DISABLED, SELECTED };
    // `sender` is the control; `event` the single event being reported.
    using Handler = std::function<void(Ref* sender, EventType event)>;

    ~Control() override;
    bool init() override;

    // Calls `action` for each of the `events` (a mask). `target` only identifies the
    // registration for removal; it is not retained and may be null.
    void addTargetWithActionForControlEvents(Ref* target, Handler action, EventType events);
    // Removes the registrations of `target` for `events` (null target: all of them).
    void removeTargetWithActionForControlEvents(Ref* target, EventType events);
    // Runs the handlers registered for each event of the mask, in registration order.
    void sendActionsForControlEvents(EventType events);

    virtual void setEnabled(bool on);
    bool isEnabled() const { return _enabled; }
    virtual void setSelected(bool on);
    bool isSelected() const { return _selected; }
    virtual void setHighlighted(bool on);
    bool isHighlighted() const { return _highlighted; }
    // DISABLED, else SELECTED, else HIGHLIGHTED, else NORMAL.
    State getState() const;

    // True when the touch lies in the content rectangle (node space, edges included).
    virtual bool isTouchInside(const Touch* touch) const;
    // Re-lays the control out after a state change (subclasses).
    virtual void needsLayout() {}

    void onEnter() override;
    void onExit() override;

protected:
    Control();
    virtual bool onTouchBegan(Touch* touch, Event* event) { return false; }
    virtual void onTouchMoved(Touch* touch, Event* event) {}
    virtual void onTouchEnded(Touch* touch, Event* event) {}
    virtual void onTouchCancelled(Touch* touch, Event* event) {}

    struct Registration {
        Ref* target;
        Handler action;
        unsigned events;
    };
    std::vector<Registration> _handlers;
    RefPtr<EventListenerTouchOneByOne> _listener;
    bool _enabled = true, _selected = false, _highlighted = false;
};

constexpr Control::EventType operator|(Control::EventType a, Control::EventType b)
{
    return Control::EventType(unsigned(a) | unsigned(b));
}

} // namespace eng
