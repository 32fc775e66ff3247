#pragma once
// The button of the score view, the promotion pop-up and the exit dialog: a
// plain node wrapping one engine control button whose normal and highlighted
// display nodes are two pictures (optionally each with a title picture
// centred on it). The control owns the touch handling (highlight, press zoom,
// inside test); the widget runs its end-touch callback on touch-up-inside,
// and only while the widget itself is visible.
//
// The widget's content size is the normal picture's; the control sits at the
// widget's origin with its centred anchor, so the visible button is centred
// on the widget's position. Leaving the stage resets the control's highlight
// and scale, so a button held down when its scene went away comes back
// unzoomed. The widget plays no sound of its own.
#include "engine/actions/ActionInstant.h"
#include "engine/nodes/Node.h"

namespace eng {
class ControlButton;
class Sprite;
} // namespace eng

class vaqUIButton : public eng::Node {
public:
    // Four picture names (frame or file); a null `pressed` uses `normal` for both
    // states; titles may be null. Autoreleased.
    static vaqUIButton* create(const char* normal, const char* pressed = nullptr, const char* normalTitle = nullptr,
                               const char* pressedTitle = nullptr);
    ~vaqUIButton() override;
    using eng::Node::init;
    bool init(const char* normal, const char* pressed, const char* normalTitle, const char* pressedTitle);

    // Run (target: the widget) on touch-up-inside; retained (null clears; the same one again does nothing).
    virtual eng::CallFunc* getEndTouchCallback() const { return _endTouchCallback.get(); }
    virtual void setEndTouchCallback(eng::CallFunc* callback);
    // Switches the control's press zoom (on by default).
    void setZoomOnTouchDown(bool on);
    // The wrapped control (owned by the widget as its only child).
    eng::ControlButton* getControl() const { return _control; }
    // The display nodes of the normal and highlighted states (owned by the control).
    eng::Sprite* getNormalPicture() const { return _normal; }
    eng::Sprite* getPressedPicture() const { return _pressed; }

    void onExit() override;

protected:
    vaqUIButton() = default;
    void onTouchUpInside();

    eng::RefPtr<eng::CallFunc> _endTouchCallback;
    eng::Sprite* _normal = nullptr;
    eng::Sprite* _pressed = nullptr;
    eng::Sprite* _normalTitle = nullptr;
    eng::Sprite* _pressedTitle = nullptr;
    eng::ControlButton* _control = nullptr;
};
