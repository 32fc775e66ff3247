// The application: launch opens the loading scene on the adapted design
// size; background and foreground post "pause" and "resume" once each.
#include "app/GameApplication.h"
#include "app/GameConfig.h"
#include "scene/CSceneEx.h"
#include "support/HeadlessTest.h"

using namespace eng;

namespace {

// Calls the application's life-cycle methods directly and checks their effect on shared state: the
// director, notification center, trace and GL attributes. GameConfig is reset before the base
// tear-down so that one test's screen set-up does not reach the next.
class GameApplicationTest : public testsupport::HeadlessTest {
protected:
    void TearDown() override
    {
        GameConfig::resetForTest();
        HeadlessTest::TearDown();
    }
};

TEST_F(GameApplicationTest, LaunchAdaptsTheScreenAndOpensTheLoadingScene)
{
    setFrame(1200, 1600);
    // Follows setFrame so that nothing kept from an earlier frame size enters the launch.
    GameConfig::resetForTest();
    // Switched on first, so that finding it off afterwards proves the launch did it.
    CSceneEx::setEnableBgColor(true);
    GameApplication app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_FALSE(CSceneEx::isEnableBgColor());
    // Both sizes are 3:4, so 1200 × 1600 scales evenly by 0.8.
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
    // The observers capture local counters by reference and must not outlive this test.
    nc->removeAllObservers(this);
}

TEST_F(GameApplicationTest, AsksForRgba8Depth24Stencil8)
{
    GameApplication app;
    app.initGLContextAttrs();
    GLContextAttrs a = GLView::getGLContextAttrs();
    EXPECT_EQ(a.redBits + a.greenBits + a.blueBits + a.alphaBits, 32);
    EXPECT_EQ(a.depthBits, 24);
    EXPECT_EQ(a.stencilBits, 8);
}

} // namespace
