// Timers on the virtual clock: an interval of N frames' worth of seconds fires
// on every Nth frame, repeat counts and delays count exactly, a timer may
// unschedule itself or others from its callback, and a paused target stands
// still and then carries on where it stopped.
#include "support/HeadlessTest.h"
#include <numeric>
#include <vector>
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"

using namespace eng;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A scheduler of its own, stepped one 1/60 s frame at a time; records on
// which frame each timer fired and what it was told had elapsed.
class SchedulerTest : public ::testing::Test {
protected:
    void run(int frames, float dt = kFrame)
    {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            s.update(dt);
        }
    }
    SchedulerFunc recorder(std::vector<int>& frames, std::vector<float>* elapsed = nullptr)
    {
        return [this, &frames, elapsed](float dt) {
            frames.push_back(frame);
            if (elapsed) elapsed->push_back(dt);
        };
    }
    Scheduler s;
    int frame = 0;
    int a = 0, b = 0; // two targets
};

struct TimingCase {
    const char* what;
    float interval;
    unsigned repeat;
    float delay;
    int frames;
    std::vector<int> fires;
};

const TimingCase kTimings[] = {
    {"every frame", 0, REPEAT_FOREVER, 0, 4, {1, 2, 3, 4}},
    {"a tenth of a second", 0.1f, REPEAT_FOREVER, 0, 30, {6, 12, 18, 24, 30}},
    {"one second", 1.0f, REPEAT_FOREVER, 0, 180, {60, 120, 180}},
    {"one and a half seconds", 1.5f, REPEAT_FOREVER, 0, 270, {90, 180, 270}},
    {"0.8 s", 0.8f, REPEAT_FOREVER, 0, 144, {48, 96, 144}},
    {"two repeats: three calls", 0.5f, 2, 0, 200, {30, 60, 90}},
    {"no repeat: one call", 0.25f, 0, 0, 100, {15}},
    {"a delay, then the interval", 0.1f, 1, 0.2f, 100, {12, 18}},
    {"once after one second", 0, 0, 1.0f, 100, {60}},
    {"once after two seconds", 0, 0, 2.0f, 200, {120}},
    {"a delay, then every frame", 0, 2, 0.25f, 30, {15, 16, 17}},
};

TEST_F(SchedulerTest, IntervalsRepeatsAndDelaysFireOnTheirFrames)
{
    for (const TimingCase& c : kTimings) {
        SCOPED_TRACE(c.what);
        frame = 0;
        std::vector<int> fired;
        std::vector<float> told;
        s.schedule(recorder(fired, &told), &a, c.interval, c.repeat, c.delay, false, "t");
        run(c.frames);
        EXPECT_EQ(fired, c.fires);
        // Each call is told the seconds since the previous one (the first: since scheduling).
        ASSERT_EQ(told.size(), fired.size());
        for (size_t i = 0; i < told.size(); ++i) {
            int since = fired[i] - (i == 0 ? 0 : fired[i - 1]);
            EXPECT_NEAR(told[i], since * kFrame, 1e-4f) << "call " << i;
        }
        EXPECT_EQ(s.isScheduled("t", &a), c.repeat == REPEAT_FOREVER) << "a counted timer is gone after its last call";
        s.unscheduleAll();
    }
}

// Frames that do not divide the interval (a real clock's) must not slow a
// repeating timer down: what a frame overshoots counts towards the next call.
TEST_F(SchedulerTest, UnevenFramesKeepARepeatingTimersRate)
{
    std::vector<int> fired;
    s.schedule(recorder(fired), &a, 0.1f, REPEAT_FOREVER, 0, false, "t");
    for (int i = 0; i < 100; ++i) { // 0.01 s and 0.03 s in turn: two seconds in all
        ++frame;
        s.update(i % 2 ? 0.03f : 0.01f);
    }
    EXPECT_EQ(fired.size(), 20u);
}

TEST_F(SchedulerTest, ALongStallGivesOneCallNotABurst)
{
    std::vector<int> fired;
    s.schedule(recorder(fired), &a, 0.1f, REPEAT_FOREVER, 0, false, "t");
    run(1, 0.25f); // the director's longest frame
    run(5);
    EXPECT_EQ(fired, (std::vector<int>{1})) << "the next call is a whole interval after the stall";
    run(1);
    EXPECT_EQ(fired, (std::vector<int>{1, 7}));
}

TEST_F(SchedulerTest, ATimerThatUnschedulesItselfIsCalledOnce)
{
    int calls = 0;
    s.schedule([&](float) {
        ++calls;
        s.unschedule("t", &a);
        EXPECT_FALSE(s.isScheduled("t", &a)) << "gone at once";
    }, &a, 0, false, "t");
    run(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, ATimerUnscheduledByAnEarlierOneIsNotCalledThatFrame)
{
    std::vector<std::string> calls;
    s.schedule([&](float) {
        calls.push_back("first");
        s.unschedule("second", &a);
        s.unscheduleAllForTarget(&b);
    }, &a, 0, false, "first");
    s.schedule([&](float) { calls.push_back("second"); }, &a, 0, false, "second");
    s.schedule([&](float) { calls.push_back("other"); }, &b, 0, false, "other");
    s.scheduleUpdate([&](float) { calls.push_back("update"); }, &b, false);
    run(3);
    // Updates run before keyed timers: b's update is heard on the first frame only.
    EXPECT_EQ(calls, (std::vector<std::string>{"update", "first", "first", "first"}));
}

TEST_F(SchedulerTest, AKeyRescheduledInsideItsOwnCallbackStartsAfresh)
{
    std::vector<std::string> calls;
    s.schedule([&](float) {
        calls.push_back("old@" + std::to_string(frame));
        s.unschedule("t", &a);
        s.schedule([&](float) { calls.push_back("new@" + std::to_string(frame)); }, &a, 0.1f, 0, 0, false, "t");
    }, &a, 0, false, "t");
    run(12);
    EXPECT_EQ(calls, (std::vector<std::string>{"old@1", "new@7"}));
    EXPECT_FALSE(s.isScheduled("t", &a));
}

TEST_F(SchedulerTest, TimersAddedDuringAnUpdateStartOnTheNextFrame)
{
    std::vector<int> fired;
    s.schedule([&](float) {
        if (fired.empty()) s.schedule(recorder(fired), &b, 0, false, "late");
    }, &a, 0, 0, 0, false, "adder");
    run(3);
    EXPECT_EQ(fired, (std::vector<int>{2, 3}));
}

TEST_F(SchedulerTest, APausedTargetStandsStillAndThenCarriesOn)
{
    std::vector<int> fired, other;
    s.schedule(recorder(fired), &a, 0.5f, REPEAT_FOREVER, 0, false, "t");
    s.schedule(recorder(other), &b, 0.5f, REPEAT_FOREVER, 0, false, "t");
    run(20);
    s.pauseTarget(&a);
    EXPECT_TRUE(s.isTargetPaused(&a));
    run(100);
    EXPECT_TRUE(fired.empty()) << "no call while paused";
    EXPECT_EQ(other, (std::vector<int>{30, 60, 90, 120})) << "other targets go on";
    s.resumeTarget(&a);
    run(40);
    EXPECT_EQ(fired, (std::vector<int>{130, 160})) << "the 20 frames before the pause still count";
}

TEST_F(SchedulerTest, PausingItsTargetFromACallbackStopsTheRestOfItsTimers)
{
    std::vector<std::string> calls;
    s.schedule([&](float) {
        calls.push_back("pauser");
        s.pauseTarget(&a);
    }, &a, 0, false, "1");
    s.schedule([&](float) { calls.push_back("after"); }, &a, 0, false, "2");
    run(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"pauser"}));
}

TEST_F(SchedulerTest, WorkForTheNextUpdateRunsOnceAfterTheTimers)
{
    std::vector<std::string> calls;
    s.schedule([&](float) { calls.push_back("timer"); }, &a, 0, false, "t");
    s.performInNextUpdate([&] {
        calls.push_back("job");
        s.performInNextUpdate([&] { calls.push_back("job from a job"); });
    });
    run(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"timer", "job", "timer", "job from a job"}));
}

// A node's timers through the director: they run only while it is on stage,
// and a node destroyed by another's timer is never called again.
class NodeTimerTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        scene = Scene::create();
        runScene(scene);
    }
    Scene* scene = nullptr;
};

TEST_F(NodeTimerTest, ANodesTimersRunOnlyWhileItIsOnStage)
{
    RefPtr<Node> n = Node::create();
    int calls = 0;
    n->schedule([&](float) { ++calls; }, 0.5f, "t");
    step(60);
    EXPECT_EQ(calls, 0) << "scheduled off stage: waits for the stage";
    scene->addChild(n.get());
    step(30);
    EXPECT_EQ(calls, 1);
    n->removeFromParentAndCleanup(false);
    step(120);
    EXPECT_EQ(calls, 1) << "off stage again: paused";
    scene->addChild(n.get());
    step(30);
    EXPECT_EQ(calls, 2);
    n->removeFromParent(); // with cleanup: the timer is gone for good
    EXPECT_FALSE(n->isScheduled("t"));
    scene->addChild(n.get());
    step(60);
    EXPECT_EQ(calls, 2);
}

TEST_F(NodeTimerTest, ScheduleOnceFiresOnceAfterItsDelay)
{
    auto* n = Node::create();
    scene->addChild(n);
    std::vector<unsigned> frames;
    n->scheduleOnce([&](float) { frames.push_back(Director::getInstance()->getTotalFrames()); }, 1.0f, "once");
    unsigned start = Director::getInstance()->getTotalFrames();
    step(180);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0] - start, 59u) << "on the 60th frame (counted before it is drawn)";
}

TEST_F(NodeTimerTest, NodesDestroyedByAnotherTimerAreNotCalledAgain)
{
    auto* killer = Node::create();
    auto* cleaned = Node::create(); // removed with cleanup
    auto* dropped = Node::create(); // removed without: only its destruction unschedules it
    scene->addChild(killer);
    scene->addChild(cleaned);
    scene->addChild(dropped);
    step(); // the autorelease pool lets go: the scene holds each node alone
    int calls = 0;
    bool killed = false;
    killer->schedule([&, cleaned, dropped](float) {
        if (killed) return;
        killed = true;
        cleaned->removeFromParent();               // destroyed here
        dropped->removeFromParentAndCleanup(false); // and here
    }, "kill");
    cleaned->schedule([&](float) { ++calls; }, "live");
    dropped->schedule([&](float) { ++calls; }, "live");
    step(3);
    EXPECT_LE(calls, 2) << "at most each one's call made before the kill";
    const int after = calls;
    step(3);
    EXPECT_EQ(calls, after);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    auto* scheduler = Director::getInstance()->getScheduler();
    EXPECT_FALSE(scheduler->isScheduled("live", cleaned)) << "nothing is left under a dead node's address";
    EXPECT_FALSE(scheduler->isScheduled("live", dropped));
}

} // namespace
