// The touch sprite: claiming, the click 0.05 s after release, the 8-point
// cancel of non-swallowing sprites, press feedback, the raw hooks and the
// system cancel.
#include "gui/MySprite.h"
#include "guilib/Classes/gui/GuiTestSupport.h"
#include "support/HeadlessTest.h"
#include "support/ParamName.h"
#include <ostream>
#include <string>
#include "engine/actions/ActionInterval.h"
#include "engine/nodes/Scene.h"

using namespace eng;

namespace {

// Each test presses one sprite at a known place and then steps frames by hand, because the click,
// the press feedback and its restore all run over time. Hooks write words into `log` and the
// callback counts into `clicks`, so a test can check the order of events apart from whether a
// click came.
class MySpriteTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        // A 100 × 100 white picture so the sprite has a real size.
        guitest::solidTexture("test/square.png", 100, 100, Color4B(255, 255, 255, 255));
        scene = Scene::create();
        runScene(scene);
    }
    // A sprite centred at (300, 300), covering 250..350 on both axes. Its hooks
    // append to `log` so tests can read their order.
    MySprite* add(EClickEffect effect = None, bool withCallback = true)
    {
        // A null callback is a case of its own here: the sprite then claims no touch, so none of
        // the hooks set below run either.
        auto* s = MySprite::create("test/square.png", withCallback ? MySprite::ClickCallback([this](Ref*) { ++clicks; }) : nullptr, effect);
        s->setPosition(Vec2(300, 300));
        s->touchBeganHook = [this](Touch*, Event*) { log += "began "; };
        s->preMovedHook = [this](Touch*, Event*) { log += "pre "; };
        s->touchMovedHook = [this](Touch*, Event*) { log += "moved "; };
        s->touchEndedHook = [this](Touch*, Event*) { log += "ended "; };
        s->postEndedHook = [this](Touch*, Event*) { log += "post "; };
        scene->addChild(s);
        return s;
    }
    // A swallowing catcher below everything: did the touch get through?
    void addCatcher() { below.install(); }
    Scene* scene = nullptr;
    int clicks = 0;
    // Must be destroyed with the fixture: its destructor unregisters the fixed-priority listener,
    // which removing the scene would not do.
    guitest::Catcher below;
    // A reference to the live counter, so it must follow `below`. It stays 0 until addCatcher()
    // installs the listener.
    const int& caught = below.caught;
    std::string log;
};

// The 0.05 s delay has to fall between the second and the fourth frame after the release. The
// release point differs from the last move, yet the log holds a single "pre moved": letting go
// does not report a move of its own.
TEST_F(MySpriteTest, ClickFiresFiftyMillisecondsAfterReleaseInsideAndHooksRunInOrder)
{
    add();
    touchDown(300, 300);
    step();
    touchMove(305, 305);
    touchUp(310, 290);
    EXPECT_EQ(clicks, 0) << "not at once";
    step(2);
    EXPECT_EQ(clicks, 0);
    step(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(log, "began pre moved ended post ");
}

// The release alone does not settle the click: the enabled state still counts while the delay
// runs. Waiting 0.2 s goes well past the 0.05 s, so a click that was merely late would show up.
TEST_F(MySpriteTest, DisablingBeforeTheDelayedClickStopsIt)
{
    auto* s = add();
    tap(300, 300); // released one frame ago: the click is still pending
    s->setEnabled(false);
    advance(0.2);
    EXPECT_EQ(clicks, 0);
}

// The catcher's count tells a claimed touch from a passed one. It goes to 1 for the sprite without
// a callback and to 2 for the disabled one, then stays at 2 once the shown sprite takes the tap.
TEST_F(MySpriteTest, NoCallbackOrDisabledOrHiddenClaimsNothing)
{
    addCatcher();
    auto* noCallback = add(None, false);
    tap(300, 300);
    EXPECT_EQ(log, "") << "no hook of a sprite without a callback runs";
    EXPECT_EQ(caught, 1) << "the touch passes to what lies below";
    // The next sprite sits at the same spot, so this one has to go first to leave a single
    // candidate for the touch.
    noCallback->removeFromParent();

    auto* s = add();
    s->setEnabled(false);
    tap(300, 300);
    EXPECT_EQ(caught, 2);
    s->setVisible(false);
    EXPECT_FALSE(s->isEnabled());
    s->setVisible(true); // showing enables, even after a disable
    EXPECT_TRUE(s->isEnabled());
    tap(300, 300);
    advance(0.1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(caught, 2) << "a claimed touch is swallowed";
}

// One drag from the press point (300, 300): the swallow flag, the offset moved, and whether a
// click is expected at the end.
struct MoveCase {
    bool swallow;
    float dx, dy;
    bool clicks;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it in failure messages in
// place of a raw byte dump.
void PrintTo(const MoveCase& c, std::ostream* os)
{
    *os << (c.swallow ? "swallowing" : "not swallowing") << ", moved by (" << c.dx << ", " << c.dy << "), "
        << (c.clicks ? "clicks" : "no click");
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// offsets such as -8 go through numberName. The expected result is left out, so two cases must
// differ in flag or offset.
std::string moveName(const ::testing::TestParamInfo<MoveCase>& i)
{
    return std::string(i.param.swallow ? "Swallowing" : "NotSwallowing") + "By" + testsupport::numberName(i.param.dx) + "x" +
           testsupport::numberName(i.param.dy);
}

class MySpriteMoveTest : public MySpriteTest, public ::testing::WithParamInterface<MoveCase> {};

// The limit holds for each axis, not for the distance: (-8, 8) is about 11.3 points away and still
// clicks, while (9, 0) cancels. A swallowing sprite has no such limit and clicks as long as the
// touch stays inside, as at x = 300 - 49 = 251 with the edge at 250.
TEST_P(MySpriteMoveTest, EightPointsStillClickNineCancelWhenNotSwallowing)
{
    const MoveCase c = GetParam();
    auto* s = add(Gray);
    s->setIsSwallowTouch(c.swallow);
    touchDown(300, 300);
    step();
    touchMove(300 + c.dx, 300 + c.dy);
    // A cancel restores the feedback at once; otherwise it stays until release.
    EXPECT_EQ(s->getColor(), c.clicks ? Color3B(166, 166, 166) : Color3B::WHITE);
    step();
    touchUp(300 + c.dx, 300 + c.dy);
    advance(0.2);
    EXPECT_EQ(clicks, c.clicks ? 1 : 0);
    EXPECT_EQ(log, "began pre moved ended post ") << "the hooks run either way";
    EXPECT_EQ(s->getColor(), Color3B::WHITE);
}

INSTANTIATE_TEST_SUITE_P(Moves, MySpriteMoveTest,
                         ::testing::Values(MoveCase{false, 8, 0, true}, MoveCase{false, -8, 8, true},
                                           MoveCase{false, 9, 0, false}, MoveCase{false, 0, 9, false},
                                           MoveCase{false, -9, 0, false}, MoveCase{true, 40, 40, true},
                                           MoveCase{true, -49, 0, true}),
                         moveName);

// A cancelled touch stays cancelled even if it returns, but the next press starts afresh and grows
// the sprite again. The second release lands outside with no move before it, so the end position
// must be checked on release as well.
TEST_F(MySpriteTest, LeavingTheAreaCancelsForGoodAndAFlickOutsideDoesNotClick)
{
    auto* s = add(Grow);
    touchDown(300, 300);
    step();
    touchMove(400, 300); // out
    touchMove(300, 300); // back in: no re-arm
    touchUp(300, 300);
    advance(0.2);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(log, "began pre moved pre moved ended post ");

    touchDown(300, 300);
    advance(0.1);
    EXPECT_FLOAT_EQ(s->getScale(), 1.05f);
    touchUp(500, 500); // released outside without a move event
    advance(0.2);
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(s->getScale(), 1.0f) << "feedback restored";
}

// The effect scales relative to the resting scale: 2.0 × 0.95 = 1.9. Gray applies and restores its
// colour at once, while the scale needs time to run each way.
TEST_F(MySpriteTest, PressFeedbackAndItsRestore)
{
    auto* gray = add(Gray);
    touchDown(300, 300);
    step();
    EXPECT_EQ(gray->getColor(), Color3B(166, 166, 166));
    touchUp(300, 300);
    EXPECT_EQ(gray->getColor(), Color3B::WHITE);
    gray->removeFromParent();

    auto* shrink = add(Shrink);
    shrink->setScale(2.0f);
    touchDown(300, 300);
    advance(0.1);
    EXPECT_FLOAT_EQ(shrink->getScale(), 1.9f);
    touchUp(300, 300);
    advance(0.1);
    EXPECT_FLOAT_EQ(shrink->getScale(), 2.0f);
}

// Each press begins before the sprite is back at rest. If a press took the current scale as its
// resting one, the error would build up, towards 0.95^4 ≈ 0.81 after four taps.
TEST_F(MySpriteTest, FastRepeatedTapsComeBackToTheRestingScale)
{
    auto* s = add(Shrink);
    for (int i = 0; i < 4; ++i) {
        touchDown(300, 300);
        advance(0.1);
        touchUp(300, 300);
        step(); // the next press comes while the scale-back runs
    }
    advance(0.2);
    EXPECT_FLOAT_EQ(s->getScale(), 1.0f);
}

// The click comes 0.05 s after release, when the scale-back may still be running, so that action
// must not overwrite 1.3 afterwards. The callback keeps a plain pointer to its own sprite, which
// cannot outlive it there.
TEST_F(MySpriteTest, AScaleTheClickSetsStandsAfterTheRelease)
{
    // A list marks its chosen item by scale from the item's own click.
    for (EClickEffect effect : {Shrink, Grow}) {
        MySprite* s = add(effect);
        s->setCallback([s](Ref*) { s->setScale(1.3f); });
        tap(300, 300);
        advance(0.5);
        EXPECT_EQ(s->getScale(), 1.3f) << effect;
        s->removeFromParent();
    }
}

// The endless rotation would never finish by itself, so a count of 1 and then 0 proves that it was
// stopped and that only the short scale action ran.
TEST_F(MySpriteTest, RestoreOriginStopsTheOwnersOwnActions)
{
    auto* s = add(Shrink);
    s->setScale(0.8f); // never pressed: restoring keeps the scale it has
    s->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
    s->restoreOrigin();
    EXPECT_EQ(s->getNumberOfRunningActions(), 1u) << "only the scale back remains";
    advance(0.1);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(s->getScale(), 0.8f);
}

// The system takes the touch away (no ended event): the press feedback must
// not stay applied, and no click fires.
TEST_F(MySpriteTest, SystemCancelRestoresTheFeedbackAndNeverClicks)
{
    for (EClickEffect effect : {Gray, Shrink}) {
        auto* s = add(effect);
        touchDown(300, 300);
        advance(0.1);
        touchCancel(300, 300);
        advance(0.2);
        EXPECT_EQ(s->getColor(), Color3B::WHITE) << effect;
        EXPECT_FLOAT_EQ(s->getScale(), 1.0f) << effect;
        EXPECT_EQ(clicks, 0) << effect;
        EXPECT_EQ(log, "began ended post ") << "drags built on the hooks see the end";
        s->removeFromParent();
        // The log belongs to the fixture and would carry the first effect's words into the second
        // round.
        log.clear();
    }
}

// Removal without cleanup followed by a new add is how a node moves between parents. The touch
// listener is made anew on entering, so it has to pick up the stored swallow flag again.
TEST_F(MySpriteTest, ReenteringTheStageKeepsCallbackHooksAndFlags)
{
    auto* s = add();
    s->setIsSwallowTouch(false);
    // The scene's reference goes with the removal, so this one keeps the sprite alive until it is
    // added back.
    s->retain();
    s->removeFromParentAndCleanup(false);
    scene->addChild(s);
    s->release();
    EXPECT_FALSE(s->getIsSwallowTouch());
    addCatcher();
    tap(300, 300);
    advance(0.1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(log, "began ended post ");
    EXPECT_EQ(caught, 1) << "the new listener does not swallow either";
}

// The hook removes the sprite while its own touch is still being handled, so the code after the
// hook must cope with having no parent. This hook replaces the logging one, which is why "ended"
// is missing from the log.
TEST_F(MySpriteTest, AnEndedHookMayTakeTheSpriteAway)
{
    auto* s = add();
    s->touchEndedHook = [s](Touch*, Event*) { s->removeFromParent(); }; // a drag dropping its icon
    tap(300, 300);
    advance(0.1);
    EXPECT_EQ(log, "began post ") << "the second hook still runs";
    EXPECT_EQ(clicks, 0) << "a sprite taken away fires no pending click";
}

TEST_F(MySpriteTest, TouchAreaIsCentredOnTheContent)
{
    auto* s = add();
    s->setTouchAreaSize(Size(20, 20)); // 290..310
    // Both edges count as inside: 290 and 310 hit, 289 and 311 miss. (260, 260) lies on the
    // picture but outside the area, so the set size decides and not the content. The first entry
    // names the tuple type that the other braces convert to.
    for (auto [x, y, hit] : {std::tuple{300.f, 300.f, true}, {310.f, 310.f, true}, {290.f, 290.f, true},
                             {311.f, 300.f, false}, {300.f, 289.f, false}, {260.f, 260.f, false}}) {
        log.clear();
        touchDown(x, y);
        touchUp(x, y);
        EXPECT_EQ(log.starts_with("began"), hit) << x << "," << y;
    }
}

// A failed load still yields a usable node, so callers need no null check, but its touch area is
// zero. The tap is one point off the position because edges count as inside, and the exact centre
// could still match.
TEST_F(MySpriteTest, MissingPictureMakesAnEmptySpriteThatClaimsNothing)
{
    auto* s = MySprite::create("img/not-there.png", [this](Ref*) { ++clicks; }, Shrink);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTouchAreaSize(), Size::ZERO);
    s->setPosition(Vec2(300, 300));
    scene->addChild(s);
    tap(301, 301);
    advance(0.1);
    EXPECT_EQ(clicks, 0);
}

} // namespace
