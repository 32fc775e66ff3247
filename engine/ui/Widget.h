#pragma once
// The base of the ui controls: a node that owns one touch listener and turns
// claimed touches into began / moved / ended / cancelled events.
//
// Touch rules:
//  - The listener is a one-by-one touch listener with scene-graph priority,
//    registered when the widget enters the stage and removed when it exits,
//    so the widget drawn on top is asked first.
//  - A touch is claimed only when the widget is touch-enabled, enabled,
//    visible together with all its ancestors, and the touch lands inside its
//    content rectangle (node space, edges included) and not in a part of a
//    clipping scroll view ancestor that is scrolled out of sight.
//  - A claimed touch is swallowed (hidden from listeners below) unless
//    setSwallowTouches(false).
//  - ENDED is sent when the finger lifts inside the widget, CANCELED when it
//    lifts outside, when the system cancels the touch, or when the widget was
//    disabled while pressed. The widget is highlighted while the finger is
//    inside.
#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Node.h"
#include <functional>

namespace eng {
class Event;
class Touch;
}

namespace eng::ui {

// Where a picture name is looked up: an image file, or a frame of the sprite-frame cache.
enum class TextureResType { LOCAL, PLIST };

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    // `sender` is the widget.
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    // A widget with no picture; touch handling off until setTouchEnabled(true). Autoreleased.
    static Widget* create();
    ~Widget() override;
    bool init() override;

    // Sets the touch-event callback (replacing the previous one; empty clears it).
    void addTouchEventListener(TouchCallback callback) { _touchCallback = std::move(callback); }
    // Whether the widget claims touches at all (off for a plain Widget, on for buttons).
    virtual void setTouchEnabled(bool on) { _touchEnabled = on; }
    bool isTouchEnabled() const { return _touchEnabled; }
    // Whether a claimed touch is hidden from listeners below (default true).
    void setSwallowTouches(bool on);
    bool isSwallowTouches() const { return _swallowTouches; }
    // A disabled widget shows its disabled look and claims no touch.
    virtual void setEnabled(bool on);
    bool isEnabled() const { return _enabled; }
    // A widget that is not bright shows its disabled look but still takes touches.
    virtual void setBright(bool on);
    bool isBright() const { return _bright; }
    // Pressed look; set while a claimed touch is inside.
    virtual void setHighlighted(bool on);
    bool isHighlighted() const { return _highlighted; }

    // True when `worldPoint` (design points) lies in the content rectangle, edges included.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // True when a clipping scroll view above this widget hides `worldPoint`.
    bool isClippedOut(const Vec2& worldPoint) const;

    // Where the current or last claimed touch began, last moved and ended (world, design points).
    Vec2 getTouchBeganPosition() const { return _touchBeganPosition; }
    Vec2 getTouchMovePosition() const { return _touchMovePosition; }
    Vec2 getTouchEndPosition() const { return _touchEndPosition; }

    void onEnter() override;
    void onExit() override;

protected:
    Widget();
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // Enabled, bright or highlighted changed: subclasses update their look.
    virtual void onPressStateChanged() {}
    // Runs the touch callback (the widget is kept alive across it).
    void sendTouchEvent(TouchEventType type);

    TouchCallback _touchCallback;
    RefPtr<EventListenerTouchOneByOne> _listener;
    bool _touchEnabled = false;
    bool _swallowTouches = true;
    bool _enabled = true;
    bool _bright = true;
    bool _highlighted = false;
    Vec2 _touchBeganPosition, _touchMovePosition, _touchEndPosition;
};

} // namespace eng::ui
