// The real executable played through a script: loading → selection → home
// and back, with the toolkit's event log and the trace as witnesses.
#include "support/SalonProcess.h"
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using testsupport::SalonProcess;

// One scripted run is played to its end, and only then are the two files it leaves behind read.
// The trace gives the order in which scenes were entered, and the toolkit's event log shows which
// calls were made on the way. In the script, an "until" line holds back the steps that follow
// until their scene is there.
TEST(FrontScenesTest, AScriptPlaysFromLoadingToTheHomeMenuAndBack)
{
    SalonProcess salon;
    // Design area 720 × 1280: start at (360, 230), home's back at (72, 1152).
    std::string script = salon.script("play.txt",
                                      "until ChooseScene\n"
                                      "wait 3            # the entrance walk\n"
                                      "drag 500 800 380 800 0.2\n"
                                      "wait 0.6\n"
                                      "tap 360 230       # start: the yellow princess\n"
                                      "until HomeScene\n"
                                      "key back          # ignored here\n"
                                      "wait 0.5\n"
                                      "tap 72 1152\n"
                                      "until ChooseScene\n");
    auto r = salon.run("--script " + script + " --trace " + salon.path("t.jsonl"));
    ASSERT_EQ(r.code, 0) << r.output;
    auto scenes = salon.traceLines(salon.path("t.jsonl"), "scene");
    std::string order;
    for (const auto& line : scenes) {
        auto at = line.find("\"class\":\"");
        // The marker "class":" is 9 characters long, so the name starts at at + 9 and runs to the
        // next quote. A space follows each name, which is why the expected text ends in one.
        order += line.substr(at + 9, line.find('"', at + 9) - at - 9) + " ";
    }
    // Comparing the whole string also catches a scene entered twice or an extra one in between.
    EXPECT_EQ(order, "LoadingScene ChooseScene HomeScene ChooseScene ");
    std::ifstream events(salon.dataDir() + "/toolkit-events.jsonl");
    std::stringstream all;
    all << events.rdbuf();
    EXPECT_NE(all.str().find("actor_2"), std::string::npos) << all.str();
    EXPECT_NE(all.str().find("doRequestFullAd"), std::string::npos);
}

} // namespace
