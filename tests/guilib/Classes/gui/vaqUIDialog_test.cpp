// The modal dialog: where it goes when shown, that it is there once, that it
// blocks every touch to what lies behind while visible, that buttons drawn
// above it still work, and its show and hide animations.
#include "gui/vaqUIDialog.h"
#include "gui/MySprite.h"
#include "gui/vaqUIButton.h"
#include "guilib/Classes/gui/GuiTestSupport.h"
#include "support/HeadlessTest.h"
#include <algorithm>
#include "engine/actions/ActionInterval.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Scene.h"

using namespace eng;
using guitest::counter;

namespace {

// Gives each test an empty running scene, which show(nullptr) falls back on, plus a 300 × 200
// panel and a 100 × 100 button picture. Dialogs that remove themselves are held by an extra
// reference so they can still be read afterwards.
class vaqUIDialogTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        guitest::solidTexture("test/panel.png", 300, 200, Color4B(255, 255, 255, 255));
        guitest::solidTexture("test/btn.png", 100, 100, Color4B(255, 0, 0, 255));
        scene = Scene::create();
        runScene(scene);
    }
    // Counts entries rather than looking for one, so a child added twice would show as 2.
    size_t countIn(Node* parent, Node* child) const
    {
        auto& c = parent->getChildren();
        return size_t(std::count(c.begin(), c.end(), child));
    }
    Scene* scene = nullptr;
};

// Calling show again is harmless with the same parent and moves the dialog when given another: it
// leaves the scene and ends up only in the layer.
TEST_F(vaqUIDialogTest, ShownWithoutAParentGoesOnceIntoTheRunningSceneAtZ500)
{
    auto* d = vaqUIDialog::create("test/panel.png");
    d->show(nullptr);
    d->show(nullptr);
    EXPECT_EQ(d->getParent(), scene);
    EXPECT_EQ(countIn(scene, d), 1u);
    EXPECT_EQ(d->getLocalZOrder(), 500);

    auto* layer = Layer::create();
    scene->addChild(layer);
    d->show(layer);
    EXPECT_EQ(d->getParent(), layer);
    EXPECT_EQ(countIn(scene, d), 0u);
    EXPECT_EQ(d->getParentNode(), layer);
}

// The first tap aims at the sprite, the second at empty space. With the dialog hidden they split:
// the sprite swallows one (clicks = 1) and the catcher gets the other (caught = 1). While it is
// visible both counts stay 0.
TEST_F(vaqUIDialogTest, AVisibleDialogTakesEveryTouchAndAHiddenOneNone)
{
    int clicks = 0;
    guitest::Catcher catcher;
    catcher.install();
    auto* below = MySprite::create("test/btn.png", [&](Ref*) { ++clicks; }, None);
    below->setPosition(Vec2(100, 100)); // far outside the dialog's background
    scene->addChild(below);
    auto* d = vaqUIDialog::create("test/panel.png");
    d->show(nullptr);

    tap(100, 100);
    tap(700, 1270);
    advance(0.1);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(catcher.caught, 0);

    d->setVisible(false);
    tap(100, 100);
    tap(700, 1270);
    advance(0.1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(catcher.caught, 1);
}

TEST_F(vaqUIDialogTest, AButtonDrawnAboveTheDialogGetsItsTapFirst)
{
    RefPtr<vaqUIDialog> d(vaqUIDialog::create("test/panel.png")); // read after it removed itself
    d->hideOnTouch = true;
    // Without animation the removal is immediate, so the parent can be checked right after each
    // tap.
    d->animated = false;
    int fired = 0;
    auto* ok = vaqUIButton::create("test/btn.png");
    ok->setPosition(Vec2(360, 640));
    ok->setEndTouchCallback(counter(fired));
    d->addChild(ok);
    d->show(nullptr);

    tap(360, 640);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(d->getParent(), scene) << "the button swallowed the tap";
    tap(50, 50);
    EXPECT_EQ(d->getParent(), nullptr) << "any other tap hides it";
}

// The custom action would take 1 s, yet no frame is stepped before the check: `animated` wins over
// any hide action that was set.
TEST_F(vaqUIDialogTest, HideWithoutAnimationRemovesAtOnceEvenWithACustomHideAction)
{
    auto* d = vaqUIDialog::create("test/panel.png");
    d->retain();
    d->setHideAct(ScaleTo::create(1.0f, 0.0f));
    d->show(nullptr);
    d->animated = false;
    d->hide();
    EXPECT_EQ(d->getParent(), nullptr);
    d->release();
}

// All scales are relative to bgScale = 0.8: it starts at 0.8 - 0.05 = 0.75, overshoots to 0.8 +
// 0.05 = 0.85, settles at 0.8, and shrinks to 0.8 - 0.1 = 0.7 before removal.
TEST_F(vaqUIDialogTest, BackgroundPopsInAndShrinksOutBeforeRemoval)
{
    auto* d = vaqUIDialog::create("test/panel.png");
    d->retain();
    d->bgScale = 0.8f;
    d->show(nullptr);
    auto* bg = d->getBackground();
    EXPECT_FLOAT_EQ(bg->getScale(), 0.75f);
    step(); // the frame that starts an action does not advance it
    advance(0.15);
    EXPECT_NEAR(bg->getScale(), 0.85f, 1e-4) << "overshoots by popOvershoot";
    advance(0.1);
    EXPECT_NEAR(bg->getScale(), 0.8f, 1e-4);

    d->hide();
    advance(0.1);
    EXPECT_EQ(d->getParent(), scene);
    d->show(nullptr); // showing again while it shrinks keeps it
    // Longer than the whole hide animation, so a removal left over from the interrupted hide would
    // have happened by now.
    advance(0.5);
    EXPECT_EQ(d->getParent(), scene);
    EXPECT_NEAR(bg->getScale(), 0.8f, 1e-4);

    d->hide();
    step();
    advance(0.2);
    EXPECT_EQ(d->getParent(), nullptr);
    // The background is read after the dialog has left the scene; the retain above keeps both
    // alive until the release.
    EXPECT_NEAR(bg->getScale(), 0.7f, 1e-4);
    d->release();
}

} // namespace
