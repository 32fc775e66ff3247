// The action library: exact end values, relative actions that add up,
// composites that keep order and timing, and actions that change their own
// node (remove it, stop it, run more) without harming the manager.
//
// Timing: an action run between frames is started by the next frame without
// advancing; each later frame advances it by 1/60 s. So an action of D
// seconds ends on frame 1 + D × 60.
#include "support/HeadlessTest.h"
#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include "engine/actions/Action.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"

using namespace eng;
using testsupport::HeadlessTest;

namespace {

int framesFor(double seconds) { return 1 + int(std::lround(seconds * 60.0)); }

class ActionsTest : public HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        scene = Scene::create();
        runScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    // Runs `a` on `n` and steps until one frame before it should end, checks
    // it is still running, then steps the last frame and checks it finished.
    void runToEnd(Action* a, double seconds, Node* n = nullptr)
    {
        n = n ? n : node;
        n->runAction(a);
        step(framesFor(seconds) - 1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << "ended early";
        step();
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << "did not end on its last frame";
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
};

// A node that tells when it is destroyed.
class WatchedNode : public Node {
public:
    static WatchedNode* create(bool* destroyed)
    {
        auto* n = new WatchedNode();
        n->_destroyed = destroyed;
        n->autorelease();
        return n;
    }
    ~WatchedNode() override { *_destroyed = true; }

private:
    bool* _destroyed = nullptr;
};

struct EndCase {
    const char* name;
    float seconds;
    std::function<void(Node*)> prepare;    // the node's state before the action
    std::function<Action*(float)> make;    // the action, for a duration
    std::function<void(Node*)> expectEnd;  // exact values after the last frame
};

} // namespace

// Each action lands exactly on its end value on the frame its time runs out,
// for durations whose frame times do not sum exactly in float.
TEST_F(ActionsTest, ActionsEndExactlyOnTheirLastFrame)
{
    const Vec2 target(123.456f, -78.9f);
    const std::vector<EndCase> cases = {
        {"MoveTo", 0.5f, [](Node* n) { n->setPosition(3.3f, 7.7f); },
         [&](float s) { return MoveTo::create(s, target); },
         [&](Node* n) { EXPECT_EQ(n->getPosition(), target); }},
        {"MoveBy", 0.35f, [](Node* n) { n->setPosition(10, 20); },
         [](float s) { return MoveBy::create(s, Vec2(0.3f, -40)); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(10 + 0.3f, 20 - 40.0f)); }},
        {"ScaleTo xy", 0.1f, [](Node* n) { n->setScale(0.3f); },
         [](float s) { return ScaleTo::create(s, 1.07f, 0.93f); },
         [](Node* n) { EXPECT_EQ(n->getScaleX(), 1.07f); EXPECT_EQ(n->getScaleY(), 0.93f); }},
        {"ScaleBy", 0.7f, [](Node* n) { n->setScale(0.8f, 2); },
         [](float s) { return ScaleBy::create(s, 1.5f); },
         [](Node* n) { EXPECT_EQ(n->getScaleX(), 0.8f * 1.5f); EXPECT_EQ(n->getScaleY(), 3.0f); }},
        {"FadeTo", 2.75f, [](Node* n) { n->setOpacity(10); },
         [](float s) { return FadeTo::create(s, 181); },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 181); }},
        {"FadeOut", 0.35f, [](Node* n) { n->setOpacity(200); },
         [](float s) { return FadeOut::create(s); },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"FadeIn", 0.1f, [](Node* n) { n->setOpacity(0); },
         [](float s) { return FadeIn::create(s); },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"RotateTo", 1.0f / 3, [](Node* n) { n->setRotation(12.5f); },
         [](float s) { return RotateTo::create(s, -137.3f); },
         [](Node* n) { EXPECT_EQ(n->getRotationSkewX(), -137.3f); EXPECT_EQ(n->getRotationSkewY(), -137.3f); }},
        {"RotateBy keeps a mirror", 0.5f, [](Node* n) { n->setRotationSkewY(180); },
         [](float s) { return RotateBy::create(s, 30); },
         [](Node* n) { EXPECT_EQ(n->getRotationSkewX(), 30.0f); EXPECT_EQ(n->getRotationSkewY(), 210.0f); }},
        {"TintTo", 0.5f, [](Node* n) { n->setColor(Color3B(255, 0, 100)); },
         [](float s) { return TintTo::create(s, 166, 167, 1); },
         [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(166, 167, 1)); }},
        {"TintBy clamps", 0.35f, [](Node* n) { n->setColor(Color3B(100, 250, 30)); },
         [](float s) { return TintBy::create(s, -50, 20, -40); },
         [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(50, 255, 0)); }},
        {"EaseSineIn", 0.35f, [](Node* n) { n->setPosition(0, 0); },
         [&](float s) { return EaseSineIn::create(MoveTo::create(s, target)); },
         [&](Node* n) { EXPECT_EQ(n->getPosition(), target); }},
        {"EaseSineOut", 0.35f, [](Node* n) { n->setScale(2); },
         [](float s) { return EaseSineOut::create(ScaleTo::create(s, 0.95f)); },
         [](Node* n) { EXPECT_EQ(n->getScale(), 0.95f); }},
        {"EaseSineInOut", 0.35f, [](Node* n) { n->setOpacity(255); },
         [](float s) { return EaseSineInOut::create(FadeTo::create(s, 180)); },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 180); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        scene->addChild(n);
        c.prepare(n);
        runToEnd(c.make(c.seconds), c.seconds, n);
        c.expectEnd(n);
        step(5); // nothing moves after the end
        c.expectEnd(n);
    }
}

TEST_F(ActionsTest, EasingShapesTheMiddleButNotTheEnds)
{
    struct Case { const char* name; std::function<ActionInterval*(ActionInterval*)> wrap; float lo, hi; };
    // Position at half time of a 0 → 100 move over 1 s.
    const std::vector<Case> cases = {
        {"linear", [](ActionInterval* a) { return a; }, 49.9f, 50.1f},
        {"in", [](ActionInterval* a) { return EaseSineIn::create(a); }, 29.0f, 30.0f},   // 1 − cos(π/4)
        {"out", [](ActionInterval* a) { return EaseSineOut::create(a); }, 70.5f, 71.0f}, // sin(π/4)
        {"in-out", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 49.9f, 50.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        node->setPosition(0, 0);
        node->runAction(c.wrap(MoveTo::create(1, Vec2(100, 0))));
        step(framesFor(0.5));
        EXPECT_GT(node->getPositionX(), c.lo);
        EXPECT_LT(node->getPositionX(), c.hi);
        step(30);
        EXPECT_EQ(node->getPositionX(), 100.0f);
    }
    // In-out is slow at the start where in-out and in agree.
    node->setPosition(0, 0);
    node->runAction(EaseSineInOut::create(MoveTo::create(1, Vec2(100, 0))));
    step(framesFor(0.1));
    EXPECT_LT(node->getPositionX(), 3.0f);
}

// "By" actions add to what others do at the same time.
TEST_F(ActionsTest, RelativeActionsRunningTogetherAddUp)
{
    node->setPosition(10, 10);
    node->setRotation(0);
    node->setColor(Color3B(100, 100, 100));
    node->runAction(MoveBy::create(0.5f, Vec2(100, 0)));
    node->runAction(MoveBy::create(1.0f, Vec2(100, 40)));
    node->runAction(RotateBy::create(0.5f, 90));
    node->runAction(RotateBy::create(0.25f, -30));
    node->runAction(TintBy::create(0.5f, 20, -10, 0));
    node->runAction(TintBy::create(0.5f, 20, -10, 50));
    step(framesFor(0.5));
    EXPECT_FLOAT_EQ(node->getPositionX(), 10 + 100 + 50);
    EXPECT_FLOAT_EQ(node->getPositionY(), 10 + 20);
    EXPECT_FLOAT_EQ(node->getRotation(), 60);
    EXPECT_EQ(node->getColor(), Color3B(140, 80, 150));
    step(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 210);
    EXPECT_FLOAT_EQ(node->getPositionY(), 50);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Moves stack: a move to a point is a move by the distance to that point as
// measured when it starts, and every move applies only its own change each
// frame, so moves running on one node at once add up.
TEST_F(ActionsTest, MovesRunningTogetherAddUp)
{
    struct Move { double at; std::function<Action*()> make; };
    struct Case { const char* name; Vec2 from; std::vector<Move> moves; double half; Vec2 middle; double end; Vec2 last; };
    const float w = 720;
    const std::vector<Case> cases = {
        // The spa's extra icon: parked at 1.3 of the width by a move to that
        // point, slid in by half the width at the same time: 0.8 of the width.
        {"park and slide", Vec2(1.3f * w, 450), {
             {0, [&] { return MoveTo::create(0.2f, Vec2(1.3f * w, 450)); }},
             {0, [&] { return MoveBy::create(0.2f, Vec2(-0.5f * w, 0)); }}},
         0.1, Vec2(1.05f * w, 450), 0.2, Vec2(0.8f * w, 450)},
        {"a move to a point alone", Vec2(10, 20), {{0, [] { return MoveTo::create(0.5f, Vec2(110, -80)); }}},
         0.25, Vec2(60, -30), 0.5, Vec2(110, -80)},
        {"two slides", Vec2(0, 0), {
             {0, [] { return MoveBy::create(1.0f, Vec2(100, 0)); }},
             {0, [] { return MoveBy::create(0.5f, Vec2(0, 40)); }}},
         0.5, Vec2(50, 40), 1.0, Vec2(100, 40)},
        {"a move to a point and a longer slide", Vec2(0, 0), {
             {0, [] { return MoveTo::create(0.5f, Vec2(100, 0)); }},
             {0, [] { return MoveBy::create(1.0f, Vec2(0, 60)); }}},
         0.5, Vec2(100, 30), 1.0, Vec2(100, 60)},
        // Started halfway through a slide, at x = 50: the distance then is 150.
        {"a move to a point measured when it starts", Vec2(0, 0), {
             {0, [] { return MoveBy::create(1.0f, Vec2(100, 0)); }},
             {0.5, [] { return MoveTo::create(0.5f, Vec2(200, 0)); }}},
         0.5, Vec2(50, 0), 1.0, Vec2(250, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        scene->addChild(n);
        n->setPosition(c.from);
        // Each move is run between frames; the next frame starts it.
        double now = 0;
        auto until = [&](double t) {
            for (const Move& m : c.moves)
                if (m.at >= now && m.at < t && m.at > 0) {
                    step(int(std::lround((m.at - now) * 60)));
                    now = m.at;
                    n->runAction(m.make());
                }
            step(int(std::lround((t - now) * 60)));
            now = t;
        };
        for (const Move& m : c.moves)
            if (m.at == 0) n->runAction(m.make());
        step(); // the starting frame
        until(c.half);
        EXPECT_NEAR(n->getPositionX(), c.middle.x, 0.01f);
        EXPECT_NEAR(n->getPositionY(), c.middle.y, 0.01f);
        until(c.end);
        // A move run mid-way started a frame later, so it ends a frame later.
        if (std::any_of(c.moves.begin(), c.moves.end(), [](const Move& m) { return m.at > 0; })) step();
        EXPECT_NEAR(n->getPositionX(), c.last.x, 0.01f);
        EXPECT_NEAR(n->getPositionY(), c.last.y, 0.01f);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        step(5);
        EXPECT_NEAR(n->getPositionX(), c.last.x, 0.01f) << "nothing moves after the end";
    }
}

// One frame (1/60 s) crosses two short moves and three call-backs: each move
// ends exactly before the next starts and each call-back fires once, in order.
TEST_F(ActionsTest, SequenceFinishesEachStepInOrderWhenOneFrameCrossesSeveral)
{
    std::vector<std::string> log;
    auto record = [&](const char* what) {
        return CallFunc::create([&, what] {
            log.push_back(std::string(what) + "@" + std::to_string(int(node->getPositionX())) + "," +
                          std::to_string(int(node->getPositionY())));
        });
    };
    node->setPosition(0, 0);
    node->runAction(Sequence::create(record("start"), MoveTo::create(0.004f, Vec2(100, 0)), record("a"),
                                     MoveBy::create(0.004f, Vec2(0, 50)), record("b"), DelayTime::create(0.1f),
                                     record("c"), nullptr));
    step(1); // the starting frame fires what lies at time 0 only
    EXPECT_EQ(log, (std::vector<std::string>{"start@0,0"}));
    step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"start@0,0", "a@100,0", "b@100,50"}));
    step(5);
    EXPECT_EQ(log.size(), 3u) << "the delay has not run out yet";
    step(1);
    EXPECT_EQ(log.back(), "c@100,50");
    step(10);
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ZeroDurationActionsInASequence)
{
    int calls = 0;
    node->setPosition(5, 5);
    // Zero-length moves, places and delays take effect at their moment.
    runToEnd(Sequence::create(MoveTo::create(0, Vec2(50, 50)), DelayTime::create(0),
                              CallFunc::create([&] { ++calls; EXPECT_EQ(node->getPosition(), Vec2(50, 50)); }),
                              MoveBy::create(0.2f, Vec2(10, 0)), Place::create(Vec2(-1, -2)), ScaleTo::create(0, 3),
                              nullptr),
             0.2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getPosition(), Vec2(-1, -2));
    EXPECT_EQ(node->getScale(), 3.0f);

    // A sequence of nothing but instants runs whole on its starting frame.
    node->runAction(Sequence::create(CallFunc::create([&] { ++calls; }), Hide::create(),
                                     CallFunc::create([&] { ++calls; }), nullptr));
    step(1);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SpawnRunsTogetherForTheLongestDuration)
{
    int calls = 0;
    auto* spawn = Spawn::create(MoveTo::create(0.25f, Vec2(30, 40)), ScaleTo::create(0.5f, 2),
                                CallFunc::create([&] { ++calls; }), nullptr);
    EXPECT_FLOAT_EQ(spawn->getDuration(), 0.5f);
    node->runAction(spawn);
    step(framesFor(0.25));
    EXPECT_EQ(node->getPosition(), Vec2(30, 40));
    EXPECT_LT(node->getScale(), 2.0f);
    step(framesFor(0.5) - framesFor(0.25));
    EXPECT_EQ(node->getScale(), 2.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The pulse the game uses: up and back, twice; every round fires its call-back.
TEST_F(ActionsTest, RepeatRunsExactlyNTimesAndEndsOnTheEndValue)
{
    int rounds = 0;
    runToEnd(Repeat::create(Sequence::create(ScaleTo::create(0.2f, 1.2f), ScaleTo::create(0.2f, 1.0f),
                                             CallFunc::create([&] { ++rounds; }), nullptr),
                            3),
             1.2);
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(node->getScale(), 1.0f);

    // A relative action restarts from where the last round ended.
    node->setPosition(0, 0);
    runToEnd(Repeat::create(MoveBy::create(0.1f, Vec2(10, -2.5f)), 4), 0.4);
    EXPECT_EQ(node->getPosition(), Vec2(40, -10));

    // Repeating an instant fires it n times at once.
    rounds = 0;
    node->runAction(Repeat::create(CallFunc::create([&] { ++rounds; }), 5));
    step(1);
    EXPECT_EQ(rounds, 5);
}

// Ten cycles a second for a minute: the count never slips a frame.
TEST_F(ActionsTest, RepeatForeverKeepsItsTimingOverManyCycles)
{
    int ticks = 0;
    node->setPosition(0, 0);
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++ticks; }), nullptr)));
    node->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.25f, Vec2(4, 0)), MoveBy::create(0.25f, Vec2(-4, 0)), nullptr)));
    step(1);
    for (int second = 1; second <= 60; ++second) {
        step(59);
        EXPECT_EQ(ticks, second * 10 - 1) << "at " << second << " s";
        step(1);
        ASSERT_EQ(ticks, second * 10) << "at " << second << " s";
        // Home every half second, give or take the float frame times' excess.
        ASSERT_NEAR(node->getPositionX(), 0, 1e-4);
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
}

// The finale's sparkles: appear, fade, remove themselves; the manager goes on.
TEST_F(ActionsTest, RemoveSelfInASequenceRemovesTheNodeMidUpdate)
{
    bool destroyed = false, calledAfter = false;
    auto* sparkle = WatchedNode::create(&destroyed);
    scene->addChild(sparkle);
    sparkle->runAction(RepeatForever::create(RotateBy::create(0.1f, 30)));
    sparkle->runAction(Sequence::create(FadeOut::create(0.1f), RemoveSelf::create(),
                                        CallFunc::create([&] { calledAfter = true; }), nullptr));
    sparkle->runAction(MoveBy::create(1, Vec2(1, 1)));
    node->runAction(MoveTo::create(0.2f, Vec2(7, 7)));
    step(framesFor(0.1) + 1); // the autorelease pool lets go of the sparkle after the first frame
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(calledAfter) << "removal with cleanup stops the rest of the sequence";
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    step(framesFor(0.2));
    EXPECT_EQ(node->getPosition(), Vec2(7, 7)) << "other nodes' actions keep running";
}

TEST_F(ActionsTest, CallFuncMayStopOrRestartItsOwnNode)
{
    // Stops everything on its node, including the sequence it is in.
    bool movedOn = false;
    node->setPosition(0, 0);
    node->runAction(RepeatForever::create(MoveBy::create(0.1f, Vec2(1, 0))));
    node->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] { node->stopAllActions(); }),
                                     CallFunc::create([&] { movedOn = true; }), nullptr));
    node->runAction(MoveBy::create(1, Vec2(0, 100)));
    step(framesFor(0.05));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(movedOn);
    const Vec2 stoppedAt = node->getPosition();
    step(10);
    EXPECT_EQ(node->getPosition(), stoppedAt);

    // Replaces its own actions with a new one, which then runs to its end.
    int calls = 0;
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                         ++calls;
                                         node->stopAllActions();
                                         node->runAction(MoveTo::create(0.1f, Vec2(64, 32)));
                                     }),
                                     nullptr));
    step(framesFor(0.1) + framesFor(0.1));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getPosition(), Vec2(64, 32));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The pupils' follow move carries a tag so a new one replaces the old.
TEST_F(ActionsTest, TagsFindAndStopActions)
{
    auto tagged = [](Action* a, int tag) { a->setTag(tag); return a; };
    Action* follow = node->runAction(tagged(MoveBy::create(1, Vec2(10, 0)), 10));
    node->runAction(tagged(RotateBy::create(1, 10), 10));
    node->runAction(tagged(ScaleTo::create(1, 2), 11));
    node->runAction(tagged(FadeOut::create(1), 12));
    step(2);
    EXPECT_EQ(node->getActionByTag(10), follow) << "the first with the tag";
    EXPECT_EQ(node->getActionByTag(99), nullptr);
    node->stopActionByTag(10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    EXPECT_NE(node->getActionByTag(10), nullptr) << "stopActionByTag stops one";
    node->stopAllActionsByTag(10);
    EXPECT_EQ(node->getActionByTag(10), nullptr);
    node->stopActionByTag(11);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(node->getActionByTag(12)->getTag(), 12);
}

TEST_F(ActionsTest, ActionsOfANodeOffStageWaitAndResumeOnReentry)
{
    RefPtr<Node> loose(Node::create());
    loose->setPosition(0, 0);
    loose->runAction(MoveTo::create(0.5f, Vec2(60, 0)));
    step(20);
    EXPECT_EQ(loose->getPosition(), Vec2(0, 0)) << "never on stage: not started";
    scene->addChild(loose.get());
    step(framesFor(0.25));
    EXPECT_FLOAT_EQ(loose->getPositionX(), 30);
    loose->removeFromParentAndCleanup(false);
    step(40);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 30) << "off stage: paused";
    EXPECT_EQ(loose->getNumberOfRunningActions(), 1u);
    scene->addChild(loose.get());
    step(15);
    EXPECT_EQ(loose->getPosition(), Vec2(60, 0)) << "resumes where it stopped";
    EXPECT_EQ(loose->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CloneOfARunningSequenceStartsFresh)
{
    int calls = 0;
    auto* seq = Sequence::create(CallFunc::create([&] { ++calls; }), MoveBy::create(0.5f, Vec2(100, 0)),
                                 CallFunc::create([&] { ++calls; }), nullptr);
    node->setPosition(0, 0);
    node->runAction(seq);
    step(framesFor(0.25));
    EXPECT_EQ(calls, 1);

    Node* other = Node::create();
    scene->addChild(other);
    other->setPosition(0, 500);
    other->runAction(seq->clone());
    step(framesFor(0.25));
    EXPECT_EQ(calls, 3) << "the clone fired its first call-back; the original its last";
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
    EXPECT_FLOAT_EQ(other->getPositionX(), 50);
    step(15);
    EXPECT_EQ(other->getPosition(), Vec2(100, 500));
    EXPECT_EQ(calls, 4);
}

TEST_F(ActionsTest, BlinkRestoresTheVisibilityItStartedWith)
{
    for (bool startVisible : {true, false}) {
        for (bool stopEarly : {false, true}) {
            SCOPED_TRACE(std::string(startVisible ? "visible" : "hidden") + (stopEarly ? ", stopped" : ", ended"));
            node->setVisible(startVisible);
            Action* blink = node->runAction(Blink::create(1, 4));
            int flips = 0;
            bool last = node->isVisible();
            for (int f = 0; f < (stopEarly ? 20 : framesFor(1)); ++f) {
                step(1);
                flips += node->isVisible() != last;
                last = node->isVisible();
            }
            EXPECT_GE(flips, stopEarly ? 2 : 7);
            if (stopEarly) node->stopAction(blink);
            EXPECT_EQ(node->isVisible(), startVisible);
            EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        }
    }
}

TEST_F(ActionsTest, ReverseUndoesAndToActionsHaveNone)
{
    node->setPosition(10, 20);
    node->setScale(2);
    node->setRotation(15);
    node->setColor(Color3B(100, 100, 100));
    node->setVisible(true);
    auto* there = Sequence::create(MoveBy::create(0.2f, Vec2(30, -5)), ScaleBy::create(0.1f, 2),
                                   Spawn::create(RotateBy::create(0.1f, 45), TintBy::create(0.1f, 50, -50, 10), nullptr),
                                   EaseSineIn::create(MoveBy::create(0.1f, Vec2(1, 1))), Hide::create(), nullptr);
    auto* back = there->reverse();
    ASSERT_NE(back, nullptr);
    runToEnd(Sequence::create(there, back, nullptr), 1.0);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    EXPECT_FLOAT_EQ(node->getPositionY(), 20);
    EXPECT_FLOAT_EQ(node->getScale(), 2);
    EXPECT_FLOAT_EQ(node->getRotation(), 15);
    EXPECT_EQ(node->getColor(), Color3B(100, 100, 100));
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(Sequence::create(MoveBy::create(1, Vec2(1, 1)), MoveTo::create(1, Vec2(0, 0)), nullptr)->reverse(), nullptr);
    EXPECT_EQ(FadeIn::create(1)->reverse()->clone()->getDuration(), 1.0f);
}

// Stored callbacks: the game sets a target and runs them directly.
TEST_F(ActionsTest, CallFuncRunsDirectlyAsAStoredCallback)
{
    int plain = 0;
    Node* seen = nullptr;
    RefPtr<CallFunc> onTap(CallFunc::create([&] { ++plain; }));
    RefPtr<CallFunc> onCell(CallFuncN::create([&](Node* n) { seen = n; }));
    onTap->execute();
    onCell->setTarget(node);
    onCell->execute();
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(seen, node);
    // Run as an action, CallFuncN gets the node running it.
    Node* other = Node::create();
    scene->addChild(other);
    other->runAction(onCell->clone());
    step(1);
    EXPECT_EQ(seen, other);
    CallFunc::create(nullptr)->execute(); // an empty callback does nothing
}

TEST_F(ActionsTest, MissingActionsFallBackWithoutCrashing)
{
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(EaseSineOut::create(nullptr), nullptr);
    // Nulls inside a vector are skipped; the first null ends a variadic list.
    auto* seq = Sequence::create(std::vector<FiniteTimeAction*>{nullptr, DelayTime::create(0.5f), nullptr, DelayTime::create(0.25f)});
    EXPECT_FLOAT_EQ(seq->getDuration(), 0.75f);
    EXPECT_EQ(Sequence::create(DelayTime::create(1), nullptr, DelayTime::create(1))->getActionCount(), 1u);
    EXPECT_FLOAT_EQ(Spawn::createWithTwoActions(nullptr, DelayTime::create(2))->getDuration(), 2.0f);
    node->runAction(Sequence::create(std::vector<FiniteTimeAction*>{}));
    node->runAction(nullptr);
    step(2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}
