#pragma once
// The base of every pop-up (score view, promotion pop-up, rate prompt): a
// full-screen colour layer that dims what lies behind it and, while visible,
// claims and swallows every touch, carrying one nine-slice background on
// which the derived dialog places its content.
//
// show() adds the dialog to a parent (the running scene when none is given)
// at zOrder, popping the background in; hide() shrinks the background and
// then removes the dialog, or removes it at once when not animated. A
// removed dialog can be shown again. The dialog's own buttons get their
// taps only because they are drawn above it (touch order = drawing order).
//
// The public fields are the dialog's settings; derived dialogs write them
// after construction.
#include "engine/actions/Action.h"
#include "engine/nodes/Layer.h"
#include <string>

namespace eng {
class Event;
class Scale9Sprite;
class Touch;
} // namespace eng

class vaqUIDialog : public eng::LayerColor {
public:
    // A dialog with the picture `file` as background (none when empty) over `colour`. Autoreleased.
    static vaqUIDialog* create(const std::string& file = "", const eng::Color4B& colour = eng::Color4B(0, 0, 0, 170));
    ~vaqUIDialog() override;

    // Colour layer of `colour` (kept for show()), plus the nine-slice background of
    // `file` (empty nine-slice when `file` is empty), centred in the window.
    virtual bool initWithBackground(const std::string& file, const eng::Color4B& colour);
    // Stretches the background to width × height design points.
    void setBackgroundSize(float width, float height);
    // The background (owned by the dialog; null before initWithBackground).
    eng::Scale9Sprite* getBackground() const { return _background; }
    // Where the dialog was last shown (not retained; only remembered).
    eng::Node* getParentNode() const { return _parentNode; }

    // Adds the dialog to `parent` (null: the running scene) at zOrder, animating the background in.
    virtual void show(eng::Node* parent);
    // Animates the background out, then removes the dialog (at once when not animated).
    virtual void hide();
    // Optional custom animations (run on the background as copies); retained. The same one again does nothing.
    virtual eng::FiniteTimeAction* getShowAct() const { return _showAct.get(); }
    virtual void setShowAct(eng::FiniteTimeAction* action);
    virtual eng::FiniteTimeAction* getHideAct() const { return _hideAct.get(); }
    virtual void setHideAct(eng::FiniteTimeAction* action);
    // The end of the hide animation: removes the dialog (cleanup when cleanupOnHide).
    virtual void onHideActionEnd();

    // Moves the background when there is one, otherwise the dialog itself.
    using eng::LayerColor::setPosition;
    virtual void setPosition(float x, float y);

    void onEnter() override;
    void onExit() override;
    // Claims every touch while the dialog is visible.
    virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    virtual void onTouchMoved(eng::Touch* touch, eng::Event* event);
    // Hides the dialog when hideOnTouch is set.
    virtual void onTouchEnded(eng::Touch* touch, eng::Event* event);

    bool hideOnTouch = false;     // a tap anywhere hides the dialog
    bool cleanupOnHide = false;   // cleanup flag of the removal after hiding
    bool animated = true;         // use the built-in show and hide animations
    float bgScale = 1.0f;         // the background's resting scale
    int zOrder = 500;             // z-order in the parent
    float popOvershoot = 0.05f;   // how far the background overshoots when popping in

protected:
    vaqUIDialog() = default;

    eng::RefPtr<eng::FiniteTimeAction> _showAct;
    eng::RefPtr<eng::FiniteTimeAction> _hideAct;
    eng::Scale9Sprite* _background = nullptr;
    eng::Node* _parentNode = nullptr;
    eng::Color4B _backgroundColour = eng::Color4B(0, 0, 0, 170);
};
