// Touch dispatch: the node drawn on top is asked first; a swallowing claim
// stops the touch there; listeners that go away mid-dispatch or leave the
// stage are not called again.
#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "support/HeadlessTest.h"
#include "engine/events/EventDispatcher.h"

using namespace eng;

namespace {

class EventDispatcherTest : public testsupport::HeadlessTest {
protected:
    // A 200 × 200 node at (100, 100) with a listener that records its name.
    Node* addListenerNode(const std::string& name, int z, bool swallow, bool claims = true)
    {
        auto* n = Node::create();
        n->setContentSize(Size(200, 200));
        n->setPosition(Vec2(100, 100));
        scene->addChild(n, z);
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claims](Touch*, Event*) {
            calls.push_back(name + ".began");
            return claims;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { calls.push_back(name + ".moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { calls.push_back(name + ".ended"); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
        listeners[name] = l;
        return n;
    }
    void SetUp() override
    {
        HeadlessTest::SetUp();
        scene = Scene::create();
        runScene(scene);
    }
    // Sets *flag when `n` is destroyed (a child that dies with it).
    static void watch(Node* n, bool* flag)
    {
        struct Witness : Node {
            bool* flag = nullptr;
            ~Witness() override { *flag = true; }
        };
        auto* w = new Witness();
        w->flag = flag;
        n->addChild(w);
        w->release();
    }
    Scene* scene = nullptr;
    std::vector<std::string> calls;
    std::map<std::string, EventListenerTouchOneByOne*> listeners;
};

using Calls = std::vector<std::string>;

TEST_F(EventDispatcherTest, TheTopMostSwallowingListenerClaimsAlone)
{
    addListenerNode("below", 1, true);
    addListenerNode("above", 2, true);
    touchDown(150, 150);
    touchMove(160, 150);
    touchUp(160, 150);
    EXPECT_EQ(calls, (Calls{"above.began", "above.moved", "above.ended"}));
}

// Whichever was added first, the node drawn on top is asked first: by its
// z order, and among siblings of one z order the later-added (drawn later).
TEST_F(EventDispatcherTest, DrawingOrderNotInsertionOrderDecides)
{
    struct Case {
        const char* first;
        int firstZ;
        const char* second;
        int secondZ;
        const char* asked;
    } cases[] = {
        {"on-top", 5, "below", -1, "on-top"},
        {"below", -1, "on-top", 5, "on-top"},
        {"below", 1, "on-top", 1, "on-top"}, // same z: the later sibling is drawn over the earlier
    };
    for (const Case& c : cases) {
        scene = Scene::create();
        runScene(scene);
        calls.clear();
        addListenerNode(c.first, c.firstZ, true);
        addListenerNode(c.second, c.secondZ, true);
        touchDown(150, 150);
        touchUp(150, 150);
        EXPECT_EQ(calls, (Calls{std::string(c.asked) + ".began", std::string(c.asked) + ".ended"}))
            << c.first << " (z " << c.firstZ << ") added before " << c.second << " (z " << c.secondZ << ")";
    }
}

// Two listeners of one node hear a touch in the order they were added.
TEST_F(EventDispatcherTest, ListenersOfOneNodeHearInTheOrderAdded)
{
    Node* n = addListenerNode("first", 1, false);
    auto* second = EventListenerTouchOneByOne::create();
    second->setSwallowTouches(false);
    second->onTouchBegan = [this](Touch*, Event*) {
        calls.push_back("second.began");
        return false;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(second, n);
    touchDown(150, 150);
    touchUp(150, 150);
    EXPECT_EQ(calls, (Calls{"first.began", "second.began", "first.ended"}));
}

TEST_F(EventDispatcherTest, ANonSwallowingClaimLetsTheOneBelowClaimToo)
{
    addListenerNode("below", 1, true);
    addListenerNode("above", 2, false);
    touchDown(150, 150);
    touchUp(150, 150);
    EXPECT_EQ(calls, (Calls{"above.began", "below.began", "above.ended", "below.ended"}));
}

TEST_F(EventDispatcherTest, SwallowingCanChangeWhileRegistered)
{
    addListenerNode("below", 1, true);
    addListenerNode("above", 2, true);
    listeners["above"]->setSwallowTouches(false);
    touchDown(150, 150);
    touchUp(150, 150);
    EXPECT_EQ(calls, (Calls{"above.began", "below.began", "above.ended", "below.ended"}));
}

TEST_F(EventDispatcherTest, AListenerRemovedDuringDispatchIsNotCalledAgain)
{
    addListenerNode("below", 1, false);
    addListenerNode("above", 2, false);
    auto* below = listeners["below"];
    listeners["above"]->onTouchBegan = [this, below](Touch*, Event*) {
        calls.push_back("above.began");
        Director::getInstance()->getEventDispatcher()->removeEventListener(below);
        return true;
    };
    touchDown(150, 150);
    touchUp(150, 150);
    EXPECT_EQ(calls, (Calls{"above.began", "above.ended"}));
}

TEST_F(EventDispatcherTest, ListenersAddedDuringDispatchHearTheNextTouch)
{
    addListenerNode("first", 1, false);
    bool added = false;
    listeners["first"]->onTouchBegan = [&](Touch*, Event*) {
        calls.push_back("first.began");
        if (!added) {
            added = true;
            addListenerNode("new", 0, false);
        }
        return false;
    };
    touchDown(150, 150);
    touchUp(150, 150);
    EXPECT_EQ(calls, (Calls{"first.began"}));
    calls.clear();
    touchDown(150, 150);
    EXPECT_EQ(calls, (Calls{"first.began", "new.began"}));
}

TEST_F(EventDispatcherTest, ANodeOffStageHearsNothingAndItsClaimEnds)
{
    Node* n = addListenerNode("node", 1, true);
    addListenerNode("under", 0, true);
    touchDown(150, 150);
    n->retain();
    n->removeFromParentAndCleanup(false); // leaves the stage mid-touch
    touchMove(160, 150);
    touchUp(160, 150);
    EXPECT_EQ(calls, (Calls{"node.began"}));
    calls.clear();
    touchDown(150, 150);
    EXPECT_EQ(calls, (Calls{"under.began"})) << "skipped while off stage";
    touchUp(150, 150);
    calls.clear();
    scene->addChild(n, 1); // back on stage: heard again
    n->release();
    touchDown(150, 150);
    EXPECT_EQ(calls, (Calls{"node.began"}));
    touchUp(150, 150);
}

TEST_F(EventDispatcherTest, RemovingANodesListenersAndDestroyingItStopsThem)
{
    Node* n = addListenerNode("node", 1, true);
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(n);
    EXPECT_FALSE(listeners["node"]->isRegistered());
    touchDown(150, 150);
    touchUp(150, 150);
    EXPECT_TRUE(calls.empty());
    Node* gone = addListenerNode("gone", 2, true);
    RefPtr<EventListenerTouchOneByOne> listener = listeners["gone"];
    bool destroyed = false;
    watch(gone, &destroyed);
    step(); // the autorelease pool lets go: the scene holds the node alone
    gone->removeFromParent();
    ASSERT_TRUE(destroyed) << "destroyed at once";
    EXPECT_FALSE(listener->isRegistered()) << "its listener went with it";
    EXPECT_EQ(listener->getSceneGraphPriority(), nullptr);
    touchDown(150, 150);
    touchUp(150, 150);
    EXPECT_TRUE(calls.empty());
}

// Nodes really destroyed while a touch is being dispatched: by a listener
// drawn above, by their own listener, between the press and the release, or
// with their whole scene. No call reaches a listener whose node is gone.
TEST_F(EventDispatcherTest, ANodeDestroyedByTheListenerAboveIsNotCalled)
{
    addListenerNode("above", 2, false);
    Node* below = addListenerNode("below", 1, false);
    addListenerNode("bottom", 0, false);
    bool destroyed = false;
    watch(below, &destroyed);
    step();
    listeners["above"]->onTouchBegan = [&, below](Touch*, Event*) {
        calls.push_back("above.began");
        below->removeFromParent();
        return true;
    };
    touchDown(150, 150);
    EXPECT_TRUE(destroyed);
    touchMove(160, 150);
    touchUp(160, 150);
    EXPECT_EQ(calls, (Calls{"above.began", "bottom.began", "above.moved", "bottom.moved", "above.ended", "bottom.ended"}));
}

TEST_F(EventDispatcherTest, ANodeDestroyedByItsOwnListenerHearsNoMore)
{
    Node* n = addListenerNode("self", 1, false);
    addListenerNode("under", 0, false);
    bool destroyed = false;
    watch(n, &destroyed);
    step();
    listeners["self"]->onTouchBegan = [&, n](Touch*, Event*) {
        calls.push_back("self.began");
        n->removeFromParent(); // the listener is still running: it must outlive this call
        return true;
    };
    touchDown(150, 150);
    EXPECT_TRUE(destroyed);
    touchUp(150, 150);
    EXPECT_EQ(calls, (Calls{"self.began", "under.began", "under.ended"}));
}

// A node that takes itself off stage and drops the last reference to itself
// from its own callback (a close button that ends its dialog, on a press, on
// its release, or the back key): it is still itself until the callback
// returns, and goes right after.
TEST_F(EventDispatcherTest, ANodeThatRemovesAndReleasesItselfInItsCallbackLivesUntilTheCallbackReturns)
{
    struct Closer : Node {
        std::vector<std::string>* log = nullptr;
        std::string name = "closer";
        ~Closer() override { log->push_back("destroyed"); }
        void close()
        {
            removeFromParent();
            release(); // the reference the test made it with
            log->push_back(name + " closed");
        }
    };
    enum class On { Press, Release, BackKey };
    for (On on : {On::Press, On::Release, On::BackKey}) {
        SCOPED_TRACE(int(on));
        calls.clear();
        auto* closer = new Closer(); // this reference is the one close() drops
        closer->init();
        closer->log = &calls;
        closer->setContentSize(Size(200, 200));
        closer->setPosition(Vec2(100, 100));
        scene->addChild(closer, 1);
        auto* dispatcher = Director::getInstance()->getEventDispatcher();
        if (on == On::BackKey) {
            auto* l = EventListenerKeyboard::create();
            l->onKeyReleased = [closer](EventKeyboard::KeyCode, Event*) { closer->close(); };
            dispatcher->addEventListenerWithSceneGraphPriority(l, closer);
            key(EventKeyboard::KeyCode::KEY_BACK);
        } else {
            auto* l = EventListenerTouchOneByOne::create();
            l->setSwallowTouches(true);
            l->onTouchBegan = [closer, on](Touch*, Event*) {
                if (on == On::Press) closer->close();
                return true;
            };
            l->onTouchEnded = [closer](Touch*, Event*) { closer->close(); };
            dispatcher->addEventListenerWithSceneGraphPriority(l, closer);
            touchDown(150, 150);
            touchUp(150, 150);
        }
        EXPECT_EQ(calls, (Calls{"closer closed", "destroyed"}));
    }
}

TEST_F(EventDispatcherTest, ANodeDestroyedBetweenPressAndReleaseGetsNeitherMoveNorEnd)
{
    Node* n = addListenerNode("pressed", 1, true);
    bool destroyed = false;
    watch(n, &destroyed);
    step();
    touchDown(150, 150);
    scene->scheduleOnce([n](float) { n->removeFromParent(); }, 0, "drop");
    step(2);
    ASSERT_TRUE(destroyed);
    touchMove(160, 150);
    touchUp(160, 150);
    EXPECT_EQ(calls, (Calls{"pressed.began"}));
}

TEST_F(EventDispatcherTest, AReplacedSceneTakesItsListenersWithItMidTouch)
{
    addListenerNode("old", 1, true);
    bool destroyed = false;
    watch(scene, &destroyed);
    touchDown(150, 150);
    Director::getInstance()->replaceScene(Scene::create());
    step();
    ASSERT_TRUE(destroyed) << "the old scene and its nodes are gone";
    scene = nullptr;
    touchMove(160, 150);
    touchUp(160, 150);
    touchDown(150, 150);
    touchUp(150, 150);
    EXPECT_EQ(calls, (Calls{"old.began"}));
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->listenerCount(), 0u);
}

TEST_F(EventDispatcherTest, PreviousLocationFollowsEachMove)
{
    std::vector<Vec2> previous;
    addListenerNode("node", 1, true);
    listeners["node"]->onTouchMoved = [&](Touch* t, Event*) { previous.push_back(t->getPreviousLocation()); };
    touchDown(110, 110);
    touchMove(120, 110);
    touchMove(130, 115);
    touchUp(130, 115);
    ASSERT_EQ(previous.size(), 2u);
    EXPECT_EQ(previous[0], Vec2(110, 110));
    EXPECT_EQ(previous[1], Vec2(120, 110));
}

} // namespace

namespace {

// In the background (animation stopped) the game gets no touches, a finger
// already down is cancelled, and what the frame's jobs make is still freed.
TEST_F(EventDispatcherTest, TheBackgroundCancelsTheFingerDownAndDropsTheRest)
{
    addListenerNode("a", 0, true);
    listeners["a"]->onTouchCancelled = [this](Touch*, Event*) { calls.push_back("a.cancelled"); };
    touchDown(200, 200);
    Director::getInstance()->stopAnimation();
    touchMove(210, 200);
    touchUp(210, 200);
    touchDown(200, 200);
    touchUp(200, 200);
    EXPECT_EQ(calls, (Calls{"a.began", "a.cancelled"}));

    // Objects made while in the background are released every frame.
    MainThreadQueue::instance().post([] { Node::create(); });
    step();
    EXPECT_EQ(AutoreleasePool::instance().size(), 0u);

    Director::getInstance()->startAnimation();
    touchDown(200, 200);
    touchUp(200, 200);
    EXPECT_EQ(calls, (Calls{"a.began", "a.cancelled", "a.began", "a.ended"})) << "back in the foreground";
}

} // namespace
