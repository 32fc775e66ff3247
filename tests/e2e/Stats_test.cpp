// The executable with --stats: the figures once a second in the trace, and a
// still selection screen that is drawn at most once a second while the corner shows.
#include "support/SalonProcess.h"
#include <gtest/gtest.h>
#include <string>

namespace {

using testsupport::SalonProcess;

std::string field(const std::string& line, const std::string& key)
{
    auto at = line.find("\"" + key + "\":");
    if (at == std::string::npos) return "";
    at += key.size() + 3;
    return line.substr(at, line.find_first_of(",}", at) - at);
}

TEST(StatsTest, TheStillSelectionIsDrawnAtMostOnceASecondWithTheFiguresCornerShown)
{
    SalonProcess salon;
    std::string script = salon.script("still.txt", "until ChooseScene\nwait 8\n");
    auto r = salon.run("--stats --script " + script + " --trace " + salon.path("t.jsonl"));
    ASSERT_EQ(r.code, 0) << r.output;
    auto lines = salon.traceLines(salon.path("t.jsonl"), "stats");
    ASSERT_GE(lines.size(), 7u);
    for (const char* key : {"frames", "drawn", "drawCalls", "quads", "textureBytes"})
        EXPECT_NE(field(lines.back(), key), "") << key << " in " << lines.back();
    EXPECT_EQ(field(lines.back(), "frames"), "60");
    EXPECT_GT(std::stoi(field(lines.back(), "drawCalls")), 0);
    // The turntable has long stopped: only a change of the corner's own text is drawn.
    EXPECT_LE(std::stod(field(lines.back(), "drawn")), 1.0) << lines.back();
    EXPECT_LE(std::stod(field(lines[lines.size() - 2], "drawn")), 1.0) << lines[lines.size() - 2];
}

} // namespace
