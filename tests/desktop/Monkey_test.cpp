// The monkey's random play: the same seed gives the same gestures, every
// gesture is script the runner reads back, and its touches stay on the screen
// and off the quit button.
#include "desktop/Monkey.h"
#include "desktop/Options.h"
#include "desktop/Script.h"
#include <gtest/gtest.h>
#include <map>

namespace {

using K = ScriptCommand::Kind;

// A stage like an activity's: a row of tools, a back button in the corner,
// a button to avoid, a touch blocker over everything.
MonkeyStage stageAt(double time)
{
    MonkeyStage s;
    s.scene = "TestScene";
    s.time = time;
    s.targets = {{70, 130, 150, 150}, {285, 130, 150, 150}, {500, 130, 150, 150}, {17, 1097, 110, 110}, {0, 0, 720, 1280}};
    s.avoid = {{150, 600, 140, 100}};
    return s;
}

// `count` gestures of a monkey fed the same stage, a second of game time apart.
std::vector<std::string> play(uint64_t seed, int count)
{
    Monkey monkey(seed);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(monkey.next(stageAt(i)));
    return out;
}

std::vector<ScriptCommand> parsed(const std::vector<std::string>& gestures)
{
    std::string all;
    for (const auto& g : gestures) all += g;
    Script s;
    std::string error;
    EXPECT_TRUE(s.parse(all, error)) << error;
    return s.commands();
}

TEST(MonkeyTest, TheSameSeedPlaysTheSameGesturesAndAnotherSeedOthers)
{
    EXPECT_EQ(play(7, 300), play(7, 300));
    EXPECT_NE(play(7, 300), play(8, 300));
    // Neighbouring seeds are not one sequence shifted by a step.
    auto a = play(1, 50), b = play(2, 50);
    EXPECT_NE(std::vector<std::string>(a.begin() + 1, a.end()), std::vector<std::string>(b.begin(), b.end() - 1));
}

TEST(MonkeyTest, EveryGestureIsScriptThatParsesBackAndPlaysEveryKindOfEvent)
{
    for (uint64_t seed : {1u, 2u, 3u}) {
        std::map<K, int> kinds;
        for (const auto& g : play(seed, 2000)) {
            Script one;
            std::string error;
            ASSERT_TRUE(one.parse(g, error)) << error << "\n" << g;
            ASSERT_FALSE(one.commands().empty()) << g;
            for (const auto& c : one.commands()) ++kinds[c.kind];
        }
        for (K k : {K::Wait, K::Tap, K::Drag, K::Down, K::Move, K::Up, K::KeyBack, K::KeyMenu, K::Background, K::Foreground})
            EXPECT_GT(kinds[k], 0) << "seed " << seed << " never played kind " << int(k);
        EXPECT_EQ(kinds[K::Background], kinds[K::Foreground]) << "every trip to the background comes back";
    }
}

TEST(MonkeyTest, TouchesStayOnTheScreenAndNeverGoDownOrLiftOnTheAvoidedButton)
{
    const MonkeyStage stage = stageAt(0);
    int touches = 0;
    for (const auto& c : parsed(play(5, 3000))) {
        std::vector<std::pair<float, float>> points;
        if (c.kind == K::Tap || c.kind == K::Down || c.kind == K::Move || c.kind == K::Up) points = {{c.x1, c.y1}};
        if (c.kind == K::Drag) points = {{c.x1, c.y1}, {c.x2, c.y2}};
        for (auto [x, y] : points) {
            ++touches;
            EXPECT_TRUE(x >= 0 && x < stage.width && y >= 0 && y < stage.height) << "line " << c.line << ": " << x << " " << y;
            if (c.kind != K::Move) {
                EXPECT_FALSE(stage.avoid[0].contains(x, y)) << "line " << c.line << ": " << x << " " << y;
            }
        }
    }
    EXPECT_GT(touches, 3000);
}

// Taps and presses that go down on the back button (target 3) in 1,500
// gestures over the `span` seconds from `from` on, by a monkey that entered
// the scene at 0.
int backPresses(uint64_t seed, double from, double span)
{
    Monkey monkey(seed);
    monkey.next(stageAt(0));
    int n = 0;
    for (int i = 0; i < 1500; ++i) {
        const MonkeyStage s = stageAt(from + i * span / 1500);
        Script one;
        std::string error;
        EXPECT_TRUE(one.parse(monkey.next(s), error)) << error;
        for (const auto& c : one.commands())
            if ((c.kind == K::Tap || c.kind == K::Down) && s.targets[3].contains(c.x1, c.y1)) ++n;
    }
    return n;
}

TEST(MonkeyTest, TheWayBackWaitsUntilTheMonkeyHasPlayedAWhileInTheScene)
{
    // The monkey waits at least 20 s and at most 3 minutes, drawn for each visit.
    for (uint64_t seed : {11u, 12u, 13u}) {
        const int early = backPresses(seed, 0, 19), late = backPresses(seed, 181, 60);
        EXPECT_GT(late, 100) << "seed " << seed;
        EXPECT_LT(early * 10, late) << "seed " << seed << ": " << early << " against " << late;
    }
}

TEST(MonkeyTest, WithNothingTouchableItStillPlaysOnTheWholeScreen)
{
    Monkey monkey(3);
    MonkeyStage empty;
    empty.scene = "";
    int touches = 0;
    for (int i = 0; i < 200; ++i) {
        Script one;
        std::string error;
        ASSERT_TRUE(one.parse(monkey.next(empty), error)) << error;
        for (const auto& c : one.commands()) touches += c.kind == K::Tap || c.kind == K::Drag;
    }
    EXPECT_GT(touches, 20);
}

} // namespace

namespace {

TEST(MonkeyOptionsTest, TheSeedIsAWholeNumberAndTheLogAFile)
{
    const char* good[] = {"salon", "--monkey", "18446744073709551615", "--monkey-log", "m.txt", "--seconds", "60"};
    Options o;
    std::string error;
    ASSERT_TRUE(o.parse(int(std::size(good)), const_cast<char**>(good), error)) << error;
    ASSERT_TRUE(o.monkey.has_value());
    EXPECT_EQ(*o.monkey, 18446744073709551615ull);
    EXPECT_EQ(o.monkeyLog, "m.txt");
    for (const char* seed : {"-1", "x", "", "1.5", "18446744073709551616", " 7"}) {
        const char* bad[] = {"salon", "--monkey", seed};
        Options b;
        EXPECT_FALSE(b.parse(3, const_cast<char**>(bad), error)) << "'" << seed << "'";
    }
    // The game's own seed is smaller: srand48 takes a long, kept to 31 bits.
    const char* fixed[] = {"salon", "--seed", "2147483647"};
    Options f;
    ASSERT_TRUE(f.parse(3, const_cast<char**>(fixed), error)) << error;
    EXPECT_EQ(f.seed, 2147483647L);
    for (const char* seed : {"2147483648", "-1", "x", ""}) {
        const char* bad[] = {"salon", "--seed", seed};
        Options b;
        EXPECT_FALSE(b.parse(3, const_cast<char**>(bad), error)) << "'" << seed << "'";
    }
}

} // namespace
