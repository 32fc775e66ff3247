/*
 * Turns the touches of one listener into press state and callback events. Entering the stage
 * creates the listener, whose lambdas forward to the virtual touch handlers, and leaving the stage
 * drops it. Each handler stores the touch location first, then updates the highlight, then runs
 * the callback, so the callback reads current values from the getters.
 */
#include "engine/ui/Widget.h"
#include "engine/base/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/ui/ScrollView.h"

namespace eng::ui {

Widget::Widget() = default;

Widget::~Widget()
{
    // The listener's lambdas hold a plain pointer to this widget, so one still registered must not
    // outlive it.
    if (_listener) Director::getInstance()->getEventDispatcher()->removeEventListener(_listener.get());
}

Widget* Widget::create() { return twoPhaseCreate(new Widget(), &Widget::init); }

bool Widget::init()
{
    _anchorPoint = Vec2(0.5f, 0.5f);
    return true;
}

void Widget::setSwallowTouches(bool on)
{
    _swallowTouches = on;
    // Before the widget is on stage there is no listener; onEnter then passes the stored flag on.
    if (_listener) _listener->setSwallowTouches(on);
}

void Widget::setEnabled(bool on)
{
    if (_enabled == on) return;
    _enabled = on;
    // Set directly, not through setHighlighted, so disabling a pressed widget notifies subclasses
    // once, with both flags already changed.
    if (!on) _highlighted = false;
    onPressStateChanged();
}

void Widget::setBright(bool on)
{
    if (_bright == on) return;
    _bright = on;
    onPressStateChanged();
}

void Widget::setHighlighted(bool on)
{
    if (_highlighted == on) return;
    _highlighted = on;
    onPressStateChanged();
}

bool Widget::hitTest(const Vec2& worldPoint) const
{
    // An empty widget (a missing picture) has no inside, not even its one corner point.
    if (_contentSize.width <= 0 || _contentSize.height <= 0) return false;
    // The point is brought into node space, so the rectangle starts at zero wherever the widget
    // stands: a 100 by 40 widget takes local (100, 40) but not (101, 40).
    return Rect(Vec2::ZERO, _contentSize).containsPoint(convertToNodeSpace(worldPoint));
}

bool Widget::isClippedOut(const Vec2& worldPoint) const
{
    // Scroll views can be nested, so the walk goes up to the root; one clipping view that hides
    // the point is enough.
    for (const Node* n = getParent(); n; n = n->getParent()) {
        auto* sv = dynamic_cast<const ScrollView*>(n);
        if (sv && sv->isClippingToBounds() && !sv->isWorldPointInView(worldPoint)) return true;
    }
    return false;
}

void Widget::onEnter()
{
    Node::onEnter();
    // A second listener would overwrite the handle to the first and leave that one registered.
    if (_listener) return;
    _listener = EventListenerTouchOneByOne::create();
    _listener->setSwallowTouches(_swallowTouches);
    // A callback may remove the widget: the dispatcher keeps it alive until its handler returns.
    _listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    _listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener.get(), this);
}

void Widget::onExit()
{
    if (_listener) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(_listener.get());
        _listener = nullptr;
    }
    // A widget taken off stage while pressed comes back unpressed.
    setHighlighted(false);
    Node::onExit();
}

bool Widget::onTouchBegan(Touch* touch, Event*)
{
    if (!_touchEnabled || !_enabled || !isVisibleOnStage()) return false;
    Vec2 p = touch->getLocation();
    // Clipping is tested only when the touch goes down; moves and the lift go by hitTest alone.
    if (!hitTest(p) || isClippedOut(p)) return false;
    _touchBeganPosition = _touchMovePosition = p;
    setHighlighted(true);
    sendTouchEvent(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*)
{
    _touchMovePosition = touch->getLocation();
    setHighlighted(_enabled && hitTest(_touchMovePosition));
    sendTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*)
{
    _touchEndPosition = touch->getLocation();
    // Decided before the highlight drops, because that notifies subclasses, which may change the
    // widget.
    bool inside = _enabled && hitTest(_touchEndPosition);
    setHighlighted(false);
    sendTouchEvent(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::onTouchCancelled(Touch* touch, Event*)
{
    _touchEndPosition = touch->getLocation();
    setHighlighted(false);
    sendTouchEvent(TouchEventType::CANCELED);
}

void Widget::sendTouchEvent(TouchEventType type)
{
    if (!_touchCallback) return;
    // The callback may replace itself: call a copy.
    auto callback = _touchCallback;
    callback(this, type);
}

} // namespace eng::ui
