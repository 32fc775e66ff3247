#include "MySprite.h"
#include <cmath>
#include "engine/actions/Action.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/events/EventListener.h"
#include "engine/events/EventDispatcher.h"

using namespace eng;

namespace {
constexpr float kPressSeconds = 0.05f;
constexpr float kClickDelay = 0.05f;
constexpr float kCancelDistance = 8.0f;
const char* const kActivateKey = "MySprite.activate";
// Tags the scale-back of a release, so a press that comes while it runs can
// tell the resting scale from the scale the animation happens to be at.
constexpr int kRestoreActionTag = 0x4d53;
} // namespace

MySprite* MySprite::create(const char* file, ClickCallback callback, EClickEffect effect)
{
    return eng::twoPhaseCreate(new MySprite(), [&](MySprite* s) {
        return s->init(file) && s->initClick(std::move(callback), effect);
    });
}

MySprite* MySprite::createWithSpriteFrameName(const char* frameName, ClickCallback callback, EClickEffect effect)
{
    return eng::twoPhaseCreate(new MySprite(), [&](MySprite* s) {
        return s->initFrameName(frameName) && s->initClick(std::move(callback), effect);
    });
}

bool MySprite::initClick(ClickCallback callback, EClickEffect effect)
{
    initWithCallback(std::move(callback));
    setClickEffect(effect);
    return true;
}

MySprite::~MySprite()
{
    unscheduleAllCallbacks();
    stopAllActions();
}

bool MySprite::init(const char* file)
{
    bool ok = Sprite::init();
    if (file) Sprite::initWithFile(file); // a missing picture leaves an empty sprite
    _touchAreaSize = getContentSize();
    _swallow = true;
    return ok;
}

bool MySprite::initFrameName(const char* frameName)
{
    bool ok = Sprite::init();
    if (frameName) Sprite::initWithSpriteFrameName(frameName);
    _touchAreaSize = getContentSize();
    _swallow = true;
    return ok;
}

bool MySprite::initWithCallback(ClickCallback callback)
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _callback = std::move(callback);
    _enabled = true;
    return true;
}

void MySprite::setIsSwallowTouch(bool swallow)
{
    _swallow = swallow;
    if (_listener) _listener->setSwallowTouches(swallow);
}

void MySprite::setVisible(bool visible)
{
    Sprite::setVisible(visible);
    _enabled = visible;
}

void MySprite::onEnter()
{
    Sprite::onEnter();
    initListener();
}

void MySprite::onExit()
{
    if (_listener) Director::getInstance()->getEventDispatcher()->removeEventListener(_listener);
    _listener = nullptr;
    Sprite::onExit();
}

void MySprite::initListener()
{
    _listener = EventListenerTouchOneByOne::create();
    _listener->setSwallowTouches(_swallow);
    // A hook may take the sprite off stage (a drag dropping its icon): the
    // dispatcher keeps it alive until the handler, which calls a second hook
    // after the first, returns.
    _listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    // A touch the system takes away must not leave the sprite pressed.
    _listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener, this);
}

bool MySprite::isInTouchArea(Touch* touch) const
{
    Vec2 p = convertTouchToNodeSpace(touch);
    const Size& content = getContentSize();
    Rect area((content.width - _touchAreaSize.width) / 2, (content.height - _touchAreaSize.height) / 2,
              _touchAreaSize.width, _touchAreaSize.height);
    return area.containsPoint(p);
}

bool MySprite::onTouchBegan(Touch* touch, Event* event)
{
    if (!_enabled || !_callback) return false;
    _touchBeginPoint = convertTouchToNodeSpace(touch);
    if (!isInTouchArea(touch)) return false;
    _cancelled = false;
    switch (_clickEffect) {
    case Gray: setColor(Color3B(166, 166, 166)); break;
    case Shrink:
    case Grow:
        // A quick second tap lands while the first release is still scaling
        // back: its target, not the scale on the way, is the resting scale.
        // Taking the scale on the way would shrink a button a little more
        // with every fast double tap.
        if (getActionByTag(kRestoreActionTag)) stopActionByTag(kRestoreActionTag);
        else _savedScale = getScale();
        _scaleSaved = true;
        runAction(ScaleTo::create(kPressSeconds, _savedScale * (_clickEffect == Shrink ? 0.95f : 1.05f)));
        break;
    default: break;
    }
    if (touchBeganHook) touchBeganHook(touch, event);
    return true;
}

void MySprite::onTouchMoved(Touch* touch, Event* event)
{
    if (!_cancelled) {
        if (!isInTouchArea(touch)) {
            _cancelled = true;
            restoreOrigin();
        }
        if (!_cancelled && !_swallow) {
            Vec2 p = convertTouchToNodeSpace(touch);
            if (std::fabs(p.y - _touchBeginPoint.y) > kCancelDistance || std::fabs(p.x - _touchBeginPoint.x) > kCancelDistance) {
                _cancelled = true;
                restoreOrigin();
            }
        }
    }
    if (preMovedHook) preMovedHook(touch, event);
    if (touchMovedHook) touchMovedHook(touch, event);
}

void MySprite::onTouchEnded(Touch* touch, Event* event)
{
    if (!_cancelled) {
        restoreOrigin();
        if (isInTouchArea(touch)) scheduleOnce([this](float dt) { activate(dt); }, kClickDelay, kActivateKey);
    }
    if (touchEndedHook) touchEndedHook(touch, event);
    if (postEndedHook) postEndedHook(touch, event);
}

void MySprite::onTouchCancelled(Touch* touch, Event* event)
{
    // No click; the feedback is undone. Owners see the end of the touch.
    if (!_cancelled) {
        _cancelled = true;
        restoreOrigin();
    }
    if (touchEndedHook) touchEndedHook(touch, event);
    if (postEndedHook) postEndedHook(touch, event);
}

void MySprite::restoreOrigin()
{
    switch (_clickEffect) {
    case Gray: setColor(Color3B(255, 255, 255)); break;
    case Shrink:
    case Grow: {
        stopAllActions();
        if (!_scaleSaved) _savedScale = getScale();
        Action* back = ScaleTo::create(kPressSeconds, _savedScale);
        back->setTag(kRestoreActionTag);
        runAction(back);
        break;
    }
    default: break;
    }
}

void MySprite::setScaleAtRest(float scale)
{
    stopAllActions();
    _savedScale = scale;
    setScale(scale);
}

void MySprite::activate(float)
{
    // The release's scale-back may still be running; it ends here, at the
    // resting scale, so a scale the callback sets (a list's highlight) stands.
    if (getActionByTag(kRestoreActionTag)) {
        stopActionByTag(kRestoreActionTag);
        setScale(_savedScale);
    }
    if (_enabled && _callback) _callback(this);
}
