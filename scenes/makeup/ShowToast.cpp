/*
 * Shows a passing message as two sibling nodes, a coloured strip and a label drawn over it. Both
 * run the same kind of action side by side and end by removing themselves through removeToast, so
 * the caller keeps nothing and has nothing to clean up.
 */
#include "scenes/makeup/ShowToast.h"
#include "engine/actions/Action.h"
#include "engine/base/Types.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Node.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"

using namespace eng;

namespace {

// Fades to `opacity` and out again while sliding down and back, then removes the node.
FiniteTimeAction* toastAction(float d, uint8_t opacity)
{
    // Both branches last d seconds. With d = 5 the fade takes 1 + 2 + 2 seconds and the slide 1 +
    // 3 + 1, so the removal, last in the fade branch, comes as the slide ends.
    auto* fade = Sequence::create(FadeTo::create(d / 5, opacity), DelayTime::create(2 * d / 5), FadeOut::create(2 * d / 5),
                                  CallFuncN::create([](Node* n) { ShowToast::removeToast(n); }));
    auto* slide = Sequence::create(EaseSineIn::create(MoveBy::create(d / 5, Vec2(0, -60))), DelayTime::create(3 * d / 5),
                                   EaseSineOut::create(MoveBy::create(d / 5, Vec2(0, 60))));
    return Spawn::create(fade, slide);
}

} // namespace

void ShowToast::ShowText(Node* parent, const std::string& text, float duration, bool ok)
{
    if (!parent) return;
    const Size w = Director::getInstance()->getWinSize();
    Label* label = Label::createWithSystemFont(text, "Arial", 30);
    label->setTextColor(Color4B(255, 255, 255, 255));
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    const float labelHeight = label->getContentSize().height;

    const Color4B colour = ok ? Color4B(0, 0, 0, 128) : Color4B(255, 0, 0, 255);
    LayerColor* strip = LayerColor::create(colour, w.width, labelHeight + 60);
    strip->setIgnoreAnchorPointForPosition(false);
    strip->setAnchorPoint(Vec2(0.5f, 0.5f));
    parent->addChild(strip);
    parent->addChild(label);
    // A 36 point label gives a 96 point strip centred 36 above the top edge; after the 60 point
    // slide its lower 72 points show, and the label's 15 point drop puts the text near their
    // middle.
    strip->setPosition(Vec2(w.width / 2, w.height + labelHeight));
    label->setPosition(strip->getPosition() - Vec2(0, 15));

    strip->setOpacity(0);
    label->setOpacity(0);
    // The strip fades in to its own alpha: the good-news strip stays half transparent.
    strip->runAction(toastAction(duration, colour.a));
    label->runAction(toastAction(duration, 255));
}

void ShowToast::removeToast(Node* node)
{
    if (node) node->removeFromParentAndCleanup(true);
}
