#pragma once
// The tappable picture nearly every button, tool icon and list cell is made
// of: a sprite with its own one-by-one touch listener, a press feedback
// (gray, shrink or grow), a click fired 0.05 s after a release inside, and raw
// touch hooks through which owners build drags on top of it. It plays no
// sound: callers play the click sound in their callbacks.
//
// Touch rules: it claims a touch only inside its touch area (centred on its
// content) while enabled and with a click callback. Leaving the area cancels
// the click for good; with swallowing off, a move of more than 8 points on
// either axis (local coordinates) from where the touch began cancels it too,
// so a list can scroll under a finger that started on a cell. The moved and
// ended hooks run for every claimed touch, cancelled or not.
//
// A touch the system takes away (a call comes in) is treated as a cancelled
// touch that ended: the feedback is undone, no click fires, and the ended
// hooks run so drags built on the hooks can drop what they carry.
//
// Lifecycle: the listener exists only while the sprite is on stage; callback,
// hooks and flags survive leaving and re-entering it.
#include "engine/nodes/Sprite.h"
#include <functional>

namespace eng {
class Event;
class EventListenerTouchOneByOne;
class Touch;
} // namespace eng

enum EClickEffect {
    None = 0,
    Gray = 1,
    Shrink = 2,
    Grow = 3,
};

class MySprite : public eng::Sprite {
public:
    using ClickCallback = std::function<void(eng::Ref*)>;
    using TouchHook = std::function<void(eng::Touch*, eng::Event*)>;

    // A sprite of the image file `file` (empty sprite when missing) that fires `callback`. Autoreleased.
    static MySprite* create(const char* file, ClickCallback callback, EClickEffect effect);
    // The same from a frame of the sprite-frame cache. Autoreleased.
    static MySprite* createWithSpriteFrameName(const char* frameName, ClickCallback callback, EClickEffect effect);
    ~MySprite() override;

    using eng::Sprite::init;
    // Loads the picture (a missing one leaves an empty sprite); touch area = content size, swallowing on.
    virtual bool init(const char* file);
    // The same with a sprite-frame name.
    bool initFrameName(const char* frameName);
    // Centres the anchor, stores the callback and enables the sprite.
    bool initWithCallback(ClickCallback callback);

    virtual EClickEffect getClickEffect() const { return _clickEffect; }
    virtual void setClickEffect(EClickEffect effect) { _clickEffect = effect; }
    // Size (design points, local) of the claiming rectangle, centred on the content.
    virtual eng::Size getTouchAreaSize() const { return _touchAreaSize; }
    virtual void setTouchAreaSize(const eng::Size& size) { _touchAreaSize = size; }
    // A free flag for the owner; the sprite never reads it.
    virtual bool getHandle() const { return _handle; }
    virtual void setHandle(bool handle) { _handle = handle; }

    // Replaces the click callback (called with the sprite as sender).
    void setCallback(ClickCallback callback) { _callback = std::move(callback); }
    // Withhold claimed touches from listeners below; applied at once when on stage.
    void setIsSwallowTouch(bool swallow);
    bool getIsSwallowTouch() const { return _swallow; }
    // A disabled sprite claims no touch and fires no pending click.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // Hiding disables, showing enables (even after an explicit disable).
    void setVisible(bool visible) override;
    // Undoes the press feedback; Shrink and Grow stop every action on the sprite first.
    void restoreOrigin();
    // Sets the scale now and makes it the one a press's feedback goes back to,
    // so an owner's scale (a list's highlight) outlives a press under way.
    void setScaleAtRest(float scale);
    // Fires the click if still enabled (run by a one-shot timer 0.05 s after release).
    void activate(float delta);

    void onEnter() override;
    void onExit() override;

    TouchHook touchBeganHook;
    TouchHook touchMovedHook;
    TouchHook touchEndedHook;
    TouchHook preMovedHook;
    TouchHook postEndedHook;

protected:
    MySprite() = default;
    // The second step of both create()s: the click callback and effect (never fails).
    bool initClick(ClickCallback callback, EClickEffect effect);
    void initListener();
    bool isInTouchArea(eng::Touch* touch) const;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    void onTouchCancelled(eng::Touch* touch, eng::Event* event);

    EClickEffect _clickEffect = None;
    eng::Size _touchAreaSize;
    bool _handle = false;
    bool _enabled = false;
    bool _cancelled = false;
    float _savedScale = 1.0f;
    bool _scaleSaved = false; // no press yet: restoring keeps the current scale
    eng::Vec2 _touchBeginPoint;
    bool _swallow = true;
    ClickCallback _callback;
    eng::EventListenerTouchOneByOne* _listener = nullptr;
};
