// The base scene: hardware keys, the active flag and the background colour layer.
#include "scene/CSceneEx.h"
#include "support/HeadlessTest.h"
#include "engine/base/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/platform/GLView.h"

using namespace eng;
using Key = EventKeyboard::KeyCode;

namespace {

// Replaces both key operations with counters, so a test can tell which keys reached them; the base
// reaction to back, which pops the scene, does not run here.
class CountingScene : public CSceneEx {
public:
    static CountingScene* create()
    {
        auto* s = new CountingScene();
        s->init();
        s->autorelease();
        return s;
    }
    void onkeyBack() override { ++backs; }
    void onKeyMenu() override { ++menus; }
    int backs = 0, menus = 0;
};

class CSceneExTest : public testsupport::HeadlessTest {
protected:
    void TearDown() override
    {
        // The switch belongs to the class, not to a scene, so a test that turned it on would
        // otherwise give the scenes of later tests a colour layer.
        CSceneEx::setEnableBgColor(false);
        HeadlessTest::TearDown();
    }
};

TEST_F(CSceneExTest, OnlyReleasedBackAndMenuKeysReachTheirOperations)
{
    auto* scene = CountingScene::create();
    runScene(scene);
    GLView::handleKey(Key::KEY_BACK, true);
    EXPECT_EQ(scene->backs, 0) << "a press is not a release";
    GLView::handleKey(Key::KEY_BACK, false);
    GLView::handleKey(Key::KEY_MENU, false);
    GLView::handleKey(Key::KEY_SPACE, false);
    GLView::handleKey(Key::KEY_ENTER, false);
    EXPECT_EQ(scene->backs, 1);
    EXPECT_EQ(scene->menus, 1);
}

TEST_F(CSceneExTest, BackPopsTheSceneAndTheLastOneEndsTheGame)
{
    auto* bottom = CSceneEx::create();
    runScene(bottom);
    auto* top = CSceneEx::create(); // made after the frame that drained the pool
    Director::getInstance()->pushScene(top);
    // The pushed scene takes the stage during a frame, so a step has to come between the push or
    // the key and the check of the running scene.
    step();
    ASSERT_EQ(Director::getInstance()->getRunningScene(), top);
    key(Key::KEY_BACK);
    step();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), bottom);
    EXPECT_FALSE(Director::getInstance()->isEnded());
    key(Key::KEY_BACK);
    step();
    EXPECT_TRUE(Director::getInstance()->isEnded());
}

TEST_F(CSceneExTest, ActiveWhileOnStageAndKeysStopAfterExit)
{
    auto* first = CountingScene::create();
    // Holds a reference of the test's own, since `first` is still read after another scene has
    // replaced it; the release at the end balances it.
    first->retain();
    EXPECT_FALSE(first->getIsActive());
    runScene(first);
    EXPECT_TRUE(first->getIsActive());
    runScene(CSceneEx::create());
    EXPECT_FALSE(first->getIsActive());
    // Sent while the second scene is on stage: `first` is still alive, so its zero count shows
    // that leaving the stage cut it off from the keys.
    GLView::handleKey(Key::KEY_MENU, false);
    EXPECT_EQ(first->menus, 0);
    first->release();
}

TEST_F(CSceneExTest, BackgroundColourLayerFollowsTheClassSwitch)
{
    CSceneEx::setEnableBgColor(false);
    auto* plain = CSceneEx::create();
    EXPECT_EQ(plain->getBgColorLayer(), nullptr);
    plain->removeBgColor(); // nothing to remove: harmless
    EXPECT_EQ(plain->getChildrenCount(), 0u);

    CSceneEx::setEnableBgColor(true);
    auto* coloured = CSceneEx::create();
    LayerColor* layer = coloured->getBgColorLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), -2);
    EXPECT_EQ(layer->getColor(), Color3B::WHITE);

    // The alpha of 40 is dropped: the layer takes 10, 20, 30 and stays at opacity 255, which is
    // why the pixel read below is fully opaque.
    coloured->setSceneBgColor(Color4B(10, 20, 30, 40));
    EXPECT_EQ(coloured->getBgColorLayer(), layer) << "a second call keeps the one layer";
    EXPECT_EQ(coloured->getChildrenCount(), 1u);
    EXPECT_EQ(layer->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(layer->getOpacity(), 255) << "only the RGB changes";

    runScene(coloured);
    EXPECT_EQ(pixelAt(360, 640), (testsupport::Pixel{10, 20, 30, 255}));
    coloured->removeBgColor();
    EXPECT_EQ(coloured->getBgColorLayer(), nullptr);
    EXPECT_EQ(coloured->getChildrenCount(), 0u);
}

} // namespace
