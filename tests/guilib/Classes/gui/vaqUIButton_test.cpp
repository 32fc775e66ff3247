// The control-button wrapper of the pop-ups: one picture for both states,
// the press zoom read back as pixels, nothing fired while hidden, and the
// reset when its scene goes away mid-press.
#include "gui/vaqUIButton.h"
#include "guilib/Classes/gui/GuiTestSupport.h"
#include "support/HeadlessTest.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/Control.h"
#include "engine/ui/ControlButton.h"

using namespace eng;
using guitest::counter;
using testsupport::Pixel;

namespace {

// The button's picture is red and the backdrop blue, so one pixel tells whether the button covers
// a point.
const Pixel kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};

// Puts a red button on a blue layer and checks it from outside: `fired` and `target` record the
// end-touch action, and pixels show the drawn size. The layer sits at z -1 so that buttons added
// later are drawn over it.
class vaqUIButtonTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        guitest::solidTexture("test/btn.png", 100, 100, Color4B(255, 0, 0, 255));
        scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)), -1);
        runScene(scene);
    }
    // Centred on (300, 300): 250..350 on both axes.
    vaqUIButton* add()
    {
        auto* b = vaqUIButton::create("test/btn.png", nullptr, nullptr, nullptr);
        b->setPosition(Vec2(300, 300));
        // The action writes through to `fired` and `target`, so both must live as long as the
        // button can fire; as fixture members they do.
        b->setEndTouchCallback(counter(fired, &target));
        scene->addChild(b);
        return b;
    }
    Scene* scene = nullptr;
    int fired = 0;
    Node* target = nullptr;
};

// (345, 255) is close to a corner, so the whole 100 × 100 picture takes taps, while x = 355 is 5
// points past the edge.
TEST_F(vaqUIButtonTest, OnePictureServesBothStatesAndATapFiresWithTheWidgetAsTarget)
{
    auto* b = add();
    EXPECT_EQ(b->getContentSize(), Size(100, 100));
    EXPECT_EQ(b->getNormalPicture()->getTexture(), b->getPressedPicture()->getTexture());
    tap(345, 255);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(target, b);
    tap(355, 300);
    EXPECT_EQ(fired, 1) << "outside the picture";
}

TEST_F(vaqUIButtonTest, AHiddenButtonFiresNothingEvenWhenItsControlReportsATap)
{
    auto* b = add();
    b->setVisible(false);
    tap(300, 300);
    // Sends the event straight to the control, past all touch handling, so the wrapper itself has
    // to refuse while hidden.
    b->getControl()->sendActionsForControlEvents(Control::EventType::TOUCH_UP_INSIDE);
    EXPECT_EQ(fired, 0);
}

TEST_F(vaqUIButtonTest, PressZoomIsVisibleOnlyWhenSwitchedOn)
{
    for (bool zoom : {true, false}) {
        auto* b = add();
        b->setZoomOnTouchDown(zoom);
        step();
        // x = 353 is 3 points beyond the resting edge at 350 and within the zoomed one, 300 + 50 ×
        // 1.1 = 355, so only a zoomed button turns it red.
        EXPECT_EQ(pixelAt(353, 300), kBlue);
        touchDown(300, 300);
        advance(0.1);
        // A 1.1 zoom reaches out to 355.
        EXPECT_EQ(pixelAt(353, 300), zoom ? kRed : kBlue) << "zoom " << zoom;
        touchUp(300, 300);
        advance(0.1);
        b->removeFromParent();
    }
}

// The zoom is on without being asked for. The two ASSERTs make sure there is a press to reset;
// without them the later checks would pass on a button that never reacted. The finger is still
// down when the button returns, and that late release must neither fire nor zoom.
TEST_F(vaqUIButtonTest, LeavingTheSceneMidPressResetsHighlightAndZoom)
{
    auto* b = add();
    touchDown(300, 300);
    advance(0.1);
    ASSERT_TRUE(b->getControl()->isHighlighted());
    ASSERT_FLOAT_EQ(b->getControl()->getScale(), 1.1f);
    b->retain();
    b->removeFromParentAndCleanup(false);
    EXPECT_FALSE(b->getControl()->isHighlighted());
    EXPECT_FLOAT_EQ(b->getControl()->getScale(), 1.0f);
    scene->addChild(b);
    b->release();
    touchUp(300, 300);
    advance(0.1);
    EXPECT_FLOAT_EQ(b->getControl()->getScale(), 1.0f) << "comes back unzoomed";
    EXPECT_EQ(fired, 0);
}

} // namespace
