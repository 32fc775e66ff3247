/*
 * Turns touches into control events and shows a title and a background node for the current state,
 * using the NORMAL node where a state has none. The nodes sit in two maps and are children of the
 * button; a change to a map or a state flag leads to needsLayout, which sizes the button and picks
 * the visible nodes. _isPushed lasts from touch down to its end, while _highlighted follows the
 * finger in and out. The zoom is worked out from both, so _isPushed has to be updated before
 * setHighlighted is called.
 */
#include "engine/ui/ControlButton.h"
#include "engine/ui/internal/ZoomTo.h"
#include <algorithm>

namespace eng {

namespace {
constexpr float kZoomSeconds = 0.05f;
}

ControlButton::ControlButton() = default;

ControlButton* ControlButton::create() { return twoPhaseCreate(new ControlButton(), &ControlButton::init); }

ControlButton* ControlButton::create(Node* title, Node* background)
{
    return twoPhaseCreate(new ControlButton(), &ControlButton::initWithTitleAndBackground, title, background);
}

bool ControlButton::init() { return Control::init(); }

bool ControlButton::initWithTitleAndBackground(Node* title, Node* background)
{
    if (!init()) return false;
    if (background) setBackgroundSpriteForState(background, State::NORMAL);
    if (title) setTitleLabelForState(title, State::NORMAL);
    return true;
}

// Returns null only when neither the state nor NORMAL has a node.
Node* ControlButton::lookup(const std::map<State, RefPtr<Node>>& nodes, State state)
{
    auto it = nodes.find(state);
    if (it != nodes.end()) return it->second.get();
    it = nodes.find(State::NORMAL);
    return it != nodes.end() ? it->second.get() : nullptr;
}

// Replaces the node of one state; a null node clears the entry, and the state falls back to
// NORMAL. One node may serve several states.
void ControlButton::setStateNode(std::map<State, RefPtr<Node>>& nodes, Node* node, State state, int z)
{
    // Keeps the old node alive after its map entry is erased, for the comparisons and the removal
    // below.
    RefPtr<Node> old;
    if (auto it = nodes.find(state); it != nodes.end()) {
        old = it->second;
        nodes.erase(it);
    }
    if (node) {
        nodes[state] = node;
        // A node already shown for another state is a child by now and is not added twice; it
        // keeps the z it was first given.
        if (node->getParent() != this) addChild(node, z);
    }
    // The old node goes unless another state still shows it.
    if (old && old.get() != node) {
        bool stillUsed = std::any_of(nodes.begin(), nodes.end(), [&](auto& kv) { return kv.second.get() == old.get(); });
        if (!stillUsed && old->getParent() == this) removeChild(old.get(), true);
    }
    needsLayout();
}

void ControlButton::setTitleLabelForState(Node* title, State state) { setStateNode(_titles, title, state, 1); }
Node* ControlButton::getTitleLabelForState(State state) const { return lookup(_titles, state); }
void ControlButton::setBackgroundSpriteForState(Node* background, State state)
{
    setStateNode(_backgrounds, background, state, 0);
}
Node* ControlButton::getBackgroundSpriteForState(State state) const { return lookup(_backgrounds, state); }
Node* ControlButton::getCurrentTitle() const { return getTitleLabelForState(getState()); }

void ControlButton::needsLayout()
{
    // The largest state node sets the size, so the button does not change size between states.
    Size size;
    // Width and height are maximised separately: a title of 120 × 20 and a background of 100 × 40
    // give 120 × 40.
    for (auto* nodes : {&_titles, &_backgrounds})
        for (auto& kv : *nodes) {
            Rect box = kv.second->getBoundingBox();
            size.width = std::max(size.width, box.size.width);
            size.height = std::max(size.height, box.size.height);
        }
    setContentSize(size);
    Vec2 centre(size.width * 0.5f, size.height * 0.5f);
    Node* title = getTitleLabelForState(getState());
    Node* background = getBackgroundSpriteForState(getState());
    for (auto* nodes : {&_titles, &_backgrounds})
        for (auto& kv : *nodes) {
            Node* n = kv.second.get();
            n->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
            n->setPosition(centre);
            // Compares nodes, not states, so a node shared by several states stays visible in each
            // of them.
            n->setVisible(n == title || n == background);
        }
}

void ControlButton::setZoomOnTouchDown(bool on)
{
    _zoomOnTouchDown = on;
    updateZoom();
}

void ControlButton::setHighlighted(bool on)
{
    Control::setHighlighted(on);
    updateZoom();
}

// Disabling during a press zooms back at once, since updateZoom also requires _enabled.
void ControlButton::setEnabled(bool on)
{
    Control::setEnabled(on);
    updateZoom();
}

// Called after each change to one of its conditions, and does nothing unless the result differs
// from _zoomedIn. At rest scale 2 with a ratio of 1.1, a press heads for 2.2 and the release for
// 2.
void ControlButton::updateZoom()
{
    bool want = _zoomOnTouchDown && _isPushed && _highlighted && _enabled;
    if (want == _zoomedIn) return;
    if (want) {
        // Zoom relative to the scale the caller gave the button.
        _restScaleX = getScaleX();
        _restScaleY = getScaleY();
        stopAllActionsByTag(uidetail::kZoomActionTag);
        auto* zoom = uidetail::ZoomTo::create(kZoomSeconds, _restScaleX * _scaleRatio);
        runAction(zoom);
    } else {
        stopAllActionsByTag(uidetail::kZoomActionTag);
        runAction(uidetail::ZoomTo::create(kZoomSeconds, _restScaleX));
    }
    _zoomedIn = want;
}

// Handlers get no event from this. The running zoom is stopped before the scale is restored, or it
// could overwrite it.
void ControlButton::onExit()
{
    // A button taken off stage mid-press comes back unpressed and unzoomed.
    _isPushed = false;
    if (_zoomedIn) {
        stopAllActionsByTag(uidetail::kZoomActionTag);
        setScale(_restScaleX, _restScaleY);
        _zoomedIn = false;
    }
    // The base version is enough, because the zoom has already been undone above.
    if (_highlighted) Control::setHighlighted(false);
    Control::onExit();
}

bool ControlButton::onTouchBegan(Touch* touch, Event*)
{
    // Returning false leaves the touch to others; once claimed, its later moves and its end come
    // to this button.
    if (!_enabled || !isVisibleOnStage() || !isTouchInside(touch)) return false;
    // Set before setHighlighted, whose updateZoom would otherwise see no press and skip the zoom.
    _isPushed = true;
    setHighlighted(true);
    sendActionsForControlEvents(EventType::TOUCH_DOWN);
    return true;
}

void ControlButton::onTouchMoved(Touch* touch, Event*)
{
    // A button disabled or selected during the press loses its highlight and sends no drag events
    // while that lasts.
    if (!_enabled || !_isPushed || _selected) {
        if (_highlighted) setHighlighted(false);
        return;
    }
    bool inside = isTouchInside(touch);
    // _highlighted tells whether the finger was inside at the last report. Moving out, further out
    // and back in therefore sends DRAG_EXIT, DRAG_OUTSIDE and DRAG_ENTER.
    if (inside && !_highlighted) {
        setHighlighted(true);
        sendActionsForControlEvents(EventType::DRAG_ENTER);
    } else if (inside) {
        sendActionsForControlEvents(EventType::DRAG_INSIDE);
    } else if (_highlighted) {
        setHighlighted(false);
        sendActionsForControlEvents(EventType::DRAG_EXIT);
    } else {
        sendActionsForControlEvents(EventType::DRAG_OUTSIDE);
    }
}

void ControlButton::onTouchEnded(Touch* touch, Event*)
{
    bool wasPushed = _isPushed;
    // Tested before setHighlighted(false), which lays the button out again and may start the zoom
    // back. The press state is also settled before any handler runs.
    bool inside = isTouchInside(touch);
    _isPushed = false;
    setHighlighted(false);
    // A button disabled while held reports TOUCH_CANCEL, so lifting the finger does not count as a
    // click.
    if (!wasPushed || !_enabled) {
        sendActionsForControlEvents(EventType::TOUCH_CANCEL);
        return;
    }
    sendActionsForControlEvents(inside ? EventType::TOUCH_UP_INSIDE : EventType::TOUCH_UP_OUTSIDE);
}

// Ends the press like a lift, but the finger's position does not matter: handlers get TOUCH_CANCEL
// in any case.
void ControlButton::onTouchCancelled(Touch*, Event*)
{
    _isPushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(EventType::TOUCH_CANCEL);
}

} // namespace eng
