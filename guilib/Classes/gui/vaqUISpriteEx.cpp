/*
 * Turns a sprite into a tap button through a small state machine fed by one touch listener.
 * TouchBegin() clears the state of the last touch and decides the claim, TouchMoved() can only
 * spoil the tap, and TouchEnded() or TouchCancelled() closes it. _touchInside and _moved decide
 * whether the end callback runs, while _pressedShown tells releasePress() whether a picture has to
 * be swapped back. The zoom always aims at values taken from _baseScale, so quick repeated taps do
 * not add up.
 */
#include "gui/vaqUISpriteEx.h"
#include "scene/vaqNodeUtils.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/events/EventDispatcher.h"

using namespace eng;

namespace {
constexpr float kPressGrowth = 0.2f; // added to baseScale, not a factor
constexpr float kZoomSeconds = 0.1f;
constexpr float kMoveCancelStep = 30.0f;
// The press and release animations carry this tag so one replaces the other.
constexpr int kZoomTag = 0x5345;
} // namespace

vaqUISpriteEx* vaqUISpriteEx::create() { return eng::twoPhaseCreate(new vaqUISpriteEx(), &Sprite::init); }

vaqUISpriteEx* vaqUISpriteEx::create(const std::string& name)
{
    return eng::twoPhaseCreate(new vaqUISpriteEx(), [&](vaqUISpriteEx* s) {
        if (!s->Sprite::init()) return false;
        // The frame is set on a sprite that is already initialised, so Sprite::init() has to come
        // first.
        s->setNormalSpriteFrame(name);
        s->zoomOnTouch = true;
        return true;
    });
}

vaqUISpriteEx::~vaqUISpriteEx() = default; // the RefPtrs release both callbacks

void vaqUISpriteEx::setBeginTouchCallback(CallFunc* callback)
{
    if (_beginTouchCallback.get() != callback) _beginTouchCallback = callback;
}

void vaqUISpriteEx::setEndTouchCallback(CallFunc* callback)
{
    if (_endTouchCallback.get() != callback) _endTouchCallback = callback;
}

void vaqUISpriteEx::setNormalSpriteFrame(const std::string& name)
{
    // The name is kept because releasePress() looks the frame up again by it.
    _normalFrameName = name;
    setSpriteFrame(vaq_GetSpriteFrame(name));
}

void vaqUISpriteEx::setScale(float scale)
{
    Sprite::setScale(scale);
    _baseScale = scale;
}

void vaqUISpriteEx::onEnter()
{
    Sprite::onEnter();
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // A callback may take the widget off stage: the dispatcher keeps it alive until the handler returns.
    listener->onTouchBegan = [this](Touch* t, Event* e) { return TouchBegin(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { TouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { TouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { TouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void vaqUISpriteEx::onExit()
{
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    Sprite::onExit();
}

// Tests the whole content rectangle, transparent parts included. The point is in the widget's own
// space, so scale and rotation are already taken out of it.
bool vaqUISpriteEx::isOnPicture(const Vec2& local) const
{
    return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(local);
}

// A node's flag says nothing about its ancestors: a button inside a hidden panel still reports
// itself visible, so the walk goes up to the root.
bool vaqUISpriteEx::isVisibleUpToRoot() const
{
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

void vaqUISpriteEx::zoomTo(float scale)
{
    // Without this a quick release would leave two scale actions running on the sprite at once.
    stopActionByTag(kZoomTag);
    Action* zoom = ScaleTo::create(kZoomSeconds, scale);
    zoom->setTag(kZoomTag);
    runAction(zoom);
}

bool vaqUISpriteEx::TouchBegin(Touch* touch, Event*)
{
    if (!isVisibleUpToRoot()) return false;
    Vec2 p = convertTouchToNodeSpace(touch);
    // These flags still hold the outcome of the previous touch and must be reset before the new
    // one is judged.
    _moved = false;
    _pressedShown = false;
    _touchInside = isOnPicture(p);
    if (_touchInside) {
        if (zoomOnTouch) zoomTo(_baseScale + kPressGrowth);
        if (!_downFrameName.empty()) {
            _pressedShown = true;
            setSpriteFrame(vaq_GetSpriteFrame(_downFrameName));
        }
        // Runs after the pressed look is applied. The target is set on each run because it belongs
        // to the action, not to this widget.
        if (_beginTouchCallback) {
            _beginTouchCallback->setTarget(this);
            _beginTouchCallback->execute();
        }
    }
    return _touchInside;
}

void vaqUISpriteEx::TouchMoved(Touch* touch, Event*)
{
    if (!isVisible()) return;
    // Both points are in the widget's space, so the limit follows its scale: at a steady scale of
    // 0.5, a step of 16 parent units measures 32 here and cancels the tap.
    Vec2 now = convertToNodeSpace(touch->getLocation());
    Vec2 before = convertToNodeSpace(touch->getPreviousLocation());
    // Per step, not from the start: a fling cancels, a slow drag does not.
    if (now.distance(before) > kMoveCancelStep) _moved = true;
    // Only ever goes from true to false, so a finger that leaves and returns does not win the tap
    // back.
    if (_touchInside) _touchInside = isOnPicture(now);
}

void vaqUISpriteEx::releasePress()
{
    if (zoomOnTouch) zoomTo(_baseScale);
    // Swaps back only if this press changed the picture and there is a normal name to return to.
    if (!_normalFrameName.empty() && _pressedShown) setSpriteFrame(vaq_GetSpriteFrame(_normalFrameName));
}

void vaqUISpriteEx::TouchEnded(Touch* touch, Event*)
{
    if (!isVisible()) return; // the pressed look stays: nothing on screen shows it
    releasePress();
    // The release point is tested again, since it may differ from the last move. The look is
    // already restored when the callback runs.
    if (_touchInside && !_moved && isOnPicture(convertTouchToNodeSpace(touch)) && _endTouchCallback) {
        _endTouchCallback->setTarget(this);
        _endTouchCallback->execute();
    }
    _touchInside = false;
}

void vaqUISpriteEx::TouchCancelled(Touch*, Event*)
{
    releasePress();
    _touchInside = false;
}
