// A whole spa played by the real executable: the player of the spa tests
// plays it once in-process, and its touches, replayed as a script through
// build/salon from the loading screen on, must walk the same five steps to
// the finale, with "spa1" … "spa6" in the toolkit's event log.
//
// With SALON_SHOTS_DIR set, the replay also runs for each princess at
// 432 × 768, 1080 × 2340, 1200 × 1600 (3:4) and 1080 × 2520 (9:21) and
// leaves screenshots of every step there
// (<dir>/spa-<princess>-<size>/…png), for a developer to look at.
#include "scenes/SpaFixture.h"
#include "support/SalonProcess.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "engine/base/Director.h"

using namespace eng;

namespace {

class SpaReplayTest : public spatest::SpaFixture {
protected:
    // Plays the spa in-process at the frame's design area and returns the replay script.
    std::string record(int princess, const Frame& frame)
    {
        setFrame(frame.testW, frame.testH);
        openSpa(princess);
        playWholeSpa();
        EXPECT_EQ(spa->getStep(), 6);
        EXPECT_NE(spa->getShowLayer(), nullptr);
        return wayFromLoading(princess, Director::getInstance()->getWinSize(), Vec2(0.5f, 0.7f), "SPAScene") + script;
    }
};

TEST_F(SpaReplayTest, AWholeSpaThroughTheExecutableReportsEveryStepInOrder)
{
    const std::string replay = record(1, kPhone);
    testsupport::SalonProcess salon;
    auto r = salon.run("--size 432x768 --script " + salon.script("spa.txt", replay) + " --trace " + salon.path("t.jsonl"));
    ASSERT_EQ(r.code, 0) << r.output;

    const std::string events = fileText(salon.dataDir() + "/toolkit-events.jsonl");
    size_t at = 0;
    for (int step = 1; step <= 6; ++step) {
        const std::string name = "\"spa" + std::to_string(step) + "\"";
        size_t found = events.find(name, at);
        ASSERT_NE(found, std::string::npos) << name << " missing or out of order in\n" << events;
        at = found;
    }
    EXPECT_NE(fileText(salon.path("t.jsonl")).find("finish.wav"), std::string::npos) << "the hair tools finished";
}

TEST_F(SpaReplayTest, ScreenshotsOfEveryStepForEachPrincessWhenAsked)
{
    screenshotsForEachPrincess("spa", {kPhone, kTall, kTablet, kTallest},
                               [this](int princess, const Frame& f) { return record(princess, f); }, "6-finale");
}

} // namespace
