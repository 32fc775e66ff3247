// The spa through the real game, played with the finger: tools dragged out of
// their icons over the portrait through the engine's touch dispatch, steps
// changed with the arrows, and what each treatment leaves on the princess.
#include "app/Audio.h"
#include "app/GameData.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Trace.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "gui/CanvasNode.h"
#include "gui/MySprite.h"
#include "platform/CPlatformDelegate.h"
#include "scene/vaqNodeUtils.h"
#include "scenes/makeup/ShowLayer.h"
#include "scenes/spa/SPALayer.h"
#include "scenes/spa/SPAScene.h"
#include "scenes/SpaFixture.h"
#include "support/FramePixels.h"
#include "engine/render/TextureCache.h"

using namespace eng;

namespace {

// Each test drives the running game with simulated touches, then reads what they left: the
// portrait's children by tag or name, the icons' tags, and the calls captured in the trace. The
// helpers that play the treatments depend on one another, since the hair tools open only in order
// and step 1 must be finished before the arrows lead on. SpaStepsTest therefore plays step 1
// through finishHair() and walks on with the next arrow. Sound and event counts run from the last
// clearing of the trace, so tests clear it where earlier play would be counted too.
class SpaTest : public spatest::SpaFixture {
protected:
    void tapArrow(MySprite* arrow) { tapAt(arrow->getPosition(), arrow); }
    // Plays step 1 to its end: the scene moves to step 2 by itself.
    void finishHair()
    {
        // The order is forced: the rinse works only on foamed spots, and the dryer gives no tool
        // until the rinse is finished.
        foamSpots({0, 1, 2, 3, 4, 5});
        rinseSpots({0, 1, 2, 3, 4, 5});
        dry(100);
        wait(0.3); // the band icon slides in
        // Five is the smallest count that puts the band on; four leave step 1 as it is.
        band(5);
        // Covers the 0.2 s before step 2 comes and the slide after it, during which an arrow tap
        // would only click. The slide is over within 0.5 s, so 0.8 s is enough for both.
        wait(0.8);
    }
    // Counts only what was captured since the trace was last cleared, so a total depends on where
    // the test cleared it.
    size_t effects(const char* path) const { return countTrace("audio", {"\"call\":\"playEffect\"", path}); }
    size_t events(const char* name) const { return countTrace("toolkit", {"\"method\":\"doEventByName\"", name}); }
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
    // Asserted rather than expected, because the loop below indexes three icons and must not run
    // past a shorter row.
    ASSERT_EQ(tools()->getStepIcons().size(), 3u);
    // On the shelf: from 20 % of the window's width, 30 % apart, 8 % up plus the shelf's 105 points.
    const Size w = Director::getInstance()->getWinSize();
    // In a 720 × 1280 window the second icon (k = 1) stands at x = (0.2 + 0.3) × 720 = 360 and y =
    // 0.08 × 1280 + 105 = 207.4.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(tools()->getStepIcons()[size_t(k)]->getPosition(), Vec2((0.2f + 0.3f * float(k)) * w.width, 0.08f * w.height + 105))
            << "tool " << k + 1;
    EXPECT_FALSE(spa->getPreviousArrow()->isVisible());
    EXPECT_FALSE(spa->getNextArrow()->isVisible()) << "step 1 is left only by the hair band";
    EXPECT_EQ(events("spa1"), 0u) << "(cleared after opening)";
}

TEST_F(SpaTest, PrincessIndexOtherThanOneOrTwoUsesTheThirdPrincess)
{
    // One index below the range, 3 itself and one well above it: all must fall back to princess 3.
    // Each round launches and quits the game, so nothing carries over from the previous one.
    for (int index : {0, 3, 7}) {
        launch();
        ASSERT_TRUE(runUntilScene("ChooseScene"));
        // Must come before SPAScene::create(), so that the scene is built for this index.
        GameData::getInstance()->setPersonType(index);
        Director::getInstance()->replaceScene(SPAScene::create());
        step(2);
        EXPECT_EQ(scene<SPAScene>()->getType(), 3) << index;
        EXPECT_EQ(scene<SPAScene>()->getPhotoNode()->getChildren().front()->getName(), "img/Spa/shenzi_3.png") << index;
        quit();
    }
}

TEST_F(SpaTest, WithEveryPictureAndEffectMissingThePortraitStillBuildsAndPlays)
{
    launch();
    ASSERT_TRUE(runUntilScene("ChooseScene"));
    // The root is redirected only once ChooseScene is up, and the caches are emptied after it.
    // Pictures already loaded would otherwise still be served from memory, and the spa would not
    // meet missing files.
    FileUtils::getInstance().setResourceRoot(tempDir() + "no-assets");
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    Director::getInstance()->getTextureCache()->removeAllTextures();
    Director::getInstance()->replaceScene(SPAScene::create());
    step(2);
    spa = scene<SPAScene>();
    ASSERT_NE(spa, nullptr);
    EXPECT_EQ(photo()->getChildrenCount(), 21u);
    // Empty pictures have no size, so every spot lies on the hair's position.
    // Nothing is drawn to aim a finger at: the touches go straight to where
    // the shampoo icon and the spot are.
    const Vec2 shampoo = icon(1)->getPosition(), spot0 = spot(0);
    // Raw touches replace the press() helper here. A frame runs after each of down, move and up,
    // so the game handles them one at a time.
    touchDown(shampoo.x, shampoo.y);
    step();
    touchMove(spot0.x, spot0.y);
    step();
    touchUp(spot0.x, spot0.y);
    step();
    EXPECT_EQ(icon(101), tools()->getStepIcons()[0]) << "six spots foamed in one move, without effects";
    wait(1.0);
}

TEST_F(SpaTest, TheSixthFoamedSpotFinishesTheShampoo)
{
    openSpa();
    foamSpots({0, 1, 2, 3, 4});
    EXPECT_EQ(icon(1)->getTag(), 1) << "five spots are not enough";
    EXPECT_EQ(child(1)->getChildrenCount(), 5u) << "a foam effect on each spot";
    EXPECT_EQ(effects("finish.wav"), 0u);
    // A second drag, so the count of foamed spots has to survive lifting the finger. Spot 0 is
    // foamed already and is only passed over again; spot 5 is the sixth.
    foamSpots({0, 5});
    // Fetched by its place in the row, because finishing a tool adds 100 to its tag: 1 becomes
    // 101, and a lookup by the old tag would no longer find it.
    MySprite* shampoo = tools()->getStepIcons()[0];
    EXPECT_EQ(shampoo->getTag(), 101) << "finished";
    EXPECT_TRUE(shampoo->getChildByName("finish")->isVisible());
    EXPECT_EQ(effects("finish.wav"), 1u);
    // This count is what the tool order goes by: the shampoo makes it 1 and the rinse 2, while the
    // dryer leaves it alone.
    EXPECT_EQ(tools()->getHandleCount(), 1);
    // One start for each of the two drags above, not one for each spot.
    EXPECT_EQ(effects("paomo.mp3"), 2u) << "the foam sound loops while held";
}

TEST_F(SpaTest, RinsingLowersTheDirtyHairSpotBySpotAndOnlyWhereFoamed)
{
    openSpa();
    foamSpots({0, 1, 2, 3, 4, 5});
    rinseSpots({2});
    advance(0.6);
    // Each rinsed spot takes 31 off the opacity: 255 becomes 224 after one spot and 255 − 155 =
    // 100 after five. The wait before each check lets the fade reach its value.
    EXPECT_EQ(child(1)->getOpacity(), 255 - 31);
    EXPECT_TRUE(child(2)->isVisible()) << "the wet hair shows under the dirty hair";
    rinseSpots({2}); // rinsed already: nothing
    advance(0.6);
    EXPECT_EQ(child(1)->getOpacity(), 255 - 31);
    rinseSpots({0, 1, 3, 4});
    advance(0.6);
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
    // The dryer raises this same opacity from 0, so a fade left over from the sixth spot would
    // show dry hair before any drying was done.
    EXPECT_EQ(child(1)->getOpacity(), 0) << "the last fade does not bring it back";
    EXPECT_EQ(child(1)->getChildrenCount(), 0u) << "every foam rinsed off";
    EXPECT_EQ(tools()->getHandleCount(), 2);
}

TEST_F(SpaTest, TheHairToolsGoInOrder)
{
    openSpa();
    for (int early : {2, 3}) {
        // The finger goes down on the icon all the same, but comes away without a tool. The move
        // over spot 0 then proves that an empty finger leaves no foam.
        Finger f = press(early);
        EXPECT_EQ(f.tool(), nullptr) << "tool " << early << " before the shampoo gives no tool";
        EXPECT_GT(tools()->getStepIcons()[0]->getNumberOfRunningActions(), 0u) << "the shampoo pulses";
        f.moveTo(spot(0));
        f.up();
        // Long enough for the pulse to end and the scale to return to 1. It also makes the next
        // round's check see a new pulse instead of the one from this round.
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
    dry(99);
    // 99 × 2.5 is 247.5, read back as the whole number 247.
    EXPECT_EQ(child(1)->getOpacity(), 247) << "99 × 2.5, the dry hair fading in";
    EXPECT_EQ(icon(3)->getTag(), 3);
    // A separate drag, which shows that moves add up across drags: 99 and then 1 reach the
    // hundred.
    dry(1);
    EXPECT_EQ(tools()->getStepIcons()[2]->getTag(), 103);
    EXPECT_EQ(tools()->getHandleCount(), 2) << "drying does not count for the order";
    ASSERT_NE(child(65), nullptr);
    EXPECT_FALSE(child(65)->isVisible()) << "the banded hair waits hidden";
    // A hundred moves alone would give 250, so the full 255 has to be set when the drying
    // finishes.
    EXPECT_EQ(child(66)->getOpacity(), 255);
    // The band icon slid in when the finger lifted.
    advance(0.3);
    EXPECT_TRUE(tools()->getExtraIcon()->isVisible());
    EXPECT_NEAR(tools()->getExtraIcon()->getPositionX(), 0.8f * 720, 0.01);

    // Four and then one, in two drags: the band's count also carries over when the finger lifts.
    band(4);
    EXPECT_EQ(spa->getStep(), 1);
    band(1);
    EXPECT_TRUE(child(65)->isVisible());
    EXPECT_FALSE(child(66)->isVisible());
    // The two checks bracket the 0.2 s delay: at 0.15 s the step is still 1, and at 0.25 s it has
    // become 2.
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
    // Taken before the move below, after which the engine owns the backend and the unique_ptr is
    // empty. The pointer holds as long as the engine keeps this backend.
    RecordingAudioBackend* rec = backend.get();
    SimpleAudioEngine::getInstance()->setBackend(std::move(backend));
    // A sound that no tool started, so the test can tell "stops every sound" from "stops the
    // tool's own sound". With the tool's loop it makes the two effects counted below.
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
        // 0.7 radians a move is about 40 degrees, so the finger's direction from the eyes changes
        // on every move. Its 300-point distance is far beyond the pupils' own reach.
        const float a = k * 0.7f;
        f.moveTo(rest + Vec2(std::cos(a), std::sin(a)) * 300);
        Action* follow = eyes->getActionByTag(SPALayer::kEyesFollowActionTag);
        // A new follow is recognised by its address, so several frames of one running action count
        // as one jump.
        if (follow && follow != last.get()) {
            ++jumps;
            last = follow;
        }
        EXPECT_LE((eyes->getPosition() - rest).length(), 4.5f + 0.01f) << "the pupils shift 4.5 points at most";
    }
    EXPECT_LE(jumps, 10);
    // The lower bound matters as much as the upper: without it, eyes that turned once and then
    // froze would pass.
    EXPECT_GE(jumps, 6);
    f.up();
    EXPECT_EQ(eyes->getPosition(), rest) << "back at rest when let go";
}

TEST_F(SpaTest, TwoQuickArrowTapsChangeTheStepOnce)
{
    openSpa();
    finishHair();
    ASSERT_EQ(spa->getStep(), 2);
    // Leaves only the clicks of the two taps below to be counted.
    Trace::instance().clearCaptured();
    tapArrow(spa->getNextArrow());
    // Falls within the slide started by the first tap. It must not take the spa on to step 4.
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

TEST_F(SpaTest, AFinishedToolStillDragsButOnlyClicks)
{
    openSpa();
    foamSpots({0, 1, 2, 3, 4, 5});
    // Drops the foam sounds of the shampooing just done; the check for no foam sound below would
    // otherwise count them.
    Trace::instance().clearCaptured();
    Finger f = press(101);
    ASSERT_NE(f.tool(), nullptr) << "the picture still comes out";
    f.moveTo(spot(0));
    f.up();
    EXPECT_EQ(effects("click.wav"), 1u);
    EXPECT_EQ(effects("paomo.mp3"), 0u);
    EXPECT_EQ(child(1)->getChildrenCount(), 6u) << "no more foam";
}

// Steps 2 to 5 start from a finished step 1.
class SpaStepsTest : public SpaTest {
protected:
    // Takes a step from 2 upwards, because finishing step 1 already lands in step 2. Step 1 has to
    // be played out, as it offers no next arrow. The trace is cleared last, so a test counts only
    // what happens from its own step on.
    void openAtStep(int step)
    {
        openSpa();
        finishHair();
        while (spa->getStep() < step) nextStep();
        ASSERT_EQ(spa->getStep(), step);
        Trace::instance().clearCaptured();
    }
    // Looks at the direct children of the tool layer only; each name that matches adds 1.
    int layerChildren(const std::string& name) const
    {
        int n = 0;
        for (Node* c : tools()->getChildren()) n += c->getName() == name;
        return n;
    }
};

TEST_F(SpaStepsTest, TheWashToolsChooseWhatTheCanvasReveals)
{
    openAtStep(2);
    const Size w = Director::getInstance()->getWinSize();
    EXPECT_EQ(icon(4)->getPosition(), Vec2(0.2f * w.width, 0.08f * w.height + 105)) << "the new row has slid in";
    // Tools 4 and 5 each give the canvas a picture to bring out. Tool 6, the towel, gives none, so
    // the top sprite must be null for it.
    for (auto [tag, top] : {std::pair{4, true}, {5, true}, {6, false}}) {
        Finger f = press(tag);
        EXPECT_EQ(face()->getTopSprite() != nullptr, top) << tag;
        f.placeTool(Vec2::ZERO, face()->convertToWorldSpace(Vec2(100, 100)));
        EXPECT_TRUE(face()->getIsRender());
        f.up();
    }
}

// Step 3 reuses two pictures of earlier steps for its icons: its water shows
// the shower of the hair rinse ("Spa/2_icon.png"), its towel the towel of the
// face wash ("Spa/6_icon.png"). Each of its three tools changes the face: the
// mask and the water paint their pictures in, the towel wipes them off again.
TEST_F(SpaStepsTest, TheMaskStepsToolsShowTheirIconsAndEachChangesTheFace)
{
    openAtStep(3);
    // Each call reads a new frame and sums weighted colours over points 3 apart. The unequal
    // weights keep opposite changes from cancelling: red up by 1 and blue down by 1 gives 3 − 7 =
    // −4, where a plain sum would give 0.
    auto checksum = [this] {
        const testsupport::FramePixels frame(view());
        long sum = 0;
        // The cheeks and the chin: below the eyes, which glance about whatever the tools do.
        const Size cs = face()->getContentSize();
        for (float y = 0; y < 0.35f * cs.height; y += 3)
            for (float x = 0; x < cs.width; x += 3) {
                const Vec2 p = face()->convertToWorldSpace(Vec2(x, y));
                const auto px = frame.at(p.x, p.y);
                sum += px.r * 3 + px.g * 5 + px.b * 7;
            }
        return sum;
    };
    // The order matters: the towel, tool 9, can only change the face once the mask and the water
    // have painted something for it to wipe off.
    for (auto [tag, picture] : {std::pair{7, "Spa/7_icon.png"}, {8, "Spa/2_icon.png"}, {9, "Spa/6_icon.png"}}) {
        ASSERT_NE(icon(tag), nullptr) << tag;
        SpriteFrame* want = vaq_GetSpriteFrame(picture);
        EXPECT_EQ(icon(tag)->getTexture(), want->getTexture()) << tag;
        // The texture alone may not tell two icons apart, since frames can share one sheet; the
        // origin of the rectangle shows which picture is used.
        EXPECT_EQ(icon(tag)->getTextureRect().origin, want->getRect().origin) << tag << " shows " << picture;
        step();
        // Taken afresh for each tool, so its effect is measured against what the tool before it
        // left behind.
        const long before = checksum();
        rubFace(tag);
        step();
        EXPECT_NE(checksum(), before) << "tool " << tag << " changed nothing on the face";
    }
}

TEST_F(SpaStepsTest, BackFromTheSkinToTheMaskRedrawsAnEmptyFaceAndShowsTheEyeBags)
{
    openAtStep(3);
    const Vec2 cheek = onScreen(face()) + Vec2(-100, -60);
    step();
    const testsupport::Pixel dull = pixelAt(cheek.x, cheek.y);
    EXPECT_FALSE(part("mianmoNew")->isVisible()) << "the canvas holds the dull skin now";
    nextStep();
    step();
    const testsupport::Pixel clean = pixelAt(cheek.x, cheek.y);
    EXPECT_NE(dull, clean) << "step 4 starts from a clear canvas";
    // Hidden by hand, in place of playing the cucumber through, so that the step back has eye bags
    // to show again.
    part("yandai1")->setVisible(false);
    part("yandai2")->setVisible(false);
    previousStep();
    step();
    EXPECT_EQ(spa->getStep(), 3);
    EXPECT_EQ(pixelAt(cheek.x, cheek.y), clean) << "back in step 3 the canvas is clear, not the dull skin again";
    EXPECT_TRUE(part("yandai1")->isVisible());
    EXPECT_TRUE(part("yandai2")->isVisible());
}

TEST_F(SpaStepsTest, OneCucumberDragPlacesBothSlicesThatClosetheEyesUntilBothArePeeled)
{
    openAtStep(3);
    wait(0.3);
    cucumber();
    ASSERT_NE(part("nanpengyou1"), nullptr);
    ASSERT_NE(part("nanpengyou2"), nullptr);
    EXPECT_FALSE(tools()->getExtraIcon()->isVisible());
    EXPECT_FALSE(part("biyan")->isVisible());
    wait(0.5);
    EXPECT_TRUE(part("biyan")->isVisible()) << "the eyes close half a second later";
    EXPECT_FALSE(part("eyelash")->isVisible());
    // About half a second after the slices went on, too early to peel them. The 2 s wait further
    // down lets them yellow, and the same tap then works.
    tapAt(onScreen(part("nanpengyou1")), part("nanpengyou1"));
    wait(0.1);
    EXPECT_NE(part("nanpengyou1"), nullptr) << "not ready yet: disabled";
    wait(2.0);
    EXPECT_FALSE(part("yandai1")->isVisible()) << "the yellowed slices cover the eye bags";
    EXPECT_FALSE(part("huanggua")->isVisible());
    tapAt(onScreen(part("nanpengyou1")), part("nanpengyou1"));
    wait(0.6);
    EXPECT_EQ(part("nanpengyou1"), nullptr);
    EXPECT_TRUE(part("biyan")->isVisible()) << "one slice off, the eyes stay closed";
    tapAt(onScreen(part("nanpengyou2")), part("nanpengyou2"));
    wait(0.6);
    EXPECT_EQ(part("nanpengyou2"), nullptr);
    EXPECT_FALSE(part("biyan")->isVisible());
    EXPECT_TRUE(part("eyelash")->isVisible());
    EXPECT_TRUE(part("yandai1")->isVisible());
    EXPECT_TRUE(part("yandai2")->isVisible());
}

TEST_F(SpaStepsTest, LeavingTheStepBeforeTheEyesCloseLeavesThemOpen)
{
    openAtStep(3);
    wait(0.3);
    cucumber();
    // The eyes are due to close half a second after the slices are placed. Leaving now must cancel
    // that, and the 1 s wait runs well past the moment.
    nextStep(); // within the half second
    wait(1.0);
    EXPECT_FALSE(part("biyan")->isVisible());
    EXPECT_TRUE(part("eyelash")->isVisible());
    EXPECT_EQ(part("nanpengyou1"), nullptr);
}

TEST_F(SpaStepsTest, AcneIsTreatedBeforeItCanBeWipedAway)
{
    openAtStep(4);
    // The wiping tool goes first, on spots not yet treated. The same tool removes them below, once
    // tool 10 has been over them.
    acneTool(11);
    wait(0.6);
    for (int tag = 10; tag <= 12; ++tag) EXPECT_NE(child(tag), nullptr) << "untreated spot " << tag << " stays";
    acneTool(10);
    acneTool(11);
    wait(0.6);
    for (int tag = 10; tag <= 12; ++tag) EXPECT_EQ(child(tag), nullptr) << "spot " << tag << " wiped";
    EXPECT_EQ(tools()->getTreatTargetCount(), 0u);
}

TEST_F(SpaStepsTest, ASpotLeftOnAFirstVisitCanStillBeTreatedOnTheNext)
{
    openAtStep(4);
    {
        Finger f = press(10);
        // The first argument is a point within the tool's picture, the second the place on screen
        // where that point should land. Only spot 10 is touched, so 11 and 12 stay untreated for
        // the second visit.
        f.placeTool(Vec2(40, 0.8f * f.tool()->getContentSize().height + 10), corner(child(10)));
        f.up();
    }
    {
        Finger f = press(11);
        f.placeTool(Vec2(21, f.tool()->getContentSize().height - 21), corner(child(10)));
        f.up();
    }
    wait(0.6);
    ASSERT_EQ(child(10), nullptr);
    // Out to step 3 and back to step 4, so the remaining spots have to be taken up as targets
    // again on re-entry.
    previousStep();
    nextStep();
    acneTool(10);
    acneTool(11);
    wait(0.6);
    EXPECT_EQ(child(11), nullptr);
    EXPECT_EQ(child(12), nullptr);
}

TEST_F(SpaStepsTest, TheNoseStripSetsForTwoSecondsBeforeItPeels)
{
    openAtStep(4);
    noseStrip();
    EXPECT_EQ(child(13), nullptr) << "the blackheads are under the strip";
    Node* strip = part("heitou");
    ASSERT_NE(strip, nullptr);
    tapAt(onScreen(strip), strip);
    wait(0.5);
    EXPECT_EQ(part("heitou"), strip) << "a tap before it has set does nothing";
    // With the 0.5 s above this makes 2.1 s, just past the two seconds of setting.
    wait(1.6);
    tapAt(onScreen(strip), strip);
    EXPECT_EQ(part("heitou"), nullptr);
}

TEST_F(SpaStepsTest, EachEyePatchDragPatchesOneBag)
{
    openAtStep(5);
    ASSERT_EQ(tools()->getEyeBagTargetCount(), 2u);
    // One drag over both bags.
    Finger f = press(14);
    f.placeToolCentre(corner(child(16)));
    // The tool hangs at an offset from the finger, so the finger moves by the vector from one bag
    // to the other. The tool's centre, which was on the first bag, thus arrives on the second.
    f.moveTo(f.at + corner(child(17)) - corner(child(16)));
    f.up();
    wait(1.6);
    EXPECT_EQ(child(16), nullptr);
    EXPECT_NE(child(17), nullptr) << "the patch went on the first bag only";
    eyePatch(17);
    wait(1.6);
    EXPECT_EQ(child(17), nullptr);
    EXPECT_EQ(tools()->getEyeBagTargetCount(), 0u);
}

TEST_F(SpaStepsTest, OneSteamPuffAtATime)
{
    openAtStep(5);
    Finger f = press(15);
    const Vec2 over = steamTarget();
    int most = 0, puffs = 0;
    bool alive = false;
    for (int k = 0; k < 150; ++k) { // 2.5 s over the face
        // Puffs come from moves over the face, not from holding still, so the tool is kept
        // swinging 5 points to either side.
        f.placeToolCentre(over + Vec2(k % 2 ? 5.0f : -5.0f, 0));
        const int now = layerChildren("img/Spa/yanqi.png");
        most = std::max(most, now);
        // Counts a puff only on the frame where one appears after none was there; later frames of
        // the same puff add nothing.
        puffs += now > 0 && !alive;
        alive = now > 0;
    }
    f.up();
    EXPECT_EQ(most, 1);
    EXPECT_EQ(puffs, 3) << "a puff lives a second and the next waits for it: three in 2.5 s";
}

TEST_F(SpaStepsTest, TheTweezersPluckEveryStrayHairAndDropItInTheZone)
{
    openAtStep(5);
    Finger f = press(13);
    const float h = f.tool()->getContentSize().height;
    Node* g = child(15);
    // The hair's position is relative to its group, so the group's corner on screen is added to
    // get the point for the tweezers' tip.
    f.placeTool(Vec2(25, h - 67), corner(g) + g->getChildByTag(1)->getPosition());
    EXPECT_TRUE(tools()->getZaMao());
    EXPECT_EQ(layerChildren("diaomao"), 1) << "a hair falls from the zone";
    f.up();
    // Lifting the finger takes the falling hair away at once, without waiting for its fall to end.
    EXPECT_EQ(layerChildren("diaomao"), 0);
    tweezers();
    wait(1.1);
    EXPECT_EQ(child(14)->getChildrenCount(), 0u);
    EXPECT_EQ(child(15)->getChildrenCount(), 0u);
    EXPECT_EQ(tools()->getTreatTargetCount(), 0u);
}

TEST_F(SpaStepsTest, NextAfterStep5OpensTheFinaleWithTheDryHair)
{
    openAtStep(5);
    nextStep();
    EXPECT_EQ(spa->getStep(), 6);
    EXPECT_EQ(effects("pay.mp3"), 1u);
    EXPECT_FALSE(tools()->isRunning()) << "the tools are gone";
    EXPECT_FALSE(spa->getNextArrow()->isVisible());
    EXPECT_FALSE(spa->getPreviousArrow()->isVisible());
    ASSERT_NE(spa->getShowLayer(), nullptr);
    EXPECT_EQ(spa->getShowLayer()->getPanelNode(), photo());
    EXPECT_EQ(photo()->getContentSize(), Director::getInstance()->getWinSize());
    EXPECT_EQ(corner(photo()), Vec2(0, 105));
    auto* hair = dynamic_cast<Sprite*>(child(65));
    ASSERT_NE(hair, nullptr);
    // Tag 65 was the banded hair up to here. Comparing textures shows that the finale has given
    // that node the loose dry picture.
    EXPECT_EQ(hair->getSpriteFrame()->getTexture(), vaq_GetSpriteFrame("img/Spa/toufa_gan.png")->getTexture());
    EXPECT_EQ(events("spa6"), 1u);
    EXPECT_FALSE(CPlatformDelegate::getInstance()->getBannerIsVisible()) << "the finale hides the banner";
}

// On a 3:4 tablet the window is wider than the 720-point design: the photo
// node grows to the window and the portrait stays where it stood.
TEST_F(SpaStepsTest, OnATabletTheFinaleKeepsThePortraitWhereItStood)
{
    // Set before the spa opens, so that the scene is laid out for the tablet from the start. At
    // 3:4 a height of 1280 gives a width of 960, 240 points more than the design.
    setFrame(kTablet.testW, kTablet.testH);
    openAtStep(5);
    Node* portrait = photo()->getChildren().front();
    const Vec2 before = onScreen(portrait);
    nextStep();
    ASSERT_EQ(spa->getStep(), 6);
    EXPECT_EQ(photo()->getContentSize(), Director::getInstance()->getWinSize());
    EXPECT_EQ(onScreen(portrait), before);
}

TEST_F(SpaTest, TheBackKeyDoesNothingAndTheBackButtonGoesHome)
{
    openSpa();
    key(EventKeyboard::KeyCode::KEY_BACK);
    // Gives a scene change the frames it would need, so that staying in the spa is a real result.
    step(3);
    EXPECT_EQ(Director::getInstance()->getRunningSceneClassName(), "SPAScene");
    tapAt(perVec(0.1f, 0.9f));
    step();
    EXPECT_EQ(Director::getInstance()->getRunningSceneClassName(), "HomeScene");
    // Exactly one click, from the button; the back key before it made none.
    EXPECT_EQ(effects("click.wav"), 1u);
}

TEST_F(SpaTest, EveryFifthBackHomeShowsAnInterstitialCountedWithTheOtherScenes)
{
    openSpa();
    // A back leaves for the home scene, so each round first opens the spa again unless it is still
    // the running scene, as it is on the first round.
    auto backs = [this](int n) {
        for (int k = 0; k < n; ++k) {
            if (!scene<SPAScene>()) {
                Director::getInstance()->replaceScene(SPAScene::create());
                step(2);
            }
            tapAt(perVec(0.1f, 0.9f));
            step();
        }
    };
    backs(4);
    EXPECT_EQ(countTrace("toolkit", {"doShowFullAd"}), 0u);
    backs(1);
    EXPECT_EQ(countTrace("toolkit", {"doShowFullAd"}), 1u);
    wait(1.6); // the interstitial takes every touch until it closes
    // Another scene's backs count too: four elsewhere, then the spa's is the fifth.
    GameData::getInstance()->setADFullIndex(4);
    backs(1);
    EXPECT_EQ(countTrace("toolkit", {"doShowFullAd"}), 2u);
}

} // namespace
