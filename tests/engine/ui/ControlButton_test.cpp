// The control button: per-state title nodes, the events a touch produces,
// zoom on touch down and what it claims, through the real dispatcher.
#include "engine/ui/UiTestFrames.h"
#include "engine/nodes/Scene.h"
#include "engine/ui/Control.h"
#include "engine/ui/ControlButton.h"
#include "support/HeadlessTest.h"
#include "engine/nodes/Sprite.h"

using namespace eng;
using testsupport::HeadlessTest;
using testsupport::Pixel;
using uitest::addFrame;
using Ev = Control::EventType;

namespace {

// Presses, drags and releases a control button and checks which events its handlers get, which
// state node is drawn and how the scale changes. addButton() joins a red node for rest with a blue
// one for the highlighted state and, if given a vector, records eight kinds of event in it. The
// two pictures differ in width and height, so a single pixel near an edge tells which one is shown
// and how large. Where the scale matters, tests advance by 0.1 s before reading it.
const Pixel kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

class ControlButtonTest : public HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        addFrame("normal.png", 100, 60, uitest::RED);
        addFrame("down.png", 120, 40, uitest::BLUE);
        scene = Scene::create();
    }
    // Normal picture red 100×60, highlighted picture blue 120×40, centred at (360, 640).
    ControlButton* addButton(Node* parent, std::vector<Ev>* events)
    {
        auto* b = ControlButton::create(Sprite::createWithSpriteFrameName("normal.png"), nullptr);
        b->setTitleLabelForState(Sprite::createWithSpriteFrameName("down.png"), Control::State::HIGHLIGHTED);
        b->setPosition(Vec2(360, 640));
        // The event types combine as bits, so one handler can take a whole set. With all eight in
        // the mask, an event that a case does not expect still lands in the vector and fails the
        // comparison.
        const Ev all = Ev::TOUCH_DOWN | Ev::DRAG_INSIDE | Ev::DRAG_OUTSIDE | Ev::DRAG_ENTER | Ev::DRAG_EXIT |
                       Ev::TOUCH_UP_INSIDE | Ev::TOUCH_UP_OUTSIDE | Ev::TOUCH_CANCEL;
        if (events) b->addTargetWithActionForControlEvents(nullptr, [events](Ref*, Ev e) { events->push_back(e); }, all);
        parent->addChild(b);
        return b;
    }
    Scene* scene = nullptr;
};

TEST_F(ControlButtonTest, TouchUpInsideOnlyWhenReleasedInsideAfterATouchDownInside)
{
    struct Case {
        const char* name;
        Vec2 down;
        std::vector<Vec2> moves;
        Vec2 up;
        std::vector<Ev> expected;
    };
    // At 120 × 60 the button covers 300..420 × 610..670. A crossing is reported once, as EXIT or
    // ENTER, and a further move on the same side as OUTSIDE or INSIDE: going to 500 and then 520
    // gives DRAG_EXIT, DRAG_OUTSIDE. The flick shows that a release outside needs no EXIT before
    // it, and a touch that starts at y = 720 stays unclaimed even when it slides in.
    const Case cases[] = {
        {"tap", {360, 640}, {}, {360, 640}, {Ev::TOUCH_DOWN, Ev::TOUCH_UP_INSIDE}},
        {"drag inside", {360, 640}, {{380, 650}}, {380, 650}, {Ev::TOUCH_DOWN, Ev::DRAG_INSIDE, Ev::TOUCH_UP_INSIDE}},
        {"drag out", {360, 640}, {{500, 640}, {520, 640}}, {520, 640},
         {Ev::TOUCH_DOWN, Ev::DRAG_EXIT, Ev::DRAG_OUTSIDE, Ev::TOUCH_UP_OUTSIDE}},
        {"out and back", {360, 640}, {{500, 640}, {360, 640}}, {360, 640},
         {Ev::TOUCH_DOWN, Ev::DRAG_EXIT, Ev::DRAG_ENTER, Ev::TOUCH_UP_INSIDE}},
        {"flick out", {360, 640}, {}, {700, 100}, {Ev::TOUCH_DOWN, Ev::TOUCH_UP_OUTSIDE}},
        {"down outside, slide in", {360, 720}, {{360, 640}}, {360, 640}, {}},
    };
    std::vector<Ev> events;
    addButton(scene, &events);
    runScene(scene);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        touchDown(c.down.x, c.down.y);
        step();
        for (Vec2 m : c.moves) {
            touchMove(m.x, m.y);
            step();
        }
        touchUp(c.up.x, c.up.y);
        step();
        EXPECT_EQ(events, c.expected);
    }
}

TEST_F(ControlButtonTest, HandlersHearOnlyTheEventsOfTheirMaskAndCanBeRemoved)
{
    auto* b = addButton(scene, nullptr);
    int upInside = 0, downOrUp = 0;
    Ref* owner = Node::create();
    b->addTargetWithActionForControlEvents(owner, [&](Ref* sender, Ev) {
        EXPECT_EQ(sender, b);
        ++upInside;
    }, Ev::TOUCH_UP_INSIDE);
    b->addTargetWithActionForControlEvents(nullptr, [&](Ref*, Ev) { ++downOrUp; }, Ev::TOUCH_DOWN | Ev::TOUCH_UP_INSIDE);
    runScene(scene);
    tap(360, 640);
    EXPECT_EQ(upInside, 1);
    // One tap sends TOUCH_DOWN and TOUCH_UP_INSIDE, so the wider mask counts two per tap. It
    // reaches four after the second tap, while the removed handler stays at one.
    EXPECT_EQ(downOrUp, 2);
    b->removeTargetWithActionForControlEvents(owner, Ev::TOUCH_UP_INSIDE);
    tap(360, 640);
    EXPECT_EQ(upInside, 1);
    EXPECT_EQ(downOrUp, 4);
}

TEST_F(ControlButtonTest, StaysHighlightedWhileTheFingerIsInsideAndShowsThatStatesNode)
{
    auto* b = addButton(scene, nullptr);
    runScene(scene);
    EXPECT_EQ(b->getContentSize(), Size(120, 60)) << "the largest state node sets the size";
    EXPECT_EQ(b->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(pixelAt(360, 660), kRed);
    // Keeps the scale at 1, so the pixels below depend on the state's node alone: blue ends at y =
    // 660 and red at y = 670, and 665 tells them apart.
    b->setZoomOnTouchDown(false);

    touchDown(360, 640);
    step();
    EXPECT_TRUE(b->isHighlighted());
    EXPECT_EQ(pixelAt(360, 640), kBlue);
    EXPECT_EQ(pixelAt(360, 665), kBlack) << "the 40-high highlighted picture replaces the 60-high one";
    touchMove(400, 650);
    step();
    EXPECT_TRUE(b->isHighlighted());
    touchMove(360, 800);
    step();
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_EQ(pixelAt(360, 660), kRed);
    touchMove(360, 640);
    step();
    EXPECT_TRUE(b->isHighlighted());
    touchUp(360, 640);
    step();
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_EQ(pixelAt(360, 660), kRed);
}

TEST_F(ControlButtonTest, ZoomsToOnePointOneOnTouchDownAndBackOnRelease)
{
    for (bool zoom : {true, false}) {
        SCOPED_TRACE(zoom ? "default zoom" : "zoom off");
        scene = Scene::create();
        auto* b = addButton(scene, nullptr);
        b->setScale(0.5f);
        if (!zoom) b->setZoomOnTouchDown(false);
        runScene(scene);
        touchDown(360, 640);
        advance(0.1);
        EXPECT_FLOAT_EQ(b->getScale(), zoom ? 0.55f : 0.5f) << "relative to the caller's scale";
        touchMove(360, 900); // dragged out: back to rest
        advance(0.1);
        EXPECT_FLOAT_EQ(b->getScale(), 0.5f);
        // Dragging back in zooms a second time before the release. The final 0.5 shows that
        // repeated zooms do not add up.
        touchMove(360, 640);
        advance(0.1);
        touchUp(360, 640);
        advance(0.1);
        EXPECT_FLOAT_EQ(b->getScale(), 0.5f);
    }
    // At scale 1 the zoomed button covers 110 %: read it back.
    scene = Scene::create();
    addButton(scene, nullptr);
    runScene(scene);
    // x = 423 is outside both pictures at rest: red ends at 410 and the unzoomed blue at 420. Blue
    // there after the press therefore proves both the state and the zoom.
    EXPECT_EQ(pixelAt(360 + 63, 640), kBlack);
    touchDown(360, 640);
    advance(0.1);
    EXPECT_EQ(pixelAt(360 + 63, 640), kBlue); // 120 × 1.1 / 2 = 66
    touchUp(360, 640);
}

TEST_F(ControlButtonTest, SwallowsWhatItClaimsAndHiddenOrDisabledButtonsClaimNothing)
{
    struct Case {
        const char* name;
        std::function<void(ControlButton*, Node*)> setup;
        // Drives both checks: a claimed touch gives events and keeps the sink at 0, an unclaimed
        // one gives none and reaches the sink once.
        bool claims;
    };
    const Case cases[] = {
        {"usable", [](ControlButton*, Node*) {}, true},
        {"disabled", [](ControlButton* b, Node*) { b->setEnabled(false); }, false},
        {"hidden", [](ControlButton* b, Node*) { b->setVisible(false); }, false},
        {"hidden parent", [](ControlButton*, Node* p) { p->setVisible(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene = Scene::create();
        uitest::TouchSink below(scene);
        auto* parent = Node::create();
        scene->addChild(parent);
        std::vector<Ev> events;
        auto* b = addButton(parent, &events);
        c.setup(b, parent);
        runScene(scene);
        tap(360, 640);
        EXPECT_EQ(!events.empty(), c.claims);
        EXPECT_EQ(below.began, c.claims ? 0 : 1);
    }
}

TEST_F(ControlButtonTest, LeavingTheStageMidPressComesBackUnpressed)
{
    auto* holder = Node::create();
    scene->addChild(holder);
    std::vector<Ev> events;
    auto* b = addButton(holder, &events);
    runScene(scene);
    touchDown(360, 640);
    advance(0.1);
    // Stops here if the press did not zoom the button, as the checks after its return would then
    // prove nothing.
    ASSERT_FLOAT_EQ(b->getScale(), 1.1f);
    b->retain();
    holder->removeChild(b, false);
    // No frame runs between leaving and coming back, and the finger is still down. The release
    // that follows belongs to the interrupted press and must not leave the button highlighted or
    // zoomed.
    holder->addChild(b);
    b->release();
    touchUp(360, 640);
    advance(0.1);
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
    // What the interrupted press reported is left open; only the fresh tap has to give the normal
    // pair.
    events.clear();
    tap(360, 640);
    EXPECT_EQ(events, (std::vector<Ev>{Ev::TOUCH_DOWN, Ev::TOUCH_UP_INSIDE}));
}

} // namespace
