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
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

TEST_F(MakeUpReplayTest, ScreenshotsOfEveryPageForEachPrincessWhenAsked)
{
    screenshotsForEachPrincess("makeup", {kPhone, kTall, kTablet, kTallest},
                               [this](int princess, const Frame& f) { return record(princess, f); }, "9-finale");
}

} // namespace
