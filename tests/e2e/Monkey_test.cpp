// Random play through the real executable (the sanitizer-built one in the
// sanitizer build): a few seeds side by side, a minute of game time each,
// must end cleanly with no fault reported and must have gone past the menus;
// and a run's log, replayed as a script, plays the same game.
#include "support/SalonProcess.h"
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <set>

namespace {

using testsupport::SalonProcess;
using testsupport::SalonRun;

constexpr const char* kActivities[] = {"SPAScene", "MakeUpScene", "DressUpScene"};

std::vector<std::string> scenes(const SalonProcess& salon)
{
    std::vector<std::string> out;
    for (const auto& line : salon.traceLines(salon.path("t.jsonl"), "scene")) {
        auto at = line.find("\"class\":\"");
        if (at != std::string::npos) out.push_back(line.substr(at + 9, line.find('"', at + 9) - at - 9));
    }
    return out;
}

// What a sanitizer or the runner says when something went wrong.
std::string faults(const std::string& output)
{
    std::string found;
    for (const char* mark : {"Sanitizer", "runtime error", "salon: monkey", "salon: script"}) {
        auto at = output.find(mark);
        if (at != std::string::npos) found += output.substr(at, 400) + "\n";
    }
    return found;
}

TEST(MonkeyPlayTest, AFewSeedsPlayAMinuteEachWithNoFaultAndGoPastTheMenus)
{
    const uint64_t seeds[] = {1, 2, 3};
    std::vector<std::unique_ptr<SalonProcess>> salons;
    std::vector<std::future<SalonRun>> runs;
    for (uint64_t seed : seeds) {
        salons.push_back(std::make_unique<SalonProcess>("seed" + std::to_string(seed)));
        const SalonProcess& salon = *salons.back();
        runs.push_back(std::async(std::launch::async, [&salon, seed] {
            return salon.run("--monkey " + std::to_string(seed) + " --seconds 60 --monkey-log " + salon.path("monkey.txt") +
                             " --trace " + salon.path("t.jsonl"));
        }));
    }
    std::set<std::string> activities;
    for (size_t i = 0; i < runs.size(); ++i) {
        const SalonRun r = runs[i].get();
        const SalonProcess& salon = *salons[i];
        SCOPED_TRACE("seed " + std::to_string(seeds[i]) + "; replay with --script " + salon.path("monkey.txt"));
        EXPECT_EQ(r.code, 0) << r.output;
        EXPECT_EQ(faults(r.output), "");
        const auto played = scenes(salon);
        const std::set<std::string> distinct(played.begin(), played.end());
        EXPECT_TRUE(distinct.count("HomeScene")) << "the monkey never left the selection";
        for (const char* a : kActivities)
            if (distinct.count(a)) activities.insert(a);
        // The whole minute was played: the game did not end early.
        std::ifstream log(salon.path("monkey.txt"));
        std::string line, last;
        while (std::getline(log, line)) last = line;
        EXPECT_EQ(last, "# ended at 60.00 s");
    }
    EXPECT_GE(activities.size(), 2u) << "the seeds between them played at least two activities";
}

TEST(MonkeyPlayTest, ARunsLogReplayedAsAScriptPlaysTheSameGame)
{
    SalonProcess monkey("monkey"), replay("replay");
    const SalonRun played = monkey.run("--monkey 3 --seconds 20 --monkey-log " + monkey.path("monkey.txt") + " --trace " +
                                       monkey.path("t.jsonl"));
    ASSERT_EQ(played.code, 0) << played.output;
    const SalonRun replayed = replay.run("--seconds 20 --script " + monkey.path("monkey.txt") + " --trace " + replay.path("t.jsonl"));
    ASSERT_EQ(replayed.code, 0) << replayed.output;
    ASSERT_GE(scenes(monkey).size(), 3u);
    EXPECT_EQ(scenes(replay), scenes(monkey));
    // The same taps reached the same buttons: the toolkit heard the same calls at the same moments.
    auto toolkit = [](const SalonProcess& s) {
        std::string all;
        for (const auto& line : s.traceLines(s.path("t.jsonl"), "toolkit")) all += line + "\n";
        return all;
    };
    EXPECT_EQ(toolkit(replay), toolkit(monkey));
}

} // namespace
