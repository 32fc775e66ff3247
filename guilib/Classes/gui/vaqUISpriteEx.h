#pragma once
// A sprite that is its own button, for the pop-up windows, the rate prompt
// and the promotion button: it claims a touch that lands on its picture,
// may swap to a pressed picture and grow while pressed, and runs its
// end-touch callback when a tap is released on it.
//
// Touch rules: nothing is claimed unless the widget and every ancestor are
// visible; a claimed touch is swallowed. The tap is lost when one move step
// is longer than 30 units of the widget's own space (a fling, not a slow
// drag) or when the finger leaves the picture, even if it comes back.
// The press grows the sprite to baseScale + 0.2 over 0.1 s and the release
// brings it back to baseScale; baseScale is whatever setScale() last gave.
// A touch the system takes away releases the press without firing.
//
// Callbacks are call-actions, retained while set; they run with the widget
// as their target. The widget plays no sound of its own.
#include "engine/actions/ActionInstant.h"
#include "engine/nodes/Sprite.h"
#include <string>

namespace eng {
class Event;
class Touch;
} // namespace eng

class vaqUISpriteEx : public eng::Sprite {
public:
    // An empty sprite (no picture), zoomOnTouch off. Autoreleased.
    static vaqUISpriteEx* create();
    // The frame vaq_GetSpriteFrame finds for `name`, as the normal picture; zoomOnTouch on. Autoreleased.
    static vaqUISpriteEx* create(const std::string& name);
    ~vaqUISpriteEx() override;

    // Touch handlers (the widget's listener calls them; derived widgets may refine them).
    virtual bool TouchBegin(eng::Touch* touch, eng::Event* event);
    virtual void TouchMoved(eng::Touch* touch, eng::Event* event);
    virtual void TouchEnded(eng::Touch* touch, eng::Event* event);
    // Run when a touch is claimed; retained (null clears; setting the same one again does nothing).
    virtual eng::CallFunc* getBeginTouchCallback() const { return _beginTouchCallback.get(); }
    virtual void setBeginTouchCallback(eng::CallFunc* callback);
    // Run when a tap is released on the widget; retained like the begin callback.
    virtual eng::CallFunc* getEndTouchCallback() const { return _endTouchCallback.get(); }
    virtual void setEndTouchCallback(eng::CallFunc* callback);

    // Shows the frame found for `name` now and remembers it as the normal picture.
    void setNormalSpriteFrame(const std::string& name);
    // The picture shown while pressed; empty keeps the picture on a press.
    void setDownSpriteFrame(const std::string& name) { _downFrameName = name; }
    const std::string& getNormalFrameName() const { return _normalFrameName; }
    const std::string& getDownFrameName() const { return _downFrameName; }
    // Scale and resting scale of the press animation together.
    using eng::Sprite::setScale;
    void setScale(float scale) override;
    float getBaseScale() const { return _baseScale; }

    void onEnter() override;
    void onExit() override;

    // Grow while pressed; create(name) switches it on.
    bool zoomOnTouch = false;

protected:
    vaqUISpriteEx() = default;
    // The system took the touch away: the press look goes, nothing fires.
    void TouchCancelled(eng::Touch* touch, eng::Event* event);
    bool isOnPicture(const eng::Vec2& local) const;
    bool isVisibleUpToRoot() const;
    void zoomTo(float scale);
    void releasePress();

    eng::RefPtr<eng::CallFunc> _beginTouchCallback;
    eng::RefPtr<eng::CallFunc> _endTouchCallback;
    std::string _normalFrameName;
    std::string _downFrameName;
    float _baseScale = 1.0f;
    bool _pressedShown = false;
    bool _touchInside = false;
    bool _moved = false;
};
