/*
 * Holds a control's registered handlers and its state flags, and connects it to the event
 * dispatcher from onEnter to onExit. The listener forwards touches to virtual methods that do
 * nothing here; a subclass interprets them and reports through sendActionsForControlEvents. Each
 * state setter stores its flag before calling needsLayout, so an override sees the new state.
 */
#include "engine/ui/Control.h"
#include "engine/base/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include <algorithm>

namespace eng {

Control::Control() = default;

// The listener's callbacks hold a plain `this`, so it must not stay registered after the control
// is gone.
Control::~Control()
{
    if (_listener) Director::getInstance()->getEventDispatcher()->removeEventListener(_listener.get());
}

bool Control::init()
{
    _anchorPoint = Vec2(0.5f, 0.5f);
    return true;
}

// Each call adds an entry, even for a target already registered, so the same action added twice
// runs twice. A null action or an empty mask is ignored.
void Control::addTargetWithActionForControlEvents(Ref* target, Handler action, EventType events)
{
    if (!action || unsigned(events) == 0) return;
    _handlers.push_back({target, std::move(action), unsigned(events)});
}

void Control::removeTargetWithActionForControlEvents(Ref* target, EventType events)
{
    unsigned mask = unsigned(events);
    // Only the given bits are cleared: an entry for TOUCH_DOWN | TOUCH_UP_INSIDE (1 + 32 = 33)
    // keeps 32 when TOUCH_DOWN is removed. Entries left with no bits are erased afterwards.
    for (auto& r : _handlers)
        if (!target || r.target == target) r.events &= ~mask;
    std::erase_if(_handlers, [](const Registration& r) { return r.events == 0; });
}

void Control::sendActionsForControlEvents(EventType events)
{
    // A handler may remove this control or register more handlers: work on copies.
    RefPtr<Control> keep(this);
    // A handler removed during the send still runs in it, and one added waits for the next send.
    auto handlers = _handlers;
    // Goes from the lowest bit up, so a mask of several events finishes one event for all handlers
    // before the next, and each call receives a single event.
    for (unsigned bit = 1; bit <= unsigned(EventType::VALUE_CHANGED); bit <<= 1) {
        if (!(unsigned(events) & bit)) continue;
        for (auto& r : handlers)
            if (r.events & bit) r.action(this, EventType(bit));
    }
}

void Control::setEnabled(bool on)
{
    _enabled = on;
    needsLayout();
}

void Control::setSelected(bool on)
{
    _selected = on;
    needsLayout();
}

void Control::setHighlighted(bool on)
{
    _highlighted = on;
    needsLayout();
}

Control::State Control::getState() const
{
    if (!_enabled) return State::DISABLED;
    if (_selected) return State::SELECTED;
    if (_highlighted) return State::HIGHLIGHTED;
    return State::NORMAL;
}

bool Control::isTouchInside(const Touch* touch) const
{
    if (_contentSize.width <= 0 || _contentSize.height <= 0) return false; // no state node yet
    return Rect(Vec2::ZERO, _contentSize).containsPoint(convertTouchToNodeSpace(touch));
}

void Control::onEnter()
{
    Node::onEnter();
    // One listener at a time; onExit drops it, so the next entry creates a new one.
    if (_listener) return;
    _listener = EventListenerTouchOneByOne::create();
    _listener->setSwallowTouches(true);
    // A handler may remove the control: the dispatcher keeps it alive until its touch handler returns.
    _listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    _listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener.get(), this);
}

void Control::onExit()
{
    if (_listener) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(_listener.get());
        _listener = nullptr;
    }
    Node::onExit();
}

} // namespace eng
