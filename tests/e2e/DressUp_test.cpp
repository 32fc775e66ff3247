// The dress-up from the home menu played by the real executable: the dress-up
// player dresses the doll in-process, and its touches replayed by build/salon
// from the loading screen on are all heard: a click for every category and
// item tap (the outfits themselves are checked in-process, DressUpTest, and
// in the whole game's photo, WholeGameTest).
//
// With SALON_SHOTS_DIR set, the replay also runs for each princess at
// 432 × 768, 1080 × 2340, 1200 × 1600 (3:4) and 1080 × 2520 (9:21) with a
// screenshot of each outfit (<dir>/dressup-<princess>-<size>/…png).
#include "scenes/DressUpFixture.h"
#include "support/SalonProcess.h"
#include "engine/base/Director.h"

using namespace eng;

namespace {

class DressUpReplayTest : public dressuptest::DressUpFixture {
protected:
    std::string record(int princess, const Frame& frame)
    {
        setFrame(frame.testW, frame.testH);
        openDressUp(princess);
        script.clear(); // the replay waits for the buttons itself
        wait(0.6);
        playOutfits();
        EXPECT_FALSE(layer()->getIsSkirt()) << "the last outfit is a jacket again";
        return wayFromLoading(princess, Director::getInstance()->getWinSize(), Vec2(0.75f, 0.37f), "DressUpScene") + script;
    }
};

TEST_F(DressUpReplayTest, OutfitsPlayedFromTheHomeMenuThroughTheExecutableClickAtEveryTap)
{
    const std::string replay = record(1, kPhone);
    testsupport::SalonProcess salon;
    auto r = salon.run("--size 432x768 --script " + salon.script("dressup.txt", replay) + " --trace " + salon.path("t.jsonl"));
    ASSERT_EQ(r.code, 0) << r.output;
    size_t clicks = 0;
    for (const auto& line : salon.traceLines(salon.path("t.jsonl"), "audio")) clicks += line.find("click.wav") != std::string::npos;
    EXPECT_GE(clicks, 20u) << "every category and item tap was heard";
}

TEST_F(DressUpReplayTest, ScreenshotsOfSeveralOutfitsForEachPrincessWhenAsked)
{
    screenshotsForEachPrincess("dressup", {kPhone, kTall, kTablet, kTallest},
                               [this](int princess, const Frame& f) { return record(princess, f); }, "4-jacket-again");
}

} // namespace
