// The spa through the real game, played with the finger: tools dragged out of
// their icons over the portrait through the engine's touch dispatch, steps
// changed with the arrows, and what each treatment leaves on the princess.
#include "app/Audio.h"
#include "app/GameData.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "gui/CanvasNode.h"
#include "gui/MySprite.h"
#include "platform/CPlatformDelegate.h"
#include "scene/vaqNodeUtils.h"
#include "scenes/makeup/ShowLayer.h"
#include "scenes/spa/SPALayer.h"
#include "scenes/spa/SPAScene.h"
#include "support/GameTest.h"

using namespace eng;

namespace {

// Plays the spa with simulated touches and checks the scene, the recorded trace and the sounds.
// openSpa comes first: it stores the scene in spa, which the accessors read without a null check,
// and clears the trace so that later counts leave out the opening. press puts the finger on a tool
// icon and returns a Finger, which drags and lifts it; foamSpots, rinseSpots, dry and band are
// built on that, and finishHair chains them into the whole of step 1. Their order matters, because
// each treatment retags the icons and hair nodes that the next one looks up.
class SpaTest : public testsupport::GameTest {
protected:
    // Loading → the spa with `princess` chosen.
    SPAScene* openSpa(int princess = 1)
    {
        launch();
        EXPECT_TRUE(runUntilScene("ChooseScene"));
        // The choice is stored before the scene is created, because the portrait and getType()
        // follow it.
        GameData::getInstance()->setPersonType(princess);
        Director::getInstance()->replaceScene(SPAScene::create());
        step(2);
        spa = scene<SPAScene>();
        EXPECT_NE(spa, nullptr);
        Trace::instance().clearCaptured();
        return spa;
    }
    SPALayer* tools() const { return spa->getToolsLayer(); }
    Node* photo() const { return spa->getPhotoNode(); }
    Node* child(int tag) const { return photo()->getChildByTag(tag); }
    Node* part(const char* name) const { return photo()->getChildByName(name); }
    // Finds an icon by its present tag, and a finished tool adds 100 to its tag. Once the shampoo
    // has gone from 1 to 101, icon(1) returns null, so tests that look at a finished tool take it
    // from getStepIcons() by index instead.
    MySprite* icon(int tag) const
    {
        if (tools()->getExtraIcon()->getTag() == tag) return tools()->getExtraIcon();
        for (MySprite* i : tools()->getStepIcons())
            if (i->getTag() == tag) return i;
        return nullptr;
    }
    // Where a node's anchor is drawn, in screen points.
    static Vec2 onScreen(const Node* n) { return n->convertToWorldSpace(n->getAnchorPointInPoints()); }
    // The point of the photo node's own coordinates used as a screen point
    // (the targets some treatments test without converting).
    static Vec2 asScreen(const Vec2& photoPoint) { return photoPoint; }

    // One finger on a tool icon: down on it, moves one a frame, up.
    struct Finger {
        SpaTest* t;
        MySprite* icon;
        // The last screen point of the finger. placeTool measures from it and up() lifts there, so
        // moves have to go through moveTo to keep it current.
        Vec2 at;
        // Looked up afresh on each call, because the picture hangs on the icon only while the tool
        // is held. It is null after the lift, and also when the icon refuses the tool because an
        // earlier one is unfinished.
        Node* tool() const { return icon ? icon->getChildByName("LacationNode") : nullptr; }
        void moveTo(const Vec2& p)
        {
            t->touchMove(p.x, p.y);
            t->step();
            at = p;
        }
        // Moves so that the tool picture's point `local` lands on the screen point `target`.
        void placeTool(const Vec2& local, const Vec2& target)
        {
            ASSERT_NE(tool(), nullptr);
            // The tool is drawn away from the finger, so the finger moves by the distance the tool
            // point still has to go. With the finger at (100, 100), the point drawn at (120, 150)
            // and a target of (300, 400), it goes to (280, 350).
            moveTo(at + target - tool()->convertToWorldSpace(local));
        }
        void placeToolCentre(const Vec2& target)
        {
            ASSERT_NE(tool(), nullptr);
            const Size s = tool()->getContentSize();
            placeTool(Vec2(s.width / 2, s.height / 2), target);
        }
        void up()
        {
            t->touchUp(at.x, at.y);
            t->step();
        }
    };
    Finger press(int tag)
    {
        MySprite* i = icon(tag);
        EXPECT_NE(i, nullptr) << "no icon with tag " << tag;
        // The icon's position serves directly as a screen point. With no icon the touch still goes
        // down, at the origin, and the Finger returned has no tool, so the test fails on the
        // expectation without crashing here.
        Vec2 p = i ? i->getPosition() : Vec2::ZERO;
        touchDown(p.x, p.y);
        step();
        return Finger{this, i, p};
    }
    // A tap and the 0.05 s until the click fires.
    void tapArrow(MySprite* arrow)
    {
        Vec2 p = arrow->getPosition();
        tap(p.x, p.y);
        advance(0.06);
    }
    // Next arrow, then wait for the icons to slide.
    void nextStep()
    {
        tapArrow(spa->getNextArrow());
        // A second arrow tap during the slide changes nothing but still clicks, so a caller that
        // taps on at once would stay on the same step.
        advance(0.5);
    }

    // The screen point of hair spot i (what the foam and the rinse test the finger against).
    Vec2 spot(int i) const
    {
        // Tag 1 is the dirty hair until the sixth spot is rinsed, then the hidden dry hair. The
        // point is worked out from whichever node holds the tag at the time of the call.
        Node* hair = child(1);
        return hair->convertToWorldSpace(perVec(GlobalEffectPos[i].x, GlobalEffectPos[i].y, hair));
    }
    void foamSpots(std::initializer_list<int> spots)
    {
        Finger f = press(1);
        for (int i : spots) f.moveTo(spot(i));
        f.up();
    }
    void rinseSpots(std::initializer_list<int> spots)
    {
        Finger f = press(2);
        for (int i : spots) f.moveTo(spot(i));
        f.up();
    }
    // `moves` finger steps inside the wet hair's area.
    void dry(int moves)
    {
        Finger f = press(3);
        // The wet hair gets tag 3 only when the rinse is finished, so dry() must come after all
        // six spots are rinsed.
        const Vec2 centre = asScreen(child(3)->getPosition());
        // Even moves go 4 points left of the centre and odd ones 4 right, so the finger really
        // travels on each frame and stays near the middle.
        for (int k = 0; k < moves; ++k) f.moveTo(centre + Vec2(k % 2 ? 4.0f : -4.0f, 0));
        f.up();
    }
    void band(int moves)
    {
        Finger f = press(SPALayer::kExtraBandTag);
        // Tag 66 is given to the dry hair when drying ends; before that there is nothing for the
        // band to aim at.
        Node* dry = child(66);
        const Vec2 upper = asScreen(dry->getPosition() + Vec2(0, 0.3f * dry->getContentSize().height));
        for (int k = 0; k < moves; ++k) f.placeToolCentre(upper + Vec2(k % 2 ? 3.0f : -3.0f, 0));
        f.up();
    }
    // Plays step 1 to its end: the scene moves to step 2 by itself.
    void finishHair()
    {
        foamSpots({0, 1, 2, 3, 4, 5});
        rinseSpots({0, 1, 2, 3, 4, 5});
        dry(100);
        advance(0.3); // the band icon slides in
        band(5);
        // Covers the 0.2 s before step 2 starts and leaves time for its icons to settle.
        advance(0.8);
    }
    size_t effects(const char* path) const { return countTrace("audio", {"\"call\":\"playEffect\"", path}); }
    size_t events(const char* name) const
    {
        return countTrace("toolkit", {"\"method\":\"doEventByName\"", name});
    }

    SPAScene* spa = nullptr;
};

TEST_F(SpaTest, ThePortraitIsBuiltInOrderAndStep1OffersTheHairTools)
{
    openSpa(2);
    EXPECT_EQ(spa->getType(), 2);
    EXPECT_EQ(photo()->getName(), "PhotoNode");
    EXPECT_EQ(photo()->getContentSize(), Size(720, 1280));
    EXPECT_EQ(onScreen(photo()), Vec2(360, 105)) << "middle-bottom, above the shelf";
    // 21 parts; the dirty hair is on top, the wet hair hidden below it.
    ASSERT_EQ(photo()->getChildrenCount(), 21u);
    EXPECT_EQ(photo()->getChildren().back(), child(1));
    EXPECT_FALSE(child(2)->isVisible());
    EXPECT_FALSE(part("biyan")->isVisible());
    EXPECT_TRUE(dynamic_cast<CanvasNode*>(part("face")) != nullptr);
    EXPECT_EQ(part("yandai1")->getRotationSkewY(), 180.0f);
    EXPECT_EQ(photo()->getChildByTag(14)->getChildrenCount(), 2u);
    EXPECT_EQ(tools()->getStepIcons().size(), 3u);
    EXPECT_FALSE(spa->getPreviousArrow()->isVisible());
    EXPECT_FALSE(spa->getNextArrow()->isVisible()) << "step 1 is left only by the hair band";
    EXPECT_EQ(events("spa1"), 0u) << "(cleared after opening)";
}

TEST_F(SpaTest, PrincessIndexOtherThanOneOrTwoUsesTheThirdPrincess)
{
    for (int index : {0, 3, 7}) {
        // Each index needs a fresh game, so the stored data is reset here, and the director and
        // the app at the end of the pass. openSpa is not used, so spa stays null and the helpers
        // that read it cannot be called in this test.
        GameData::resetForTest();
        launch();
        ASSERT_TRUE(runUntilScene("ChooseScene"));
        GameData::getInstance()->setPersonType(index);
        Director::getInstance()->replaceScene(SPAScene::create());
        step(2);
        EXPECT_EQ(scene<SPAScene>()->getType(), 3) << index;
        EXPECT_EQ(scene<SPAScene>()->getPhotoNode()->getChildren().front()->getName(), "img/Spa/shenzi_3.png") << index;
        Director::getInstance()->reset();
        app.reset();
    }
}

TEST_F(SpaTest, TheSixthFoamedSpotFinishesTheShampoo)
{
    openSpa();
    foamSpots({0, 1, 2, 3, 4});
    EXPECT_EQ(icon(1)->getTag(), 1) << "five spots are not enough";
    EXPECT_EQ(child(1)->getChildrenCount(), 5u) << "a foam effect on each spot";
    EXPECT_EQ(effects("finish.wav"), 0u);
    // Foamed spots outlast the lift, so this second drag needs only spot 5 to make six. Passing
    // over spot 0 again must not bring a second finish.
    foamSpots({0, 5});
    MySprite* shampoo = tools()->getStepIcons()[0];
    EXPECT_EQ(shampoo->getTag(), 101) << "finished";
    EXPECT_TRUE(shampoo->getChildByName("finish")->isVisible());
    EXPECT_EQ(effects("finish.wav"), 1u);
    EXPECT_EQ(tools()->getHandleCount(), 1);
    EXPECT_EQ(effects("paomo.mp3"), 2u) << "the foam sound loops while held";
}

TEST_F(SpaTest, RinsingLowersTheDirtyHairSpotBySpotAndOnlyWhereFoamed)
{
    openSpa();
    foamSpots({0, 1, 2, 3, 4, 5});
    rinseSpots({2});
    // The opacity fades over time, so it is read only after the fade has had time to end.
    advance(0.6);
    EXPECT_EQ(child(1)->getOpacity(), 255 - 31);
    EXPECT_TRUE(child(2)->isVisible()) << "the wet hair shows under the dirty hair";
    rinseSpots({2}); // rinsed already: nothing
    advance(0.6);
    EXPECT_EQ(child(1)->getOpacity(), 255 - 31);
    rinseSpots({0, 1, 3, 4});
    advance(0.6);
    // Each rinsed spot takes 31 off the opacity: 224 is left after one spot and 100 after five.
    EXPECT_EQ(child(1)->getOpacity(), 255 - 5 * 31);
    EXPECT_EQ(icon(2)->getTag(), 2);
    rinseSpots({5});
    // The rinse is done: the dirty hair has become the hidden dry hair and the wet hair is tag 3.
    EXPECT_EQ(tools()->getStepIcons()[1]->getTag(), 102);
    ASSERT_NE(child(3), nullptr);
    EXPECT_TRUE(child(3)->isVisible());
    EXPECT_EQ(child(3)->getOpacity(), 255);
    ASSERT_NE(child(1), nullptr);
    EXPECT_FALSE(child(1)->isVisible());
    advance(0.6);
    EXPECT_EQ(child(1)->getOpacity(), 0) << "the last fade does not bring it back";
    EXPECT_EQ(child(1)->getChildrenCount(), 0u) << "every foam rinsed off";
    EXPECT_EQ(tools()->getHandleCount(), 2);
}

TEST_F(SpaTest, TheHairToolsGoInOrder)
{
    openSpa();
    for (int early : {2, 3}) {
        Finger f = press(early);
        EXPECT_EQ(f.tool(), nullptr) << "tool " << early << " before the shampoo gives no tool";
        EXPECT_GT(tools()->getStepIcons()[0]->getNumberOfRunningActions(), 0u) << "the shampoo pulses";
        f.moveTo(spot(0));
        f.up();
        // Lets the pulse run out, so the scale is back to 1 and the next early tool has to start a
        // pulse of its own.
        advance(1.0);
        EXPECT_EQ(tools()->getStepIcons()[0]->getScale(), 1.0f);
    }
    EXPECT_EQ(child(1)->getChildrenCount(), 0u);
    foamSpots({0, 1, 2, 3, 4, 5});
    Finger f = press(3);
    EXPECT_EQ(f.tool(), nullptr) << "the dryer waits for the rinse";
    EXPECT_GT(tools()->getStepIcons()[1]->getNumberOfRunningActions(), 0u) << "the rinse pulses";
    f.up();
}

TEST_F(SpaTest, TheDryerNeedsAHundredMovesThenTheHairBandFinishesStep1)
{
    openSpa();
    foamSpots({0, 1, 2, 3, 4, 5});
    rinseSpots({0, 1, 2, 3, 4, 5});
    // One move short of the end. 99 × 2.5 is 247.5, stored as 247, and the single move in the next
    // drag completes the hundred because the count outlasts the lift.
    dry(99);
    EXPECT_EQ(child(1)->getOpacity(), 247) << "99 × 2.5, the dry hair fading in";
    EXPECT_EQ(icon(3)->getTag(), 3);
    dry(1);
    EXPECT_EQ(tools()->getStepIcons()[2]->getTag(), 103);
    EXPECT_EQ(tools()->getHandleCount(), 2) << "drying does not count for the order";
    ASSERT_NE(child(65), nullptr);
    EXPECT_FALSE(child(65)->isVisible()) << "the banded hair waits hidden";
    EXPECT_EQ(child(66)->getOpacity(), 255);
    // The band icon slid in when the finger lifted.
    advance(0.3);
    EXPECT_TRUE(tools()->getExtraIcon()->isVisible());
    EXPECT_NEAR(tools()->getExtraIcon()->getPositionX(), 0.8f * 720, 0.01);

    // The band needs five moves and keeps its count between drags: four here leave step 1 running,
    // and one more puts the band on.
    band(4);
    EXPECT_EQ(spa->getStep(), 1);
    band(1);
    EXPECT_TRUE(child(65)->isVisible());
    EXPECT_FALSE(child(66)->isVisible());
    // Checks both sides of the 0.2 s delay: 0.15 s is still too early, and 0.1 s more goes past
    // it.
    advance(0.15);
    EXPECT_EQ(spa->getStep(), 1) << "step 2 comes 0.2 s later";
    advance(0.1);
    EXPECT_EQ(spa->getStep(), 2);
    EXPECT_TRUE(spa->getNextArrow()->isVisible());
    EXPECT_FALSE(spa->getPreviousArrow()->isVisible());
    EXPECT_EQ(events("spa2"), 1u);
}

TEST_F(SpaTest, ToolsLoopTheirSoundPoutAndLettingGoStopsEverySound)
{
    openSpa();
    auto backend = std::make_unique<RecordingAudioBackend>();
    // The engine takes ownership of the backend, so a plain pointer is kept for reading what
    // plays. It is valid only while the engine keeps this backend.
    RecordingAudioBackend* rec = backend.get();
    SimpleAudioEngine::getInstance()->setBackend(std::move(backend));
    // An effect no tool started. With the tool's own sound it makes the two counted below, and
    // lifting the finger must silence both.
    Audio::getInstance()->playEffect_Ex("music/finish.wav", true);
    Finger f = press(1);
    EXPECT_TRUE(part("kuZui")->isVisible()) << "she pouts while a tool is held";
    ASSERT_NE(f.tool(), nullptr);
    EXPECT_TRUE(static_cast<Sprite*>(f.tool())->isFlippedX());
    EXPECT_EQ(f.tool()->getChildrenCount(), 1u) << "the tool's bubbles";
    EXPECT_EQ(rec->playingEffects().size(), 2u);
    f.up();
    EXPECT_TRUE(rec->playingEffects().empty()) << "also effects started elsewhere";
    EXPECT_FALSE(part("kuZui")->isVisible());
    EXPECT_EQ(icon(1)->getChildByName("LacationNode"), nullptr);
}

TEST_F(SpaTest, TheEyesFollowTheToolAtMostTenTimesASecond)
{
    openSpa();
    Node* eyes = part("eyes");
    const Vec2 rest = tools()->getOriginPos();
    Finger f = press(1);
    int jumps = 0;
    RefPtr<Action> last; // kept alive so a new follow never reuses its address
    for (int k = 0; k < 60; ++k) { // one second of a finger circling fast
        const float a = k * 0.7f;
        // The angle grows by 0.7 radians a frame on a circle of 300 points, so the direction to
        // look in changes on each frame and only the time limit can hold the eyes back.
        f.moveTo(rest + Vec2(std::cos(a), std::sin(a)) * 300);
        Action* follow = eyes->getActionByTag(SPALayer::kEyesFollowActionTag);
        if (follow && follow != last.get()) {
            ++jumps;
            last = follow;
        }
        EXPECT_LE((eyes->getPosition() - rest).length(), 4.5f + 0.01f) << "the pupils shift 4.5 points at most";
    }
    // At most one new follow in 0.1 s means one in six frames, so ten in these 60. The lower bound
    // shows that the eyes do keep following.
    EXPECT_LE(jumps, 10);
    EXPECT_GE(jumps, 6);
    f.up();
    EXPECT_EQ(eyes->getPosition(), rest) << "back at rest when let go";
}

TEST_F(SpaTest, TwoQuickArrowTapsChangeTheStepOnce)
{
    openSpa();
    // Step 1 has no visible next arrow, so the hair must be finished before the arrows can be
    // tried.
    finishHair();
    ASSERT_EQ(spa->getStep(), 2);
    Trace::instance().clearCaptured();
    tapArrow(spa->getNextArrow());
    // Comes about 0.06 s after the first tap, while the icons still slide, so the step goes from 2
    // to 3 and not on to 4.
    tapArrow(spa->getNextArrow());
    EXPECT_EQ(spa->getStep(), 3);
    EXPECT_EQ(effects("click.wav"), 2u) << "the second tap only clicks";
    advance(0.5);
    tapArrow(spa->getNextArrow());
    EXPECT_EQ(spa->getStep(), 4) << "after the slide the next tap works";
    // Back from 3 to 2 hides the previous arrow again.
    advance(0.5);
    tapArrow(spa->getPreviousArrow());
    advance(0.5);
    tapArrow(spa->getPreviousArrow());
    advance(0.5);
    EXPECT_EQ(spa->getStep(), 2);
    EXPECT_FALSE(spa->getPreviousArrow()->isVisible());
    EXPECT_TRUE(spa->getNextArrow()->isVisible());
}

} // namespace
