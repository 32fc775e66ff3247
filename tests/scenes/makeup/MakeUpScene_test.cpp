// The makeup through the real game, played with the finger: tap choices,
// colours and looks dragged out of the bottom row and rubbed onto the face,
// the pages, the accessory page and the way to the finale.
#include "app/Audio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Trace.h"
#include "platform/CPlatformDelegate.h"
#include "scene/vaqNodeUtils.h"
#include "scenes/MakeUpFixture.h"
#include "scenes/makeup/ShaderSprite.h"
#include "scenes/makeup/ShowLayer.h"
#include "support/FramePixels.h"

using namespace eng;
using testsupport::Pixel;

namespace {

// Pictures are judged in two ways here: by the sprite frame a part holds, and by the pixels of the
// drawn frame. The pixel helpers read the last frame drawn, so a test has to step once after a
// change before it measures.
class MakeUpTest : public makeuptest::MakeUpFixture {
protected:
    size_t events(const char* name) const { return countTrace("toolkit", {"\"method\":\"doEventByName\"", name}); }
    // The texture rectangle a sprite shows, to compare pictures by frame.
    static bool shows(Node* n, const std::string& name)
    {
        // A node that is missing or is no sprite gives false. Within one texture the rectangle's
        // origin is enough to tell one picture from another, so the size is not compared.
        auto* s = dynamic_cast<Sprite*>(n);
        SpriteFrame* f = vaq_GetSpriteFrame(name);
        return s && s->getTexture() == f->getTexture() && s->getTextureRect().origin == f->getRect().origin;
    }
    // Points of a part's rectangle, every `stride`, drawn within `tolerance` of `colour`.
    int pixelsOf(Node* n, Color3B colour, int tolerance = 6, int stride = 2) const
    {
        // The points are laid out in the part's own coordinates and then converted, so a moved or
        // scaled part is still covered corner to corner. With stride 2 a part of 100 by 50 points
        // gives 50 * 25 = 1250 samples.
        int count = 0;
        const Size cs = n->getContentSize();
        for (float y = 0; y < cs.height; y += stride)
            for (float x = 0; x < cs.width; x += stride) {
                const Vec2 p = n->convertToWorldSpace(Vec2(x, y));
                const Pixel px = pixelAt(p.x, p.y);
                count += std::abs(px.r - colour.r) <= tolerance && std::abs(px.g - colour.g) <= tolerance &&
                         std::abs(px.b - colour.b) <= tolerance;
            }
        return count;
    }
    // Sum of the frame's pixels over a canvas's rectangle, every `stride` points.
    long checksum(const char* name, int stride = 4) const { return checksum(canvas(name), stride); }
    // The unequal weights make a change of hue show even when the channels' plain sum stays the
    // same. Places are not weighted, so equal sums hint at an equal picture without proving it. A
    // null node gives -1, which no real sum can be.
    long checksum(Node* c, int stride = 4) const
    {
        long sum = 0;
        if (!c) return -1;
        const Size cs = c->getContentSize();
        for (float y = 0; y < cs.height; y += stride)
            for (float x = 0; x < cs.width; x += stride) {
                Vec2 p = c->convertToWorldSpace(Vec2(x, y));
                Pixel px = pixelAt(p.x, p.y);
                sum += px.r * 3 + px.g * 5 + px.b * 7;
            }
        return sum;
    }
};

TEST_F(MakeUpTest, TheFaceIsBuiltInOrderWithItsCanvasesAndTheFirstPageLists)
{
    openMakeUp(2);
    EXPECT_EQ(makeup->getType(), 2);
    const char* names[] = {"", "", "eyes", "", "eyebrow", "eyeshadow", "lipstick", "blusher", "eyelash",
                           "necklace", "tattoo", "hair", "earrings"};
    // An ASSERT, because the loop below indexes the children up to 12 and would run past the end
    // of a shorter list.
    ASSERT_EQ(photo()->getChildrenCount(), 13u);
    // The position in the child list is also checked, not just the presence of each part. An empty
    // entry stands for a child whose name the test leaves open.
    for (size_t k = 0; k < 13; ++k)
        if (*names[k]) {
            EXPECT_EQ(photo()->getChildren()[k]->getName(), names[k]) << k;
        }
    for (const char* c : {"eyebrow", "eyeshadow", "lipstick", "blusher", "eyelash"})
        EXPECT_EQ(canvas(c)->getType(), 2) << c << " is a small-brush canvas";
    // On screen the brows are in palette colour 1 ("da9c9f"), the lashes in colour 9 ("2a6881").
    step();
    EXPECT_GT(pixelsOf(canvas("eyebrow"), Color3B(0xda, 0x9c, 0x9f)), 20);
    EXPECT_GT(pixelsOf(canvas("eyelash"), Color3B(0x2a, 0x68, 0x81)), 10);
    // No earrings, necklace or tattoo yet.
    for (auto [part_, picture] : {std::pair{"earrings", "MakeUp/earrings/earrings_view/0.png"},
                                  std::pair{"necklace", "MakeUp/necklace/necklace_view/0.png"},
                                  std::pair{"tattoo", "MakeUp/tattoo/tattoo_veiw/0.png"}})
        EXPECT_TRUE(shows(part(part_), picture)) << part_;
    EXPECT_EQ(layer()->getCategory(), 1);
    ASSERT_NE(layer()->getBottomRow(), nullptr);
    ASSERT_NE(layer()->getSideColumn(), nullptr);
    // Page 1 has no page before it, so its previous arrow is hidden while the side panel is out.
    EXPECT_TRUE(layer()->getSidePanel()->isVisible());
    EXPECT_FALSE(layer()->getPreviousButton()->isVisible());
    const Size w = Director::getInstance()->getWinSize();
    EXPECT_NEAR(layer()->getSidePanel()->getPositionX(), w.width - 25, 0.01) << "slid in";
    // The page arrows: 10 % and 90 % across, 18 % up plus the 105 points of the bottom bar.
    EXPECT_EQ(layer()->getPreviousButton()->getPosition(), Vec2(0.1f * w.width, 0.18f * w.height + 105));
    EXPECT_EQ(layer()->getNextButton()->getPosition(), Vec2(0.9f * w.width, 0.18f * w.height + 105));
}

TEST_F(MakeUpTest, TappingAHairStyleKeepsTheColourAndTheReverse)
{
    openMakeUp();
    // Style item 2 with the colour still at its first gives hair_3/1. Colour item 4 then gives
    // hair_3/5, and style item 1 gives hair_2/5: each tap changes its own half of the path and
    // keeps the other.
    tapItem(false, 2);
    EXPECT_TRUE(shows(part("hair"), "img/MakeUp/hairStyle/hair_3/1.png"));
    tapItem(true, 4);
    EXPECT_TRUE(shows(part("hair"), "img/MakeUp/hairStyle/hair_3/5.png"));
    tapItem(false, 1);
    EXPECT_TRUE(shows(part("hair"), "img/MakeUp/hairStyle/hair_2/5.png"));
    EXPECT_TRUE(item(false, 1)->getSelectFrame()->isVisible()) << "the side column marks its choice with a frame";
    EXPECT_FALSE(item(false, 2)->getSelectFrame()->isVisible());
    EXPECT_EQ(item(true, 4)->getIcon()->getScale(), 1.3f) << "the bottom row marks its choice by scale";
    EXPECT_EQ(item(true, 0)->getIcon()->getScale(), 1.0f);
    // One click for each of the three taps, so opening the page must not have clicked either.
    EXPECT_EQ(countTrace("audio", {"click.wav"}), 3u);
}

TEST_F(MakeUpTest, ANewEyebrowShapeShowsOnlyOnceAColourIsDraggedOn)
{
    openMakeUp();
    nextPage();
    ASSERT_EQ(layer()->getCategory(), 2);
    EXPECT_EQ(layer()->getCanvas(), canvas("eyebrow"));
    step();
    // Taken after a step, so that the sum belongs to the eyebrow page as drawn and not to the page
    // before it.
    const long before = checksum("eyebrow");
    tapItem(false, 4); // shape 5
    step();
    EXPECT_EQ(checksum("eyebrow"), before) << "the shape alone changes nothing visible";

    // Colour 2 (blue-grey) over the pink default.
    CanvasNode* brows = canvas("eyebrow");
    const Size cs = brows->getContentSize();
    const Vec2 mid(cs.width * 0.25f, cs.height * 0.5f);
    dragAndRub(1, "eyebrow");
    step();
    EXPECT_NE(checksum("eyebrow"), before);
    // Selections are stored by category less one, so the brows of category 2 are entry 1. The pair
    // is colour then shape, both counted from 1: bottom item 1 gives 2 and side item 4 gives 5.
    EXPECT_EQ(layer()->getSelections()[1], (std::pair<float, float>(2, 5)));
    // Where the new shape is drawn, it is in the new colour: blue above red.
    int blueish = 0;
    // Every third point of the canvas is sampled. The margin of 8 between blue and red keeps
    // near-grey points and the pink default from counting as the new colour.
    for (float x = 0; x < cs.width; x += 3)
        for (float y = 0; y < cs.height; y += 3) {
            Vec2 p = brows->convertToWorldSpace(Vec2(x, y));
            Pixel px = pixelAt(p.x, p.y);
            blueish += px.b > px.r + 8;
        }
    EXPECT_GT(blueish, 20) << "the rubbed-in brows are in colour 2";
    (void)mid;
}

TEST_F(MakeUpTest, ALipstickDraggedUpStopsTheListScrollingAndRubsInDiscByDisc)
{
    openMakeUp();
    goToPage(6);
    ASSERT_EQ(layer()->getCategory(), 6);
    CanvasNode* lips = canvas("lipstick");
    const Size cs = lips->getContentSize();
    const Vec2 left(cs.width * 0.15f, cs.height * 0.5f), right(cs.width * 0.85f, cs.height * 0.5f);
    // The two test points lie 70 % of the canvas width apart. If the brush reached that far, the
    // check that the far side is untouched could not hold.
    ASSERT_GT(right.x - left.x, lips->getBrushRadius()) << "a disc at one point does not reach the other";
    step();
    // Reads the current frame, so the result changes with each step(); that is why the earlier
    // colours are kept in variables.
    auto at = [&](const Vec2& local) {
        Vec2 p = lips->convertToWorldSpace(local);
        return pixelAt(p.x, p.y);
    };
    const Pixel leftBefore = at(left), rightBefore = at(right);

    MakeUpListItem* it = item(true, 3);
    ASSERT_NE(it, nullptr);
    const Vec2 start = onScreen(it->getIcon());
    ScrollView* scroll = layer()->getBottomRow()->getTableView();
    down(start);
    // 20 points up is a movement, but one within the bottom band, where the touch still belongs to
    // the list.
    move(start + Vec2(0, 20));
    EXPECT_TRUE(scroll->isTouchEnabled()) << "still inside the bottom band";
    // The brush works kFingerToBrush above the finger, so the finger has to aim that much below
    // the spot to be painted.
    const Vec2 lift(0, kFingerToBrush);
    Vec2 finger = lips->convertToWorldSpace(left) - lift;
    move(finger);
    EXPECT_FALSE(scroll->isTouchEnabled()) << "out of the band: the list stops scrolling";
    // The move before this one took the finger out of the band; one more point of travel gives the
    // drag a move event at the spot itself before the frame is drawn.
    move(finger + Vec2(1, 0));
    step();
    EXPECT_NE(at(left), leftBefore) << "the first disc is in";
    // An exact comparison: a stroke that filled the whole canvas at once would change this point
    // too.
    EXPECT_EQ(at(right), rightBefore) << "the far side is untouched yet";
    finger = lips->convertToWorldSpace(right) - lift;
    move(finger);
    move(finger + Vec2(1, 0));
    step();
    EXPECT_NE(at(right), rightBefore);
    EXPECT_NE(layer()->getDragSprite(), nullptr);
    // The release has to undo two things, the copy that rides the finger and the lock on the
    // list's scrolling, and must leave the painted strokes alone.
    up(finger);
    EXPECT_TRUE(scroll->isTouchEnabled()) << "scrolls again after the release";
    EXPECT_EQ(layer()->getDragSprite(), nullptr);
    step();
    EXPECT_NE(at(right), rightBefore) << "the strokes stay";
    // The lipstick page is category 6, so entry 5; bottom item 3 is lipstick 4.
    EXPECT_EQ(layer()->getSelections()[5].first, 4.0f);
}

TEST_F(MakeUpTest, EmptyListsAreNotShownAndAnEmptySideColumnHidesThePanel)
{
    openMakeUp();
    goToPage(4);
    // Page 4 has pupil colours in the bottom row and nothing for the side, so the column is not
    // created at all and the empty panel is hidden with it.
    EXPECT_EQ(layer()->getSideColumn(), nullptr);
    EXPECT_FALSE(layer()->getSidePanel()->isVisible());
    EXPECT_NE(layer()->getBottomRow(), nullptr);
    goToPage(8);
    // Page 8 is the opposite case: a side column without a bottom row.
    EXPECT_EQ(layer()->getBottomRow(), nullptr) << "the accessory buttons stand in its place";
    EXPECT_TRUE(layer()->getSidePanel()->isVisible());
    for (int k = 1; k <= 3; ++k) EXPECT_NE(layer()->getChildByTag(MakeUpLayer::kAccessoryTagBase + k), nullptr);
    EXPECT_EQ(layer()->getChildByTag(1001)->getScale(), 1.5f) << "earrings highlighted";
}

TEST_F(MakeUpTest, PreviousFromTheNecklacePageReturnsToTheBlusherWithItsCanvas)
{
    openMakeUp();
    goToPage(8);
    tapAccessory(2);
    ASSERT_EQ(layer()->getCategory(), 9);
    EXPECT_EQ(layer()->getChildByTag(1002)->getScale(), 1.5f);
    EXPECT_EQ(layer()->getChildByTag(1001)->getScale(), 1.2f);
    tapItem(false, 3);
    EXPECT_TRUE(shows(part("necklace"), "MakeUp/necklace/necklace_view/4.png"));
    // Cleared here so that the event counted below can only come from turning back, not from
    // passing page 7 on the way up.
    Trace::instance().clearCaptured();
    // Categories 8, 9 and 10 are one page to the arrows. From the necklace, category 9, previous
    // therefore leads to 7 and not to the earrings.
    previousPage();
    EXPECT_EQ(layer()->getCategory(), 7);
    EXPECT_EQ(layer()->getCanvas(), canvas("blusher"));
    EXPECT_EQ(layer()->getChildByTag(1001), nullptr) << "the accessory buttons are gone";
    EXPECT_NE(layer()->getBottomRow(), nullptr);
    EXPECT_EQ(events("makeup7"), 1u);
}

// Runs the same test once for each accessory, since each leaves the makeup from a different
// category.
class MakeUpFinaleTest : public MakeUpTest, public ::testing::WithParamInterface<int> {};

TEST_P(MakeUpFinaleTest, NextOnTheAccessoryPageOpensTheFinaleWhicheverAccessoryIsShown)
{
    openMakeUp();
    goToPage(8);
    // The page opens on the earrings, so the first case needs no tap.
    if (GetParam() > 1) tapAccessory(GetParam());
    tapItem(false, 2);
    // Copied before the page turns; the finale's selections are compared with what the layer held
    // at that moment.
    const MakeUpLayer::Selections chosen = layer()->getSelections();
    // The reference keeps the layer alive after the scene has dropped it, so that its state can
    // still be read below.
    RefPtr<MakeUpLayer> keep(layer());
    nextPage();
    EXPECT_FALSE(keep->isRunning()) << "the layer has gone";
    EXPECT_EQ(keep->getCategory(), 0);
    ShowLayer* show = nullptr;
    for (Node* c : makeup->getChildren())
        if (auto* s = dynamic_cast<ShowLayer*>(c)) show = s;
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->getType(), 3);
    // The finale takes over the very node the player painted, not a copy, so the strokes on its
    // canvases come along.
    EXPECT_EQ(show->getPanelNode(), photo());
    for (size_t k = 0; k < 10; ++k) EXPECT_EQ(show->getSelections()[k], chosen[k]) << k;
    EXPECT_EQ(photo()->getContentSize(), Director::getInstance()->getWinSize());
    EXPECT_EQ(countTrace("audio", {"pay.mp3"}), 1u);
    EXPECT_EQ(events("makeup0"), 1u);
}

// The parameters start at 1, so the first entry is a filler that is never used. The results go
// into the tests' names, where GoogleTest accepts letters, digits and underscores.
std::string accessoryName(const ::testing::TestParamInfo<int>& info)
{
    static const char* const names[] = {"", "Earrings", "Necklace", "Tattoo"};
    return names[info.param];
}
INSTANTIATE_TEST_SUITE_P(Accessory, MakeUpFinaleTest, ::testing::Values(1, 2, 3), accessoryName);

TEST_F(MakeUpTest, ColourSwatchesCarryThePaletteColours)
{
    openMakeUp();
    // Each turn pages on by one, so the list has to follow the order of the pages starting after
    // page 1.
    for (int category : {2, 3}) {
        nextPage();
        ASSERT_EQ(layer()->getCategory(), category);
        for (int i = 0; i < 4; ++i) {
            MakeUpListItem* it = item(true, i);
            ASSERT_NE(it, nullptr);
            auto* tint = dynamic_cast<ShaderSprite*>(it->getIcon()->getChildByName("Sprite"));
            ASSERT_NE(tint, nullptr);
            std::array<float, 4> c{};
            // The colour is read from the shader's uniform, since the swatch is tinted by its
            // program and not by the sprite's own colour.
            ASSERT_TRUE(tint->getGLProgramState()->getUniform("b_color", c));
            // The brows use the palette from colour 1 and the lashes from colour 9, so item 3 is
            // colour 4 on the first page and colour 12 on the second.
            const Color4F want = GameData::getInstance()->getColors(category == 2 ? i + 1 : i + 9);
            EXPECT_NEAR(c[0], want.r, 1e-5);
            EXPECT_NEAR(c[1], want.g, 1e-5);
            EXPECT_NEAR(c[2], want.b, 1e-5);
        }
    }
}

TEST_F(MakeUpTest, PagingIsIgnoredWhileADragRuns)
{
    openMakeUp();
    goToPage(5);
    MakeUpListItem* it = item(true, 0);
    const Vec2 start = onScreen(it->getIcon());
    down(start);
    // 300 points up takes the finger out of the bottom band, which is what turns the touch into a
    // drag.
    move(start + Vec2(0, 300));
    EXPECT_TRUE(layer()->getIsDragging());
    // The handler is called directly, so the test reaches the layer's own guard without a second
    // touch.
    layer()->onNextPage(layer()->getNextButton());
    EXPECT_EQ(layer()->getCategory(), 5);
    up(start + Vec2(0, 300));
    EXPECT_FALSE(layer()->getIsDragging());
}

TEST_F(MakeUpTest, TheBackKeyDoesNothingAndEveryFifthBackShowsAnInterstitial)
{
    openMakeUp();
    key(EventKeyboard::KeyCode::KEY_BACK);
    step(3);
    EXPECT_EQ(Director::getInstance()->getRunningSceneClassName(), "MakeUpScene");
    // From this index the first back leaves without an interstitial and the second one shows it,
    // so the count is seen on both sides of its limit.
    GameData::getInstance()->setADFullIndex(3); // four backs elsewhere
    tapAt(perVec(0.1f, 0.9f));
    step();
    EXPECT_EQ(Director::getInstance()->getRunningSceneClassName(), "HomeScene");
    EXPECT_EQ(countTrace("toolkit", {"doShowFullAd"}), 0u);
    wait(0.1);
    Director::getInstance()->replaceScene(MakeUpScene::create());
    step(2);
    // The second back comes from a newly created scene, so the count cannot be kept in the scene
    // itself.
    tapAt(perVec(0.1f, 0.9f));
    step();
    EXPECT_EQ(countTrace("toolkit", {"doShowFullAd"}), 1u) << "the fifth";
}

TEST_F(MakeUpTest, PrincessOutsideOneToThreeShowsTheThird)
{
    // 0 and 4 are the nearest values on either side of the valid range. Each gets its own launch
    // and quit, so nothing of the first run reaches the second.
    for (int index : {0, 4}) {
        launch();
        ASSERT_TRUE(runUntilScene("ChooseScene"));
        GameData::getInstance()->setPersonType(index);
        Director::getInstance()->replaceScene(MakeUpScene::create());
        step(2);
        EXPECT_EQ(scene<MakeUpScene>()->getType(), 3) << index;
        EXPECT_EQ(scene<MakeUpScene>()->getPhotoNode()->getChildren().front()->getName(), "img/Spa/shenzi_3.png");
        quit();
    }
}

// ---- what the player sees while choosing ----

// The icon as drawn: its width on screen, in points.
float drawnWidth(const MakeUpListItem* it)
{
    // The distance between two converted corners includes every scale between the icon and the
    // screen. It holds as a width only while the icon is not rotated.
    const Node* icon = it->getIcon();
    return icon->convertToWorldSpace(Vec2(icon->getContentSize().width, 0)).x - icon->convertToWorldSpace(Vec2::ZERO).x;
}

TEST_F(MakeUpTest, TheSpotBeingPaintedStaysInSightUnderTheDraggedPicture)
{
    openMakeUp();
    goToPage(6);
    CanvasNode* lips = canvas("lipstick");
    MakeUpListItem* it = item(true, 3);
    ASSERT_NE(it, nullptr);
    const Vec2 start = onScreen(it->getIcon());
    const Vec2 lift(0, kFingerToBrush);
    const Size cs = lips->getContentSize();
    // The brush at the middle of the lips, the finger 120 points under it.
    const Vec2 brush = lips->convertToWorldSpace(Vec2(cs.width / 2, cs.height / 2));
    down(start);
    // The finger arrives six points to the left, then reaches the spot and passes it by one, so
    // that there are several move events around the place being painted.
    move(brush - lift + Vec2(-6, 0));
    move(brush - lift);
    move(brush - lift + Vec2(1, 0));
    ASSERT_NE(layer()->getDragSprite(), nullptr);
    step();
    // Two frames that should differ by the dragged copy alone: one with the finger still down and
    // one after the release. Where they agree inside the brush's disc, the copy did not cover the
    // paint.
    const testsupport::FramePixels rubbing(view());
    up(brush - lift + Vec2(1, 0)); // the picture goes with the finger; the strokes stay
    step();
    const testsupport::FramePixels after(view());
    // The brush's disc, where the lipstick goes on.
    int hidden = 0, seen = 0;
    const float r = lips->getBrushRadius();
    for (float dy = -r; dy <= r; dy += 2)
        for (float dx = -r; dx <= r; dx += 2) {
            // The loops walk the square around the disc; its corners lie outside the brush and may
            // well be covered.
            if (dx * dx + dy * dy > r * r) continue;
            ++seen;
            hidden += !testsupport::near(rubbing.at(brush.x + dx, brush.y + dy), after.at(brush.x + dx, brush.y + dy), 3);
        }
    EXPECT_EQ(hidden, 0) << "of " << seen << " points of the brush's disc were covered by the dragged picture";
}

TEST_F(MakeUpTest, TheChosenLookOfADragRowIsHighlightedAtOnce)
{
    openMakeUp();
    goToPage(6);
    // Item 1 is not chosen at this point, so its width is the measure for all the others.
    const float plain = drawnWidth(item(true, 1));
    EXPECT_NEAR(drawnWidth(item(true, 0)), 1.3f * plain, 0.5f) << "the lipstick on the face from the start";
    dragAndRub(3, "lipstick", 14, 14);
    EXPECT_NEAR(drawnWidth(item(true, 3)), 1.3f * plain, 0.5f) << "the lipstick just rubbed in";
    EXPECT_NEAR(drawnWidth(item(true, 0)), plain, 0.5f);
    // A quick stroke, released while the icon's press feedback still scales back.
    const Vec2 start = onScreen(item(true, 2)->getIcon());
    const Vec2 lips = canvas("lipstick")->convertToWorldSpace(canvas("lipstick")->getContentSize() / 2);
    down(start);
    // Down, move and up follow each other with no step in between. The highlight must survive the
    // press feedback that is still scaling the icon, hence the wait before measuring.
    move(lips - Vec2(0, kFingerToBrush));
    up(lips - Vec2(0, kFingerToBrush));
    wait(0.3);
    EXPECT_NEAR(drawnWidth(item(true, 2)), 1.3f * plain, 0.5f) << "after a quick stroke";
    EXPECT_NEAR(drawnWidth(item(true, 3)), plain, 0.5f);
    // The moment the finger takes a lipstick from its row, before it moves or lifts.
    down(onScreen(item(true, 1)->getIcon()));
    step();
    EXPECT_NEAR(drawnWidth(item(true, 1)), 1.3f * plain, 0.5f) << "the lipstick just taken, the finger still on it";
    EXPECT_NEAR(drawnWidth(item(true, 2)), plain, 0.5f);
    move(lips - Vec2(0, kFingerToBrush));
    wait(0.3);
    EXPECT_NEAR(drawnWidth(item(true, 1)), 1.3f * plain, 0.5f) << "the finger gone from the row, rubbing the lips";
    up(lips - Vec2(0, kFingerToBrush));
    wait(0.3);
    // Eyeshadow starts with none chosen.
    nextPage();
    previousPage();
    previousPage();
    ASSERT_EQ(layer()->getCategory(), 5);
    // With nothing chosen all four icons must have the same width; one enlarged icon would differ
    // from item 1 by 30 %.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(drawnWidth(item(true, i)), drawnWidth(item(true, 1)), 0.5f) << i;
}

TEST_F(MakeUpTest, ShapesAndAccessoriesStayOnTheirRoundTilesInsideTheWindow)
{
    openMakeUp();
    const Size w = Director::getInstance()->getWinSize();
    // Draws the page twice, with and without the pictures on its tiles. Whatever differs between
    // the two frames belongs to a picture, so a difference outside a tile's circle is a picture
    // that sticks out. A failed ASSERT ends this page alone.
    auto page = [&](const char* what) {
        // Every tile the column shows, its picture drawn and then hidden.
        std::vector<MakeUpListItem*> shown;
        for (int i = 0; i < 8; ++i)
            if (MakeUpListItem* it = item(false, i); it && it->isVisible()) shown.push_back(it);
        // With fewer than three tiles the checks below would say little about the page.
        ASSERT_GE(shown.size(), 3u) << what;
        step();
        const testsupport::FramePixels drawn(view());
        for (MakeUpListItem* it : shown) it->getIcon()->getChildByName("Sprite")->setVisible(false);
        step();
        const testsupport::FramePixels bare(view());
        // Restored before the checks, so the column is whole again when the next page or accessory
        // is opened.
        for (MakeUpListItem* it : shown) it->getIcon()->getChildByName("Sprite")->setVisible(true);
        for (MakeUpListItem* it : shown) {
            MySprite* tile = it->getIcon();
            const Vec2 c = onScreen(tile);
            const Vec2 edge = tile->convertToWorldSpace(Vec2(tile->getContentSize().width, 0));
            // 0.47 of the width as drawn: a tile 100 points wide has a radius of 47 about its
            // centre.
            const float r = 0.47f * (edge.x - corner(tile).x); // the tile's white ring ends there
            if (c.y - r < 0.4f * w.height || c.y + r > 0.9f * w.height) continue; // a tile cut by the column's edge
            EXPECT_LE(c.x + r, w.width) << what << ": a tile runs out of the window";
            Node* picture = tile->getChildByName("Sprite");
            const Vec2 lo = corner(picture);
            const Vec2 hi = picture->convertToWorldSpace(Vec2(picture->getContentSize().width, picture->getContentSize().height));
            int outside = 0;
            // Walks the picture's whole bounding box point by point. Points inside the circle are
            // skipped, and the rest may differ by 6 at most, which leaves room for soft edges.
            for (float y = lo.y; y <= hi.y; y += 1)
                for (float x = lo.x; x <= hi.x; x += 1) {
                    const float dx = x - c.x, dy = y - c.y;
                    if (dx * dx + dy * dy <= r * r) continue;
                    outside += !testsupport::near(drawn.at(x, y), bare.at(x, y), 6);
                }
            EXPECT_EQ(outside, 0) << what << " " << tile->getTag() << ": points of its picture off its tile";
        }
    };
    nextPage();
    page("eyebrow shapes");
    nextPage();
    page("eyelash shapes");
    goToPage(8);
    for (int k : {1, 2, 3}) {
        tapAccessory(k);
        page(k == 1 ? "earrings" : k == 2 ? "necklaces" : "tattoos");
    }
}

TEST_F(MakeUpTest, NoBrightSeamOpensBetweenTheNeckAndTheHairBehindIt)
{
    // The usual luma weights, in which green counts most, so that skin and hair of different hue
    // can be compared by brightness alone.
    auto light = [](const Pixel& p) { return 0.299f * p.r + 0.587f * p.g + 0.114f * p.b; };
    for (int princess : {3, 1, 2}) {
        openMakeUp(princess);
        step();
        const testsupport::FramePixels shown(view());
        // The neck's middle is where the body stands (0.39 of the photo's width);
        // between the chin and the shoulders, long hair hangs on either side of it.
        const float neck = 0.39f * photo()->getContentSize().width;
        for (float y = 275; y <= 310; y += 5) {
            const Vec2 skinAt = photo()->convertToWorldSpace(Vec2(neck, y));
            for (float side : {-1.f, 1.f}) {
                const Vec2 hairAt = photo()->convertToWorldSpace(Vec2(neck + side * 100, y));
                // Skin and hair may both be light, so the limit follows the brighter end of the
                // line: with 150 on the skin and 60 on the hair, anything above 174 between them
                // is a seam.
                const float limit = std::max(light(shown.at(skinAt.x, skinAt.y)), light(shown.at(hairAt.x, hairAt.y))) + 24;
                // 200 steps along a line of 100 photo points are half a point apart, so a seam one
                // point wide cannot slip between two samples.
                for (float t = 0; t <= 1; t += 0.005f) {
                    const Vec2 p = skinAt + (hairAt - skinAt) * t;
                    ASSERT_LE(light(shown.at(p.x, p.y)), limit) << "princess " << princess << ": a bright line "
                                                                  << (p.x - skinAt.x) << " points from the neck's middle, "
                                                                  << y << " up the photo";
                }
            }
        }
    }
}

// The colour dragged onto the brows paints the shape chosen last, not the
// one the brows had: the same colour over two shapes gives two pictures.
TEST_F(MakeUpTest, TheColourDraggedOnPaintsTheChosenShape)
{
    // Plays one round in a game of its own and returns what the brows look like. A negative item
    // leaves the shape the brows start with. The sum has to be taken before quit(), while there is
    // still a frame to read.
    auto rubbedBrows = [this](int shapeItem) {
        openMakeUp();
        nextPage();
        if (shapeItem >= 0) tapItem(false, shapeItem);
        dragAndRub(1, "eyebrow");
        step();
        const long sum = checksum("eyebrow", 2);
        quit();
        return sum;
    };
    // Both rounds rub the same colour along the same path, so the shape is the one thing that can
    // make the sums differ.
    const long defaultShape = rubbedBrows(-1), shape5 = rubbedBrows(4);
    EXPECT_NE(shape5, defaultShape) << "shape 5 in colour 2 looks like shape 1 in colour 2";
}

TEST_F(MakeUpTest, TappingAPupilColourShowsItInTheEyes)
{
    openMakeUp();
    goToPage(4);
    ASSERT_EQ(layer()->getCategory(), 4);
    step();
    const long before = checksum(part("eyes"), 2);
    tapItem(true, 4);
    step();
    EXPECT_TRUE(shows(part("eyes"), "MakeUp/eyepupil/eyepupil_view/5.png"));
    // The picture check alone would pass even if the eyes were covered or not redrawn; the sum
    // proves that the change can be seen.
    EXPECT_NE(checksum(part("eyes"), 2), before) << "the eyes look as they did";
    EXPECT_EQ(item(true, 4)->getIcon()->getScale(), 1.3f) << "the chosen colour is marked";
}

// The drag pages: the second item of the bottom row, dragged and rubbed over
// the page's face part, paints that part.
struct DragPage {
    // Counted as the layer counts its pages, so it serves both for goToPage() and for the check
    // after it.
    int category;
    // Names the canvas on the face and also becomes the ending of the test's name, so it has to be
    // unique and free of spaces.
    const char* part;
};
class MakeUpDragPageTest : public MakeUpTest, public ::testing::WithParamInterface<DragPage> {};

TEST_P(MakeUpDragPageTest, TheDraggedLookIsRubbedIntoThePagesOwnFacePart)
{
    openMakeUp();
    goToPage(GetParam().category);
    ASSERT_EQ(layer()->getCategory(), GetParam().category);
    step();
    // Measured on the part that belongs to the page; paint that landed on another canvas would
    // leave this sum as it was.
    const long before = checksum(GetParam().part);
    dragAndRub(1, GetParam().part);
    step();
    EXPECT_NE(checksum(GetParam().part), before);
}

INSTANTIATE_TEST_SUITE_P(Pages, MakeUpDragPageTest,
                         ::testing::Values(DragPage{2, "eyebrow"}, DragPage{3, "eyelash"}, DragPage{5, "eyeshadow"},
                                           DragPage{6, "lipstick"}, DragPage{7, "blusher"}),
                         [](const ::testing::TestParamInfo<DragPage>& info) { return std::string(info.param.part); });

// The bottom row rests at −4 % of the window height for the hair colours and
// at −3 % on the other pages, above the 105-point banner band; its icons are
// centred in cells a fifth of the window high.
TEST_F(MakeUpTest, TheHairColoursRestLowerThanTheOtherPagesBottomRows)
{
    openMakeUp();
    const float h = Director::getInstance()->getWinSize().height;
    ASSERT_NE(item(true, 0), nullptr);
    // Half of a cell that is a fifth of the window high is 0.1 h. In a window 1280 high the icon's
    // centre is at -51.2 + 105 + 128 = 181.8 points.
    EXPECT_NEAR(onScreen(item(true, 0)->getIcon()).y, -0.04f * h + 105 + 0.1f * h, 1.0f);
    for (int category : {2, 3, 4, 5, 6, 7}) {
        nextPage();
        ASSERT_EQ(layer()->getCategory(), category);
        ASSERT_NE(item(true, 0), nullptr);
        // The same sum with 3 %: at 1280 points it gives 194.6, so the tolerance of 1 clearly
        // separates the two rests.
        EXPECT_NEAR(onScreen(item(true, 0)->getIcon()).y, -0.03f * h + 105 + 0.1f * h, 1.0f) << category;
    }
}

// The lash colour swatches are palette colours 9 to 16: the second swatch,
// colour 10 ("ab578a", a pinkish purple), is what the lashes take.
TEST_F(MakeUpTest, TheLashesTakeTheColourOfTheSwatchDraggedOn)
{
    openMakeUp();
    goToPage(3);
    ASSERT_EQ(layer()->getCategory(), 3);
    step();
    const long before = checksum("eyelash");
    dragAndRub(1, "eyelash");
    step();
    EXPECT_NE(checksum("eyelash"), before);
    // Lashes are thin, so every point is sampled instead of every second one.
    EXPECT_GT(pixelsOf(canvas("eyelash"), Color3B(0xab, 0x57, 0x8a), 8, 1), 10) << "lashes in colour 10";
    // Colour 11 is what an index one too high would give; the two colours are too far apart for
    // the tolerance of 8 to confuse them.
    EXPECT_EQ(pixelsOf(canvas("eyelash"), Color3B(0x46, 0x68, 0xbf), 8, 1), 0) << "not in colour 11";
}

TEST_F(MakeUpTest, TheBackgroundPausesTheMusicAndTheForegroundResumesIt)
{
    openMakeUp();
    auto backend = std::make_unique<RecordingAudioBackend>();
    // The plain pointer is taken before the move, since the engine owns the backend afterwards. It
    // is good for as long as the engine keeps that backend.
    RecordingAudioBackend* rec = backend.get();
    SimpleAudioEngine::getInstance()->setBackend(std::move(backend));
    Audio::getInstance()->playMusic("music/bgm.mp3", true);
    // Without music playing first, the pause below would have nothing to act on.
    ASSERT_TRUE(rec->isMusicPlaying());
    NotificationCenter::getInstance()->postNotification("pause");
    EXPECT_TRUE(rec->isMusicPaused());
    NotificationCenter::getInstance()->postNotification("resume");
    EXPECT_TRUE(rec->isMusicPlaying());
}

// The finale moves the princess right by a tenth of her 720-point photo
// node, into the middle of the window, whatever its width (the node grows
// to the window's width about the same middle).
TEST_F(MakeUpTest, TheFinaleMovesThePrincessToTheMiddleOfTheWindow)
{
    for (const Frame frame : {kPhone, kTablet}) {
        // Set before the makeup opens, so the scene is laid out for this window; the quit at the
        // end of the turn lets the next shape start afresh.
        setFrame(frame.testW, frame.testH);
        openMakeUp();
        const float before = corner(photo()).x;
        goToPage(8);
        nextPage();
        // A tenth of 720 points is 72, on the phone and on the tablet alike; a shift taken from
        // the window's width would give different numbers.
        EXPECT_NEAR(corner(photo()).x, before + 72, 0.01) << frame.name();
        quit();
    }
}

TEST_F(MakeUpTest, TheWholeNecklaceShowsAboveTheBottomBarWhileChoosing)
{
    openMakeUp();
    goToPage(8);
    tapAccessory(2);
    ASSERT_EQ(layer()->getCategory(), 9);
    tapItem(false, 1);
    ASSERT_TRUE(shows(part("necklace"), "MakeUp/necklace/necklace_view/2.png")) << "chosen with the finger";
    Node* bar = layer()->getChildByName("img/dibutiao.png");
    ASSERT_NE(bar, nullptr);
    const Vec2 lo = corner(bar);
    const Vec2 hi = bar->convertToWorldSpace(Vec2(bar->getContentSize().width, bar->getContentSize().height));
    auto* necklace = dynamic_cast<Sprite*>(part("necklace"));
    // The other pictures are set straight on the sprite that the tap has placed, so all eight are
    // tested at the place where the player sees them.
    for (int n = 1; n <= 8; ++n) {
        necklace->setSpriteFrame(vaq_GetSpriteFrame("MakeUp/necklace/necklace_view/" + std::to_string(n) + ".png"));
        // The necklace with the bar gone, without it, then both again with the bar.
        bar->setVisible(false);
        step();
        // Four frames cover each combination of necklace and bar. The pair without the bar shows
        // where the necklace draws, and the pair with the bar shows where it still can be seen.
        const testsupport::FramePixels on(view());
        necklace->setVisible(false);
        step();
        const testsupport::FramePixels off(view());
        bar->setVisible(true);
        step();
        const testsupport::FramePixels barOff(view());
        necklace->setVisible(true);
        step();
        const testsupport::FramePixels barOn(view());
        // Necklace there, and the bar drawing the same whether it is there or not.
        int hidden = 0;
        // A point is hidden when the necklace changes it by more than 6 without the bar, but by no
        // more than 2 with it. The range of x is cut to the window because the bar may reach
        // beyond it.
        for (float y = lo.y; y < hi.y; y += 1)
            for (float x = std::max(0.f, lo.x); x < std::min(hi.x, Director::getInstance()->getWinSize().width); x += 1)
                hidden += !testsupport::near(on.at(x, y), off.at(x, y), 6) && testsupport::near(barOn.at(x, y), barOff.at(x, y), 2);
        EXPECT_EQ(hidden, 0) << "points of necklace " << n << " behind the bottom bar";
    }
}

// A screen shape, played at a smaller size of the same shape.
struct RoomScreen {
    // Used in the test's name, so it is written with underscores and without a colon or a dot.
    const char* name;
    int testW, testH;
    bool cropsTopAndBottom; // 3:4: the room is scaled to the width
};
// GoogleTest finds this by its name and prints the screen's label in its messages instead of the
// bytes of the struct.
void PrintTo(const RoomScreen& s, std::ostream* os) { *os << s.name; }

class MakeUpRoomTest : public MakeUpTest, public ::testing::WithParamInterface<RoomScreen> {};

TEST_P(MakeUpRoomTest, TheBottlesOnTheWallAreNotHiddenBehindTheControls)
{
    setFrame(GetParam().testW, GetParam().testH);
    openMakeUp();
    // The four colours of the bottles, each with a tolerance of 3 per channel. They are looked for
    // in the bare wall and not in the full scene, where clothes or buttons could have similar
    // colours.
    auto bottle = [](const Pixel& p) {
        for (Pixel c : {Pixel{0xf7, 0x9a, 0xc0, 255}, Pixel{0x9f, 0xe3, 0xc9, 255}, Pixel{0xc7, 0xb3, 0xf0, 255}, Pixel{0xa6, 0xd8, 0xf2, 255}})
            if (testsupport::near(p, c, 3)) return true;
        return false;
    };
    const Size w = Director::getInstance()->getWinSize();
    for (int page : {1, 2, 4, 8}) { // the side panel in and out, both arrows, the accessory buttons
        goToPage(page);
        step();
        const testsupport::FramePixels scene(view());
        // With the controls and the princess hidden only the room is left, which shows where the
        // bottles are. Both are shown again before the next page is opened.
        layer()->setVisible(false);
        photo()->setVisible(false);
        step();
        const testsupport::FramePixels wall(view());
        layer()->setVisible(true);
        photo()->setVisible(true);
        int seen = 0, covered = 0;
        for (float y = 0; y < w.height; y += 1)
            for (float x = 0; x < w.width; x += 1)
                if (bottle(wall.at(x, y))) {
                    ++seen;
                    // A bottle's point counts as covered when the full scene differs there by more
                    // than 3 from the bare wall.
                    covered += !testsupport::near(scene.at(x, y), wall.at(x, y), 3);
                }
        // In the 3:4 shape the top and bottom of the room are cut off, so bottles may be missing
        // and no least number is asked for.
        if (!GetParam().cropsTopAndBottom) {
            EXPECT_GT(seen, 300) << "page " << page << ": the bottles are on the screen";
        }
        // 2 % may be covered, rounded down: 6 of 300 points. With no bottle in sight both sides
        // are 0 and the check passes.
        EXPECT_LE(covered, seen / 50) << "page " << page << ": of " << seen << " points of bottles, " << covered << " covered";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MakeUpRoomTest,
                         ::testing::Values(RoomScreen{"9x16", 360, 640, false}, RoomScreen{"9x19_5", 360, 780, false},
                                           RoomScreen{"9x21", 360, 840, false}, RoomScreen{"3x4", 360, 480, true}),
                         [](const ::testing::TestParamInfo<RoomScreen>& i) { return std::string(i.param.name); });

// While one finger drags a lipstick, a second finger on another lipstick
// starts no drag of its own: the first goes on rubbing in its own colour.
TEST_F(MakeUpTest, ASecondFingerOnTheListStartsNoSecondDrag)
{
    openMakeUp();
    goToPage(6);
    CanvasNode* lips = canvas("lipstick");
    const Size cs = lips->getContentSize();
    const Vec2 start = onScreen(item(true, 3)->getIcon());
    down(start);
    Vec2 finger = lips->convertToWorldSpace(Vec2(cs.width * 0.3f, cs.height * 0.5f)) - Vec2(0, kFingerToBrush);
    move(finger);
    // Kept as a pointer so that the checks below can tell this copy from a new one made by the
    // second finger.
    Sprite* drag = layer()->getDragSprite();
    ASSERT_NE(drag, nullptr);
    const Vec2 at = drag->getPosition();
    const Vec2 second = onScreen(item(true, 1)->getIcon());
    // The second argument is the finger's number; calls without it belong to the first finger.
    down(second, 1);
    move(second + Vec2(0, 200), 1);
    EXPECT_EQ(layer()->getDragSprite(), drag) << "one drag copy, the first finger's";
    EXPECT_EQ(drag->getPosition(), at) << "the second finger does not move it";
    // Entry 5 is the lipstick page and item 3 is lipstick 4. Had the second finger's item 1 been
    // taken, this would read 2.
    EXPECT_EQ(layer()->getSelections()[5].first, 4.0f) << "still the first finger's lipstick";
    const Vec2 next = lips->convertToWorldSpace(Vec2(cs.width * 0.7f, cs.height * 0.5f)) - Vec2(0, kFingerToBrush);
    move(next);
    // The copy has to move by exactly the first finger's own step. A drag that followed the last
    // touch on the screen would jump towards the second finger.
    EXPECT_EQ(drag->getPosition(), at + (next - finger)) << "the copy rides the first finger";
    finger = next;
    move(finger + Vec2(1, 0));
    // The second finger is lifted first, while the drag runs; the drag may end only with the
    // finger that began it.
    up(second + Vec2(0, 200), 1);
    EXPECT_EQ(layer()->getDragSprite(), drag) << "the second finger's lift ends nothing";
    up(finger);
    EXPECT_EQ(layer()->getDragSprite(), nullptr);
    EXPECT_EQ(layer()->getSelections()[5].first, 4.0f);
}

} // namespace
