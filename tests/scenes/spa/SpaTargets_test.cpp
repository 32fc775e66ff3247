// The spa at every window shape a phone gives, from 3:4 to 9:21: every icon
// of every step lies where a finger can reach it, each tool works where its
// target is drawn and not on its shelf, and the steam shows on every skin.
#include "gui/MySprite.h"
#include "scenes/SpaFixture.h"
#include "support/FingerReach.h"
#include "support/ParamName.h"
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>
#include "engine/base/Director.h"

using namespace eng;
using testsupport::drawnCentre;
using testsupport::whyUntouchable;

namespace {

// A frame in pixels; the game widens or heightens its 720 × 1280 design to its shape.
struct Shape {
    const char* name;
    int w, h;
};
// Half the pixels of 432 × 768, 1080 × 2340, 1200 × 1600 (3:4) and 1080 × 2520 (9:21): the same design areas.
const Shape kPhone{"phone 9:16", 360, 640}, kTall{"tall 9:19.5", 360, 780}, kTablet{"tablet 3:4", 360, 480},
    kTallest{"tallest 9:21", 360, 840};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }
std::string shapeName(const ::testing::TestParamInfo<Shape>& info) { return testsupport::caseName(info.param.name); }

class SpaShapeTest : public spatest::SpaFixture, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override
    {
        SpaFixture::SetUp();
        setFrame(GetParam().w, GetParam().h);
        openSpa();
    }
    Size window() const { return Director::getInstance()->getWinSize(); }
    // Every shown icon of the current row (and the extra icon when shown) can be touched where it is drawn.
    void expectIconsReachable(const std::string& when)
    {
        for (MySprite* i : tools()->getStepIcons())
            EXPECT_EQ(whyUntouchable(drawnCentre(i), i), "") << when << ", icon " << i->getTag();
        MySprite* extra = tools()->getExtraIcon();
        if (extra->isVisible()) {
            EXPECT_EQ(whyUntouchable(drawnCentre(extra), extra), "") << when << ", extra icon";
        }
        for (MySprite* arrow : {spa->getPreviousArrow(), spa->getNextArrow()})
            if (arrow->isVisible()) {
                EXPECT_EQ(whyUntouchable(drawnCentre(arrow), arrow), "") << when << ", arrow";
            }
    }
    void foamAndRinse()
    {
        foamSpots({0, 1, 2, 3, 4, 5});
        rinseSpots({0, 1, 2, 3, 4, 5});
        wait(0.6);
    }
    // The finger down on the icon `tag` and wiggled on it `moves` times, then lifted.
    void wiggleOnIcon(int tag, int moves)
    {
        Finger f = press(tag);
        const Vec2 at = f.at;
        for (int k = 0; k < moves; ++k) f.moveTo(at + Vec2(k % 2 ? 4.0f : -4.0f, k % 3 ? 2.0f : -2.0f));
        f.up();
    }
};

TEST_P(SpaShapeTest, EveryIconOfEveryStepCanBeReached)
{
    expectIconsReachable("step 1");
    foamAndRinse();
    dry(100);
    wait(0.3); // the band icon slides in
    ASSERT_TRUE(tools()->getExtraIcon()->isVisible());
    expectIconsReachable("step 1, dried");
    band(5);
    wait(0.8);
    ASSERT_EQ(spa->getStep(), 2);
    expectIconsReachable("step 2");
    for (int s = 3; s <= 5; ++s) {
        nextStep();
        ASSERT_EQ(spa->getStep(), s);
        expectIconsReachable("step " + std::to_string(s));
        if (s == 3) {
            // Parked by a move to its waiting place and slid in by half the window at once.
            EXPECT_NEAR(tools()->getExtraIcon()->getPositionX(), 0.8f * window().width, 0.01f);
            EXPECT_TRUE(tools()->getExtraIcon()->isVisible());
        }
    }
}

TEST_P(SpaShapeTest, TheDryerDriesOverTheDrawnHairAndNotOnItsShelf)
{
    foamAndRinse();
    wiggleOnIcon(3, 120);
    {
        // Then on the shelf between the first two icons, where the hair lies hidden behind it.
        Finger f = press(3);
        const Vec2 shelf(0.35f * window().width, SPALayer::iconRowOrigin().y);
        for (int k = 0; k < 120; ++k) f.moveTo(shelf + Vec2(k % 2 ? 4.0f : -4.0f, 0));
        f.up();
    }
    ASSERT_EQ(tools()->getStepIcons()[2]->getTag(), 3) << "dried from the shelf";
    ASSERT_NE(child(1), nullptr);
    EXPECT_EQ(child(1)->getOpacity(), 0) << "the dry hair has not begun to show";
    dry(100); // over the middle of the drawn wet hair
    EXPECT_EQ(tools()->getStepIcons()[2]->getTag(), 103) << "dried";
}

TEST_P(SpaShapeTest, TheBandGoesOnOverTheDrawnHairAndNotOnItsIcon)
{
    foamAndRinse();
    dry(100);
    wait(0.3);
    wiggleOnIcon(SPALayer::kExtraBandTag, 10);
    wait(0.4);
    EXPECT_EQ(spa->getStep(), 1) << "the band stays on its icon";
    EXPECT_FALSE(child(65)->isVisible());
    band(5); // its middle over the upper part of the drawn dry hair
    wait(0.4);
    EXPECT_TRUE(child(65)->isVisible());
    EXPECT_EQ(spa->getStep(), 2);
}

// The dryer dries up to the top of the drawn hair, and the band goes on over
// the upper half of the drawn hair only (their areas measured where the hair
// is drawn, not 105 points lower where its position in the photo node lies).
TEST_P(SpaShapeTest, TheDryerAndTheBandWorkWhereTheHairIsDrawn)
{
    foamAndRinse();
    Node* wet = child(3);
    const Rect drawn(corner(wet), wet->getContentSize());
    const Vec2 top(drawn.getMidX(), drawn.getMaxY() - 40);
    ASSERT_LT(top.y, window().height - 10) << "the top of the hair is on screen";
    {
        Finger f = press(3);
        for (int k = 0; k < 100; ++k) f.moveTo(top + Vec2(k % 2 ? 4.0f : -4.0f, 0));
        f.up();
    }
    EXPECT_EQ(tools()->getStepIcons()[2]->getTag(), 103) << "dried 40 points under the top of the drawn hair";
    wait(0.3); // the band icon slides in
    ASSERT_TRUE(tools()->getExtraIcon()->isVisible());

    // The band's middle (the middle two thirds of its picture) wholly in the
    // lower half of the drawn dry hair: not its upper part, nothing happens.
    Node* dry = child(66);
    const Vec2 middle = onScreen(dry);
    {
        Finger f = press(SPALayer::kExtraBandTag);
        ASSERT_NE(f.tool(), nullptr);
        const float middleHalf = f.tool()->getContentSize().height / 3;
        const Vec2 at(middle.x, middle.y - 5 - middleHalf);
        for (int k = 0; k < 10; ++k) f.placeToolCentre(at + Vec2(k % 2 ? 3.0f : -3.0f, 0));
        f.up();
    }
    wait(0.4);
    EXPECT_FALSE(child(65)->isVisible()) << "no band over the lower half of the hair";
    EXPECT_EQ(spa->getStep(), 1);
    band(5);
    wait(0.4);
    EXPECT_TRUE(child(65)->isVisible());
    EXPECT_EQ(spa->getStep(), 2);
}

TEST_P(SpaShapeTest, TheCucumberGoesOnTheDrawnEyes)
{
    foamAndRinse();
    dry(100);
    wait(0.3);
    band(5);
    wait(0.8);
    nextStep();
    ASSERT_EQ(spa->getStep(), 3);
    wiggleOnIcon(SPALayer::kExtraCucumberTag, 10);
    EXPECT_EQ(part("nanpengyou1"), nullptr) << "nothing from its icon";
    const Vec2 eyes = onScreen(child(SPALayer::kExtraCucumberTag));
    {
        // Where the eyes' own position would lie on screen, 105 points below them.
        Finger f = press(SPALayer::kExtraCucumberTag);
        f.moveTo(eyes - Vec2(0, 105));
        f.moveTo(eyes - Vec2(-5, 105));
        f.up();
    }
    EXPECT_EQ(part("nanpengyou1"), nullptr) << "105 points below the eyes is the cheek";
    cucumber(); // onto the drawn eyes
    EXPECT_NE(part("nanpengyou1"), nullptr);
    EXPECT_NE(part("nanpengyou2"), nullptr);
}

// The pupils turn towards the tool where it is drawn: a finger level with
// the drawn eyes, far to the right, turns them right and not up.
TEST_P(SpaShapeTest, TheEyesLookTowardsTheToolWhereItIs)
{
    Node* eyes = child(SPALayer::kExtraCucumberTag);
    const Vec2 rest = eyes->getPosition();
    Finger f = press(1);
    const Vec2 right(window().width - 10, onScreen(eyes).y);
    f.moveTo(right);
    wait(0.15); // the pupils turn at most every 0.1 s: the first turn was towards the icon
    f.moveTo(right + Vec2(0, 1));
    wait(0.15);
    const Vec2 shift = eyes->getPosition() - rest;
    EXPECT_NEAR(shift.x, 4.5f, 0.1f);
    EXPECT_NEAR(shift.y, 0.0f, 0.1f);
    f.up();
}

INSTANTIATE_TEST_SUITE_P(Shapes, SpaShapeTest, ::testing::Values(kPhone, kTall, kTablet, kTallest), shapeName);

// A steam puff shows on the face of each princess (light, golden and dark
// skin), rising in front of the steamer's head.
class SpaSteamTest : public spatest::SpaFixture, public ::testing::WithParamInterface<int> {};

TEST_P(SpaSteamTest, APuffShowsOnTheFaceInFrontOfTheSteamer)
{
    openSpa(GetParam());
    // Straight to step 5: the steam needs nothing of the steps before.
    for (int s = 2; s <= 5; ++s) {
        spa->onClickMove(2);
        wait(0.5);
    }
    ASSERT_EQ(spa->getStep(), 5);
    Finger f = press(15);
    for (int k = 0; k < 5; ++k) f.placeToolCentre(steamTarget() + Vec2(k % 2 ? 5.0f : -5.0f, 0));
    Node* puff = nullptr;
    for (Node* c : tools()->getChildren())
        if (c->getName() == "img/Spa/yanqi.png") puff = c;
    ASSERT_NE(puff, nullptr) << "a puff every five moves over the face";
    advance(0.5); // half its life, the finger still holding the steamer
    const Rect box = puff->getBoundingBox();
    const Vec2 corner = puff->getParent()->convertToWorldSpace(box.origin);
    // A grid over a part of the puff's rectangle (fractions of its width and height).
    constexpr int kGrid = 12;
    auto read = [&](float x0, float x1, float y0, float y1) {
        std::vector<testsupport::Pixel> out;
        for (int i = 0; i < kGrid; ++i)
            for (int j = 0; j < kGrid; ++j)
                out.push_back(pixelAt(corner.x + box.size.width * (x0 + (x1 - x0) * (i + 0.5f) / kGrid),
                                      corner.y + box.size.height * (y0 + (y1 - y0) * (j + 0.5f) / kGrid)));
        return out;
    };
    auto differ = [](const testsupport::Pixel& a, const testsupport::Pixel& b) {
        return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) >= 24;
    };
    // The foot of the cloud, where it leaves the steamer's head: its middle
    // third, from 7 % to 20 % of its height.
    auto foot = [&] { return read(0.35f, 0.65f, 0.07f, 0.2f); };
    const auto with = read(0, 1, 0, 1), footWith = foot();
    puff->setVisible(false);
    step();
    const auto without = read(0, 1, 0, 1), footWithout = foot();
    f.tool()->setVisible(false);
    step();
    const auto footBare = foot();
    int visible = 0;
    for (size_t k = 0; k < with.size(); ++k) visible += differ(with[k], without[k]);
    // A quarter of the puff's rectangle (the cloud fills about two thirds of
    // it) changes by at least 24 of 255 in some channel: a cloud one sees.
    EXPECT_GE(visible, kGrid * kGrid / 4) << "princess " << GetParam() << ": " << visible << " of " << kGrid * kGrid;
    // Where the steamer's head is drawn under the cloud's foot, the cloud shows in front of it.
    int steamer = 0, over = 0;
    for (size_t k = 0; k < footWith.size(); ++k)
        if (differ(footWithout[k], footBare[k])) {
            ++steamer;
            over += differ(footWith[k], footWithout[k]);
        }
    ASSERT_GE(steamer, kGrid * kGrid / 4) << "the cloud's foot lies over the steamer's head";
    EXPECT_GE(over, steamer / 2) << "princess " << GetParam() << ": the cloud shows over " << over << " of the " << steamer
                                 << " points of the steamer under its foot";
    f.up();
}

INSTANTIATE_TEST_SUITE_P(Princesses, SpaSteamTest, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& i) { return "Princess" + std::to_string(i.param); });

} // namespace
