// The application: launch opens the loading scene on the adapted design
// size; background and foreground post "pause" and "resume" once each.
#include "app/GameApplication.h"
#include "app/GameConfig.h"
#include "scene/CSceneEx.h"
#include "app/CStrinCfg.h"
#include "support/GameTest.h"
#include "support/HeadlessTest.h"
#include <cstdlib>
#include "engine/render/internal/GL.h"
#include "engine/base/Director.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Trace.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Layer.h"
#include "engine/platform/GLView.h"

using namespace eng;

namespace {

class GameApplicationTest : public testsupport::HeadlessTest {};

TEST_F(GameApplicationTest, LaunchAdaptsTheScreenAndOpensTheLoadingScene)
{
    setFrame(1200, 1600);
    GameConfig::resetForTest();
    CSceneEx::setEnableBgColor(true);
    GameApplication app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_FALSE(CSceneEx::isEnableBgColor());
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(960, 1280));
    step();
    EXPECT_EQ(Director::getInstance()->getRunningSceneClassName(), "LoadingScene");
    auto scenes = Trace::instance().captured("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_NE(scenes[0].find("\"class\":\"LoadingScene\""), std::string::npos);
}

TEST_F(GameApplicationTest, BackgroundAndForegroundPostOnePauseAndOneResume)
{
    int pauses = 0, resumes = 0;
    auto* nc = NotificationCenter::getInstance();
    nc->addObserver(this, [&](Ref*) { ++pauses; }, "pause");
    nc->addObserver(this, [&](Ref*) { ++resumes; }, "resume");
    GameApplication app;
    app.applicationDidEnterBackground();
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(resumes, 0);
    app.applicationWillEnterForeground();
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(resumes, 1);
    nc->removeAllObservers(this);
}

TEST_F(GameApplicationTest, AsksForRgba8Depth24Stencil8)
{
    // Start from other attributes, so only the application's request can give the answer.
    GLContextAttrs before;
    before.redBits = before.greenBits = before.blueBits = 10;
    before.alphaBits = 2;
    before.depthBits = before.stencilBits = 0;
    GLView::setGLContextAttrs(before);
    GameApplication app;
    app.initGLContextAttrs();
    GLContextAttrs a = GLView::getGLContextAttrs();
    GLView::setGLContextAttrs(GLContextAttrs{});
    EXPECT_EQ(a.redBits, 8);
    EXPECT_EQ(a.greenBits, 8);
    EXPECT_EQ(a.blueBits, 8);
    EXPECT_EQ(a.alphaBits, 8);
    EXPECT_EQ(a.depthBits, 24);
    EXPECT_EQ(a.stencilBits, 8);
}

// What the headless view draws into really has those buffers: the clipping
// nodes (photo frame, rub canvas) need the stencil, and their pixels are
// checked in the clipping tests on this same view.
TEST_F(GameApplicationTest, TheHeadlessViewDrawsIntoRgba8WithDepth24AndStencil8)
{
    view()->makeCurrent();
    GLint bits[6] = {};
    const GLenum names[6] = {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS, GL_DEPTH_BITS, GL_STENCIL_BITS};
    const GLint wanted[6] = {8, 8, 8, 8, 24, 8};
    for (int i = 0; i < 6; ++i) {
        glGetIntegerv(names[i], &bits[i]);
        EXPECT_EQ(bits[i], wanted[i]) << "attribute " << i;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

    // And the stencil keeps what is drawn into it: a square marked in the
    // stencil lets a full-screen red through only there.
    auto* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    auto* mask = DrawNode::create();
    mask->drawSolidRect(Vec2(100, 100), Vec2(200, 200), Color4F(1, 1, 1, 1));
    auto* clip = ClippingNode::create(mask);
    clip->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    scene->addChild(clip);
    runScene(scene);
    EXPECT_EQ(pixelAt(150, 150), (testsupport::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(99, 150), (testsupport::Pixel{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(201, 150), (testsupport::Pixel{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(150, 250), (testsupport::Pixel{0, 0, 255, 255}));
}

// The whole launch, as the desktop starts it.
class GameLaunchTest : public testsupport::GameTest {
protected:
    void TearDown() override
    {
        unsetenv("SALON_LANGUAGE");
        GameTest::TearDown();
    }
    size_t listRequests() const { return countTrace("http", {"/api/MyAdRequestEvent"}); }
};

// The launch asks for the maker's other games, and the loading scene asks
// again as it hands over to the selection (the first answer may have failed).
TEST_F(GameLaunchTest, TheLaunchAndTheEndOfLoadingEachAskForThePromotionList)
{
    launch();
    EXPECT_EQ(listRequests(), 1u) << "the launch";
    ASSERT_TRUE(runUntilScene("ChooseScene"));
    EXPECT_EQ(listRequests(), 2u) << "and the loading scene";
}

TEST_F(GameLaunchTest, OnAChineseDeviceTheGameSpeaksChinese)
{
    setenv("SALON_LANGUAGE", "zh", 1);
    launch();
    ASSERT_TRUE(runUntilScene("ChooseScene"));
    EXPECT_EQ(std::string(getLocalString("exitGame")), "确定要离开美容院吗？");
}

TEST_F(GameLaunchTest, OnAnEnglishDeviceTheGameSpeaksEnglish)
{
    setenv("SALON_LANGUAGE", "en", 1);
    launch();
    ASSERT_TRUE(runUntilScene("ChooseScene"));
    EXPECT_EQ(std::string(getLocalString("exitGame")), "Leave the salon now?");
}

} // namespace
