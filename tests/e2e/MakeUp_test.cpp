// A whole makeup played by the real executable: the makeup player plays every
// page once in-process, and its touches, replayed as a script through
// build/salon from the loading screen on, must reach the finale with the
// pages reported in order.
//
// With SALON_SHOTS_DIR set, the replay also runs for each princess at
// 432 × 768, 1080 × 2340, 1200 × 1600 (3:4) and 1080 × 2520 (9:21) and leaves
// a screenshot of every page with its choice applied there
// (<dir>/makeup-<princess>-<size>/…png).
#include "scenes/MakeUpFixture.h"
#include "support/SalonProcess.h"
#include <cstdlib>
#include <cstring>
#include <future>
#include <stb/stb_image.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "engine/base/Director.h"

using namespace eng;

namespace {

class MakeUpReplayTest : public makeuptest::MakeUpFixture {
protected:
    std::string record(int princess, const Frame& frame)
    {
        setFrame(frame.testW, frame.testH);
        openMakeUp(princess);
        script.clear(); // the replay waits for the lists itself
        wait(0.6);
        playWholeMakeUp();
        EXPECT_EQ(Director::getInstance()->getRunningSceneClassName(), "MakeUpScene");
        EXPECT_EQ(makeup->getMakeUpLayer()->getCategory(), 0) << "the finale is open";
        return wayFromLoading(princess, Director::getInstance()->getWinSize(), Vec2(0.25f, 0.37f), "MakeUpScene") + script;
    }
};

TEST_F(MakeUpReplayTest, AWholeMakeUpThroughTheExecutableReportsEveryPageInOrder)
{
    const std::string replay = record(3, kPhone);
    testsupport::SalonProcess salon;
    auto r = salon.run("--size 432x768 --script " + salon.script("makeup.txt", replay));
    ASSERT_EQ(r.code, 0) << r.output;
    const std::string events = fileText(salon.dataDir() + "/toolkit-events.jsonl");
    size_t at = 0;
    for (int page : {1, 2, 3, 4, 5, 6, 7, 8, 0}) {
        const std::string name = "\"makeup" + std::to_string(page) + "\"";
        size_t found = events.find(name, at);
        ASSERT_NE(found, std::string::npos) << name << " missing or out of order in\n" << events;
        at = found;
    }
}

// A second finger through the executable: while finger 0 rubs a lipstick in,
// finger 1 goes down on another lipstick, moves up over the face and lifts;
// finger 0 goes on rubbing. Mid-way (finger 1 still down) the screen above
// the list, and at the end the lips, are exactly as with finger 0 alone.
TEST_F(MakeUpReplayTest, ASecondFingerOnTheListChangesNothingTheFirstRubsIn)
{
    setFrame(kPhone.w, kPhone.h); // the executable's frame, for places in its screenshots
    openMakeUp(1);
    script.clear();
    wait(0.6);
    goToPage(6);
    CanvasNode* lips = canvas("lipstick");
    const Size cs = lips->getContentSize();
    auto lipPoint = [&](float fx) { return lips->convertToWorldSpace(Vec2(cs.width * fx, cs.height * 0.5f)) - Vec2(0, kFingerToBrush); };
    down(onScreen(item(true, 3)->getIcon()));
    for (float fx = 0.1f; fx < 0.5f; fx += 0.05f) move(lipPoint(fx));
    const Vec2 second = onScreen(item(true, 1)->getIcon());
    down(second, 1);
    move(second + Vec2(40, 250), 1);
    script += "shot MID.png\n";
    up(second + Vec2(40, 250), 1);
    for (float fx = 0.5f; fx < 0.95f; fx += 0.05f) move(lipPoint(fx));
    move(lipPoint(0.95f));
    up(lipPoint(0.95f));
    wait(0.5);
    const Size win = Director::getInstance()->getWinSize();
    const Vec2 lo = lips->convertToWorldSpace(Vec2::ZERO), hi = lips->convertToWorldSpace(Vec2(cs.width, cs.height));
    const std::string way = wayFromLoading(1, win, Vec2(0.25f, 0.37f), "MakeUpScene");
    std::string oneFinger; // the same play without finger 1's lines
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);)
        if (line.size() < 2 || line.compare(line.size() - 2, 2, " 1") != 0) oneFinger += line + "\n";
    ASSERT_NE(oneFinger, script);

    testsupport::SalonProcess both("both"), one("one");
    auto play = [](const testsupport::SalonProcess& salon, std::string text) {
        text.replace(text.find("MID.png"), 7, salon.path("mid.png"));
        return salon.run("--size 432x768 --script " + salon.script("s.txt", text) + " --screenshot " + salon.path("end.png"));
    };
    auto a = std::async(std::launch::async, play, std::cref(both), way + script);
    auto b = std::async(std::launch::async, play, std::cref(one), way + oneFinger);
    const auto ra = a.get(), rb = b.get();
    ASSERT_EQ(ra.code, 0) << ra.output;
    ASSERT_EQ(rb.code, 0) << rb.output;
    // Pixels that differ between the two runs' pictures `name` in the design rectangle lo–hi.
    auto differing = [&](const char* name, Vec2 from, Vec2 to) {
        int w = 0, h = 0, n = 0, w2 = 0, h2 = 0;
        unsigned char* pa = stbi_load(both.path(name).c_str(), &w, &h, &n, 3);
        unsigned char* pb = stbi_load(one.path(name).c_str(), &w2, &h2, &n, 3);
        int differ = -1;
        if (pa && pb && w == w2 && h == h2) {
            differ = 0;
            const float k = float(w) / win.width;
            for (int y = std::max(0, int(from.y * k)); y < std::min(h, int(to.y * k)); ++y)
                for (int x = std::max(0, int(from.x * k)); x < std::min(w, int(to.x * k)); ++x) {
                    const size_t at = (size_t(h - 1 - y) * size_t(w) + size_t(x)) * 3;
                    differ += std::memcmp(pa + at, pb + at, 3) != 0;
                }
        }
        stbi_image_free(pa);
        stbi_image_free(pb);
        return differ;
    };
    EXPECT_EQ(differing("mid.png", Vec2(0, 0.25f * win.height), Vec2(win.width, win.height)), 0)
        << "finger 1 down: the drag copy and the face above the list";
    EXPECT_EQ(differing("end.png", lo, hi), 0) << "the lips at the end";
}

TEST_F(MakeUpReplayTest, ScreenshotsOfEveryPageForEachPrincessWhenAsked)
{
    screenshotsForEachPrincess("makeup", {kPhone, kTall, kTablet, kTallest},
                               [this](int princess, const Frame& f) { return record(princess, f); }, "9-finale");
}

} // namespace
