// The sprite button of the pop-ups: claims only when it and all its ancestors
// are visible, grows to baseScale + 0.2 while pressed, loses the tap on a
// move step longer than 30 units or on leaving, and swaps pictures.
#include "gui/vaqUISpriteEx.h"
#include "guilib/Classes/gui/GuiTestSupport.h"
#include "support/HeadlessTest.h"
#include "support/ParamName.h"
#include <ostream>
#include <vector>
#include "engine/nodes/Scene.h"

using namespace eng;
using guitest::counter;

namespace {

// Scripted touches at fixed screen points drive a sprite button inside a running scene, and the
// tests then read the tap count, the scale or the texture it shows. SetUp registers the two solid
// textures before any sprite asks for them by name. Sprites enter the scene through add, which
// fixes their position and hooks their release callback to the shared counter. The drag suite
// reuses this fixture with one touch path per case.
class vaqUISpriteExTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        up = guitest::solidTexture("test/up.png", 100, 100, Color4B(255, 0, 0, 255));
        down = guitest::solidTexture("test/down.png", 100, 100, Color4B(0, 0, 255, 255));
        scene = Scene::create();
        runScene(scene);
    }
    // Centred at (300, 300): the picture covers 250..350 on both axes.
    vaqUISpriteEx* add(vaqUISpriteEx* s, Node* parent = nullptr)
    {
        s->setPosition(Vec2(300, 300));
        s->setEndTouchCallback(counter(ends));
        (parent ? parent : scene)->addChild(s);
        return s;
    }
    Scene* scene = nullptr;
    Texture2D *up = nullptr, *down = nullptr;
    // Shared by all sprites a test adds, so expected values are running totals: two sprites tapped
    // once each give 2.
    int ends = 0;
    guitest::Catcher below;
};

TEST_F(vaqUISpriteExTest, InsideAnInvisibleParentItClaimsNothing)
{
    below.install();
    auto* parent = Node::create();
    auto* grand = Node::create();
    grand->addChild(parent);
    scene->addChild(grand);
    int begins = 0;
    auto* s = add(vaqUISpriteEx::create("test/up.png"), parent);
    s->setBeginTouchCallback(counter(begins));
    // Hides the grandparent while the direct parent stays visible, so a check of the parent alone
    // would still claim the touch.
    grand->setVisible(false);
    tap(300, 300);
    EXPECT_EQ(below.caught, 1) << "the touch passes to what lies below";
    EXPECT_EQ(begins + ends, 0);

    grand->setVisible(true);
    tap(300, 300);
    EXPECT_EQ(below.caught, 1) << "claimed and swallowed";
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
}

TEST_F(vaqUISpriteExTest, PressGrowsBaseScalePlusTwoTenthsAndReleaseShrinksBack)
{
    for (float base : {1.0f, 0.8f}) {
        auto* s = add(vaqUISpriteEx::create("test/up.png"));
        s->setScale(base);
        touchDown(300, 300);
        advance(0.1);
        step(); // the frame that starts an action does not advance it
        // Only the 0.8 case tells the two rules apart: adding gives 1.0, while a factor of 1.2
        // would give 0.96. At base 1.0 both give 1.2.
        EXPECT_FLOAT_EQ(s->getScale(), base + 0.2f) << "growth is added, not a factor";
        EXPECT_FLOAT_EQ(s->getBaseScale(), base) << "the animation leaves the resting scale alone";
        touchUp(300, 300);
        advance(0.1);
        step();
        EXPECT_FLOAT_EQ(s->getScale(), base);
        // The next sprite is placed on the same spot, so this one must be gone before the next
        // press.
        s->removeFromParent();
    }
    EXPECT_EQ(ends, 2);
}

struct DragCase {
    const char* what;
    std::vector<Vec2> path; // down at the first point, a move to each next one, up at the last
    bool fires;
};

// GoogleTest finds this overload by argument lookup and prints the description instead of the raw
// bytes of the struct.
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.what << (c.fires ? ": fires" : ": does not fire"); }

class vaqUISpriteExDragTest : public vaqUISpriteExTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(vaqUISpriteExDragTest, MoveStepsAndLeaving)
{
    const DragCase& c = GetParam();
    add(vaqUISpriteEx::create("test/up.png"));
    touchDown(c.path.front().x, c.path.front().y);
    step();
    // Each move is its own step, so the distance limit is tested per move: the slow drag covers 80
    // units in steps of 20 and still fires.
    for (size_t i = 1; i < c.path.size(); ++i) {
        touchMove(c.path[i].x, c.path[i].y);
        step();
    }
    touchUp(c.path.back().x, c.path.back().y);
    step();
    EXPECT_EQ(ends, c.fires ? 1 : 0) << c.what;
}

// Each failing path breaks one rule only. From 260 to 291 is 31 units, but both points lie inside
// 250..350. Going out to 352 passes the edge by 2 with moves of just 22 units, so leaving alone
// loses the tap, and coming back does not restore it.
INSTANTIATE_TEST_SUITE_P(
    Drags, vaqUISpriteExDragTest,
    ::testing::Values(DragCase{"one 31-unit step, ending on the widget", {{260, 300}, {291, 300}}, false},
                      DragCase{"a 30-unit step", {{260, 300}, {290, 300}}, true},
                      DragCase{"a slow 80-unit drag", {{260, 300}, {280, 300}, {300, 300}, {320, 300}, {340, 300}}, true},
                      DragCase{"out and back in", {{300, 330}, {300, 352}, {300, 330}}, false}),
    [](const ::testing::TestParamInfo<DragCase>& i) { return testsupport::caseName(i.param.what); });

TEST_F(vaqUISpriteExTest, PressedPictureShowsWhilePressed)
{
    auto* plain = add(vaqUISpriteEx::create("test/up.png"));
    touchDown(300, 300);
    EXPECT_EQ(plain->getTexture(), up) << "no pressed name: the picture never changes";
    touchUp(300, 300);
    // All three sprites share one position, so each leaves before the next is pressed.
    plain->removeFromParent();

    auto* both = add(vaqUISpriteEx::create("test/up.png"));
    both->setDownSpriteFrame("test/down.png");
    touchDown(300, 300);
    EXPECT_EQ(both->getTexture(), down);
    touchUp(300, 300);
    EXPECT_EQ(both->getTexture(), up);
    both->removeFromParent();

    auto* downOnly = add(vaqUISpriteEx::create());
    EXPECT_FALSE(downOnly->zoomOnTouch);
    downOnly->setTextureRect(Rect(0, 0, 100, 100)); // an empty sprite still needs a size to be hit
    downOnly->setDownSpriteFrame("test/down.png");
    touchDown(300, 300);
    touchUp(300, 300);
    EXPECT_EQ(downOnly->getTexture(), down) << "with no normal name the pressed picture stays";
    EXPECT_EQ(ends, 3);
}

// A touch the system takes away: the press look goes and nothing fires.
TEST_F(vaqUISpriteExTest, SystemCancelReleasesThePressWithoutFiring)
{
    auto* s = add(vaqUISpriteEx::create("test/up.png"));
    s->setDownSpriteFrame("test/down.png");
    touchDown(300, 300);
    // Lets the growth get under way, so that the scale of 1.0 at the end shows the cancel undoing
    // it.
    advance(0.1);
    touchCancel(300, 300);
    advance(0.2);
    EXPECT_FLOAT_EQ(s->getScale(), 1.0f);
    EXPECT_EQ(s->getTexture(), up);
    EXPECT_EQ(ends, 0);
}

} // namespace
