// The director's stop and end. Stopped (the game in the background): the
// running scene stays on stage but time stands still, nothing is drawn, a
// scene switch waits, the finger on the glass is cancelled and new touches are
// dropped; started again, no time has passed. Ended: the frame that asked
// finishes and is drawn, then the scene leaves the stage, is cleaned up and
// let go, and nothing after that reaches its listeners.
#include "support/HeadlessTest.h"
#include <string>
#include <vector>
#include "engine/actions/ActionInterval.h"
#include "engine/base/Clock.h"
#include "engine/base/Director.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/events/EventDispatcher.h"

using namespace eng;
using testsupport::Pixel;

namespace {

constexpr Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255};

// A scene that writes down its lifecycle.
class WatchedScene : public Scene {
public:
    static WatchedScene* create(std::vector<std::string>* log)
    {
        auto* s = new WatchedScene();
        s->_log = log;
        s->init();
        s->autorelease();
        return s;
    }
    ~WatchedScene() override { _log->push_back("destroyed"); }
    void onEnter() override
    {
        Scene::onEnter();
        _log->push_back("enter");
    }
    void onExit() override
    {
        _log->push_back("exit");
        Scene::onExit();
    }
    void cleanup() override
    {
        _log->push_back("cleanup");
        Scene::cleanup();
    }

private:
    std::vector<std::string>* _log = nullptr;
};

using Log = std::vector<std::string>;

class DirectorTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        scene = WatchedScene::create(&lifecycle);
        background = LayerColor::create(Color4B(255, 0, 0, 255));
        scene->addChild(background);
        // A 200 × 200 node at (100, 100) whose listener records what it hears.
        button = Node::create();
        button->setContentSize(Size(200, 200));
        button->setPosition(Vec2(100, 100));
        scene->addChild(button);
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [this](Touch*, Event*) { heard.push_back("began"); return true; };
        l->onTouchMoved = [this](Touch*, Event*) { heard.push_back("moved"); };
        l->onTouchEnded = [this](Touch*, Event*) { heard.push_back("ended"); };
        l->onTouchCancelled = [this](Touch*, Event*) { heard.push_back("cancelled"); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, button);
        // A timer and an action that show whether time passes.
        button->schedule([this](float) { ++ticks; }, "tick");
        mover = Node::create();
        scene->addChild(mover);
        mover->runAction(MoveBy::create(10.0f, Vec2(600, 0)));
        runScene(scene);
        lifecycle.clear();
    }
    void TearDown() override
    {
        Director::getInstance()->startAnimation();
        HeadlessTest::TearDown();
    }
    Log lifecycle, other; // of the fixture's scene and of a second one
    Log heard;
    int ticks = 0;
    WatchedScene* scene = nullptr;
    LayerColor* background = nullptr;
    Node* button = nullptr;
    Node* mover = nullptr;
};

TEST_F(DirectorTest, StoppedTimeStandsStillAndNothingIsDrawn)
{
    auto* d = Director::getInstance();
    step(10);
    const int ticksBefore = ticks;
    const double timeBefore = d->getGameTime();
    const unsigned framesBefore = d->getTotalFrames();
    const float xBefore = mover->getPositionX();
    d->stopAnimation();
    background->setColor(Color3B(0, 255, 0));
    step(120);
    EXPECT_EQ(ticks, ticksBefore);
    EXPECT_EQ(d->getGameTime(), timeBefore);
    EXPECT_EQ(d->getTotalFrames(), framesBefore);
    EXPECT_EQ(mover->getPositionX(), xBefore);
    EXPECT_EQ(pixelAt(500, 500), kRed) << "the last frame drawn stays";
    EXPECT_EQ(d->getRunningScene(), scene);
    EXPECT_TRUE(scene->isRunning()) << "the scene stays on stage";
    EXPECT_TRUE(lifecycle.empty());

    d->startAnimation();
    step();
    EXPECT_EQ(ticks, ticksBefore + 1);
    EXPECT_EQ(pixelAt(500, 500), kGreen);
}

TEST_F(DirectorTest, ASceneSwitchAskedForWhileStoppedWaitsForTheRestart)
{
    auto* d = Director::getInstance();
    d->stopAnimation();
    d->replaceScene(WatchedScene::create(&other));
    step(5);
    EXPECT_EQ(d->getRunningScene(), scene);
    EXPECT_TRUE(lifecycle.empty());
    EXPECT_TRUE(other.empty());
    d->startAnimation();
    step();
    EXPECT_EQ(lifecycle, (Log{"exit", "cleanup", "destroyed"}));
    EXPECT_EQ(other, (Log{"enter"}));
}

TEST_F(DirectorTest, StoppingCancelsTheFingerDownOnceAndDropsNewTouches)
{
    auto* d = Director::getInstance();
    touchDown(150, 150);
    d->stopAnimation();
    d->stopAnimation(); // a second stop has no finger left to cancel
    touchMove(160, 150);
    touchUp(160, 150);
    touchDown(150, 150);
    touchUp(150, 150);
    step(3);
    EXPECT_EQ(heard, (Log{"began", "cancelled"}));
    d->startAnimation();
    touchUp(150, 150); // the finger cancelled before is not ended again
    EXPECT_EQ(heard, (Log{"began", "cancelled"}));
    touchDown(150, 150);
    touchUp(150, 150);
    EXPECT_EQ(heard, (Log{"began", "cancelled", "began", "ended"}));
}

TEST_F(DirectorTest, TheTimeAwayIsNotAFrame)
{
    auto* d = Director::getInstance();
    VirtualClock clock;
    d->setClock(&clock);
    clock.advance(1.0 / 60);
    d->mainLoop();
    clock.advance(1.0 / 60);
    d->mainLoop();
    EXPECT_NEAR(d->getDeltaTime(), 1.0 / 60, 1e-6);
    d->stopAnimation();
    clock.advance(30); // half a minute in the background, without frames
    d->startAnimation();
    const double before = d->getGameTime();
    d->mainLoop();
    EXPECT_EQ(d->getDeltaTime(), 0.0f);
    EXPECT_EQ(d->getGameTime(), before);
    clock.advance(1.0 / 60);
    d->mainLoop();
    EXPECT_NEAR(d->getDeltaTime(), 1.0 / 60, 1e-6);
    d->setClock(nullptr);
}

TEST_F(DirectorTest, EndFinishesTheFrameThenLetsTheSceneGo)
{
    auto* d = Director::getInstance();
    // Ended from inside a frame, as a quit button does.
    button->scheduleOnce([this](float) {
        Director::getInstance()->end();
        background->setColor(Color3B(0, 255, 0));
    }, 0.1f, "quit");
    touchDown(150, 150); // a finger on the glass when the game ends
    step(5);
    EXPECT_FALSE(d->isEnded());
    step();
    EXPECT_EQ(pixelAt(500, 500), kGreen) << "the asking frame runs to its end and is drawn";
    EXPECT_TRUE(d->isEnded());
    EXPECT_EQ(d->getRunningScene(), nullptr);
    EXPECT_EQ(lifecycle, (Log{"exit", "cleanup", "destroyed"}));

    // The finger lifted after the end reaches no listener of the gone scene.
    touchMove(160, 150);
    touchUp(160, 150);
    touchDown(150, 150);
    touchUp(150, 150);
    EXPECT_EQ(heard, (Log{"began"}));
}

TEST_F(DirectorTest, EndLetsEveryStackedSceneGo)
{
    auto* d = Director::getInstance();
    d->pushScene(WatchedScene::create(&other));
    step();
    EXPECT_EQ(lifecycle, (Log{"exit"})) << "pushed over: off stage but kept";
    lifecycle.clear();
    d->end();
    step();
    EXPECT_TRUE(d->isEnded());
    EXPECT_EQ(other, (Log{"enter", "exit", "cleanup", "destroyed"}));
    EXPECT_EQ(lifecycle, (Log{"destroyed"}));
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheGame)
{
    auto* d = Director::getInstance();
    d->popScene();
    EXPECT_FALSE(d->isEnded());
    step();
    EXPECT_TRUE(d->isEnded());
    EXPECT_EQ(lifecycle, (Log{"exit", "cleanup", "destroyed"}));
}

} // namespace
