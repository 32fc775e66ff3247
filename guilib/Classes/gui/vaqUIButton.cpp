/*
 * Builds a push button from up to four pictures and runs one stored action when a touch is
 * released inside it. init() puts the pictures into a child ControlButton, which tracks the touch
 * and reports the release to onTouchUpInside(); that runs whatever action setEndTouchCallback()
 * last stored. Leaving the stage puts the control back to its unpressed look.
 */
#include "gui/vaqUIButton.h"
#include "scene/vaqNodeUtils.h"
#include "engine/ui/Control.h"
#include "engine/ui/ControlButton.h"
#include "engine/base/Log.h"

using namespace eng;

vaqUIButton* vaqUIButton::create(const char* normal, const char* pressed, const char* normalTitle,
                                 const char* pressedTitle)
{
    return eng::twoPhaseCreate(new vaqUIButton(),
                               [&](vaqUIButton* b) { return b->init(normal, pressed, normalTitle, pressedTitle); });
}

vaqUIButton::~vaqUIButton() = default; // the RefPtr releases the callback

bool vaqUIButton::init(const char* normal, const char* pressed, const char* normalTitle, const char* pressedTitle)
{
    if (!Node::init()) return false;
    if (!normal) {
        // Callers always name a normal picture (it also serves as the pressed one);
        // without it the button is an empty picture that claims nothing.
        log("%s function:%s line:%d", "guilib/Classes/gui/vaqUIButton", "init", __LINE__);
        log("vaqUIButton: no normal picture given — pass a frame or file name as the first argument");
    }
    _normal = vaq_CreateSprite(normal ? normal : "");
    // A second sprite is made even when the normal picture is reused, so each state has its own
    // node to carry its own title.
    _pressed = vaq_CreateSprite(pressed ? pressed : (normal ? normal : ""));
    if (normalTitle) {
        _normalTitle = vaq_CreateSprite(normalTitle);
        vaq_ToNodeCenter(_normalTitle, _normal);
        _normal->addChild(_normalTitle);
    }
    // There is no fallback to normalTitle: with a null pressedTitle the caption disappears while
    // the button is held.
    if (pressedTitle) {
        _pressedTitle = vaq_CreateSprite(pressedTitle);
        vaq_ToNodeCenter(_pressedTitle, _pressed);
        _pressed->addChild(_pressedTitle);
    }
    _control = ControlButton::create();
    _control->setTitleLabelForState(_normal, Control::State::NORMAL);
    _control->setTitleLabelForState(_pressed, Control::State::HIGHLIGHTED);
    // The node's size comes from the normal picture alone; a larger pressed one does not change
    // it.
    setContentSize(_normal->getContentSize());
    _control->addTargetWithActionForControlEvents(
        this, [this](Ref*, Control::EventType) { onTouchUpInside(); }, Control::EventType::TOUCH_UP_INSIDE);
    addChild(_control);
    return true;
}

void vaqUIButton::setEndTouchCallback(CallFunc* callback)
{
    if (_endTouchCallback.get() != callback) _endTouchCallback = callback;
}

// Needs the control that init() creates, so call it only on a button that create() returned.
void vaqUIButton::setZoomOnTouchDown(bool on) { _control->setZoomOnTouchDown(on); }

void vaqUIButton::onTouchUpInside()
{
    // Tests this node's own visible flag, so a hidden parent does not stop the click here.
    if (!isVisible()) return;
    if (_endTouchCallback) {
        RefPtr<vaqUIButton> keep(this); // the callback may close the window holding us
        // The target is set at each click, so an action shared by several buttons gets the one
        // just tapped.
        _endTouchCallback->setTarget(this);
        _endTouchCallback->execute();
    }
}

void vaqUIButton::onExit()
{
    Node::onExit();
    // A press cut short by leaving the stage would otherwise still look held or zoomed on
    // re-entry.
    _control->setHighlighted(false);
    _control->setScale(1.0f);
}
