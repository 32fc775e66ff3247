/*
 * Shows and removes a dimming pop-up by animating its background, while the colour layer itself
 * stays still behind it. show() detaches the dialog, starts the pop-in on the background and then
 * adds the dialog to its parent; hide() runs the way out, whose last step calls onHideActionEnd()
 * to detach it. Either animation first stops what the background is running, so a hide cut short
 * by an animated show never reaches its removal step. The touch listener is made in onEnter() and
 * dropped in onExit(), so a dialog off stage claims nothing.
 */
#include "gui/vaqUIDialog.h"
#include "scene/vaqNodeUtils.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Director.h"
#include "engine/events/EventListener.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/base/Log.h"

using namespace eng;

namespace {
constexpr float kPopSeconds = 0.15f, kSettleSeconds = 0.1f, kHideSeconds = 0.2f;
// Subtracted from bgScale, not factors: at bgScale 2 the pop-in starts from 1.95 and the hide ends
// at 1.9.
constexpr float kShowStartShrink = 0.05f, kHideShrink = 0.1f;
} // namespace

vaqUIDialog* vaqUIDialog::create(const std::string& file, const Color4B& colour)
{
    return eng::twoPhaseCreate(new vaqUIDialog(), &vaqUIDialog::initWithBackground, file, colour);
}

vaqUIDialog::~vaqUIDialog() = default; // the RefPtrs release both custom actions

bool vaqUIDialog::initWithBackground(const std::string& file, const Color4B& colour)
{
    if (!initWithColor(colour)) return false;
    _backgroundColour = colour;
    // Either way there is a background object, so show() and hide() have something to animate even
    // without a picture.
    _background = file.empty() ? Scale9Sprite::create() : vaq_CreateScale9Sprite(file, Size(0, 0));
    vaq_ToNodeCenter(_background, nullptr);
    addChild(_background);
    return true;
}

void vaqUIDialog::setBackgroundSize(float width, float height)
{
    if (_background) _background->setPreferredSize(Size(width, height));
}

void vaqUIDialog::setShowAct(FiniteTimeAction* action)
{
    if (_showAct.get() != action) _showAct = action;
}

void vaqUIDialog::setHideAct(FiniteTimeAction* action)
{
    if (_hideAct.get() != action) _hideAct = action;
}

// With a background, x and y are in the dialog's own space and the dimming layer does not move
// with it.
void vaqUIDialog::setPosition(float x, float y)
{
    if (_background) _background->setPosition(Vec2(x, y));
    else LayerColor::setPosition(Vec2(x, y));
}

void vaqUIDialog::show(Node* parent)
{
    RefPtr<vaqUIDialog> keep(this); // its parent may hold the only reference
    initWithColor(_backgroundColour); // covers the window again
    removeFromParentAndCleanup(false);
    _parentNode = parent;

    // With the default fields the background goes from 0.95 up to 1.05 in 0.15 s and settles at
    // 1.0 in another 0.1 s. A custom action is cloned, so the stored one stays unused and can
    // serve the next show.
    FiniteTimeAction* animation = nullptr;
    if (animated && !_showAct && _background)
        animation = Sequence::create(ScaleTo::create(kPopSeconds, bgScale + popOvershoot),
                                     ScaleTo::create(kSettleSeconds, bgScale), nullptr);
    else if (_showAct)
        animation = _showAct->clone();

    if (!parent) parent = Director::getInstance()->getRunningScene();
    if (!parent) {
        log("vaqUIDialog: show() without a parent and no running scene — show it once a scene runs");
        return;
    }
    if (animation && _background) {
        // A hide still running would remove the dialog when it ends.
        _background->stopAllActions();
        // Set before the dialog joins the parent, so the background is not drawn at its resting
        // scale before it pops in.
        _background->setScale(bgScale - kShowStartShrink);
        _background->runAction(animation);
    }
    parent->addChild(this, zOrder);
}

void vaqUIDialog::hide()
{
    // The removal is the last step of the sequence, so it waits for the built-in or custom
    // animation to finish. Whenever animated is set, one of the two branches supplies an action.
    FiniteTimeAction* animation = nullptr;
    CallFunc* end = CallFunc::create([this] { onHideActionEnd(); });
    if (animated && !_hideAct)
        animation = Sequence::create(ScaleTo::create(kHideSeconds, bgScale - kHideShrink), end, nullptr);
    else if (_hideAct)
        animation = Sequence::create(_hideAct->clone(), end, nullptr);

    if (animated && _background) {
        _background->stopAllActions();
        _background->runAction(animation);
    } else {
        // Removal may drop the last reference; this one keeps the dialog alive until hide()
        // returns.
        RefPtr<vaqUIDialog> keep(this);
        removeFromParentAndCleanup(cleanupOnHide);
    }
}

void vaqUIDialog::onHideActionEnd()
{
    // Called from the background's own action: the dialog (and the background
    // with it) must outlive the step that is running now.
    retain();
    // Gives back the reference taken above only when the autorelease pool is drained, after the
    // running action step has returned.
    autorelease();
    removeFromParentAndCleanup(cleanupOnHide);
}

void vaqUIDialog::onEnter()
{
    LayerColor::onEnter();
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void vaqUIDialog::onExit()
{
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    LayerColor::onExit();
}

// A hidden dialog that is still on stage refuses the touch, which leaves it to the nodes below.
bool vaqUIDialog::onTouchBegan(Touch*, Event*) { return isVisible(); }

void vaqUIDialog::onTouchMoved(Touch*, Event*) {}

void vaqUIDialog::onTouchEnded(Touch*, Event*)
{
    if (hideOnTouch) hide();
}
