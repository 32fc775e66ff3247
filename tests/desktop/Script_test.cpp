// The driving script: every command parses, and a bad line is named by number.
#include "desktop/Options.h"
#include "desktop/Script.h"
#include <gtest/gtest.h>

namespace {

using K = ScriptCommand::Kind;

// Script text and argument lists go through their parsers, and the tests look at the resulting
// fields or at the refusal. A script becomes a flat list of commands in text order, each keeping
// its kind, its line and the values that kind uses. Refused scripts must also name the offending
// line in the error. The option tests do the same for the command line, where a refusal is only a
// false result.
TEST(ScriptTest, ParsesEveryCommandAndSkipsCommentsAndBlanks)
{
    Script s;
    std::string error;
    ASSERT_TRUE(s.parse("# a comment\n"
                        "wait 1.5\n"
                        "\n"
                        "tap 10 20   # trailing comment\n"
                        "drag 1 2 3 4 0.5\n"
                        "down 5 6\nmove 7 8\nup 9 10\n"
                        "key back\nkey menu\nbackground\nforeground\nlowmemory\n"
                        "shot out/a.png\nuntil ChooseScene\n",
                        error))
        << error;
    const auto& c = s.commands();
    ASSERT_EQ(c.size(), 13u);
    EXPECT_EQ(c[0].kind, K::Wait);
    EXPECT_DOUBLE_EQ(c[0].seconds, 1.5);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[1].kind, K::Tap);
    EXPECT_EQ(c[1].x1, 10);
    EXPECT_EQ(c[1].y1, 20);
    EXPECT_EQ(c[2].kind, K::Drag);
    EXPECT_EQ(c[2].y2, 4);
    EXPECT_DOUBLE_EQ(c[2].seconds, 0.5);
    // The indexes jump because down, move and up take 3 to 5.
    EXPECT_EQ(c[6].kind, K::KeyBack);
    EXPECT_EQ(c[7].kind, K::KeyMenu);
    EXPECT_EQ(c[10].kind, K::LowMemory);
    EXPECT_EQ(c[11].text, "out/a.png");
    EXPECT_EQ(c[12].kind, K::Until);
    EXPECT_EQ(c[12].text, "ChooseScene");
}

TEST(ScriptTest, ABadLineIsReportedWithItsNumber)
{
    const std::pair<const char*, const char*> cases[] = {
        {"wait 1\nfly 3 4\n", "line 2"},       {"tap 1\n", "line 1"},         {"tap 1 2 3\n", "line 1"},
        {"wait -1\n", "line 1"},               {"drag 1 2 3 4\n", "line 1"},  {"key home\n", "line 1"},
        {"wait 1\n\nshot picture.jpg\n", "line 3"}, {"until\n", "line 1"},    {"tap x 2\n", "line 1"},
        {"background now\n", "line 1"},     {"lowmemory 1\n", "line 1"},
        // Numbers that are not finite, negative where a time is, or absurdly large.
        {"wait 1e39\n", "line 1"},            {"wait nan\n", "line 1"},     {"wait inf\n", "line 1"},
        {"wait 86401\n", "line 1"},           {"tap 1e7 0\n", "line 1"},    {"drag 0 0 1 1 -1\n", "line 1"},
        {"move 0 -2e6\n", "line 1"},
        // The finger of a down, move or up: one digit, and only there.
        {"down 1 2 10\n", "line 1"},         {"move 1 2 -1\n", "line 1"}, {"up 1 2 x\n", "line 1"},
        {"down 1 2 1 1\n", "line 1"},        {"tap 1 2 1\n", "line 1"},
    };
    for (auto [text, where] : cases) {
        Script s;
        std::string error;
        EXPECT_FALSE(s.parse(text, error)) << text;
        // Only the line number is looked for, so the rest of the message may be reworded freely.
        EXPECT_NE(error.find(where), std::string::npos) << text << " -> " << error;
    }
}

TEST(ScriptTest, DownMoveAndUpTakeAFingerNumberFirstFingerByDefault)
{
    Script s;
    std::string error;
    ASSERT_TRUE(s.parse("down 1 2\ndown 3 4 1\nmove 5 6 1\nup 7 8 9\nup 1 2 0\n", error)) << error;
    const auto& c = s.commands();
    ASSERT_EQ(c.size(), 5u);
    // The first line gives no finger and the last gives 0 outright; both must come out as 0. The 9
    // is the largest single digit.
    const int fingers[] = {0, 1, 1, 9, 0};
    for (size_t i = 0; i < c.size(); ++i) EXPECT_EQ(c[i].finger, fingers[i]) << "line " << i + 1;
    EXPECT_EQ(c[1].x1, 3);
    EXPECT_EQ(c[3].kind, K::Up);
}

TEST(ScriptTest, TheLargestTimeAndCoordinatesStillParse)
{
    Script s;
    std::string error;
    // The limits themselves are allowed: 86400 seconds parses where 86401 is refused, a coordinate
    // may be a million either way, and a drag may take no time at all.
    EXPECT_TRUE(s.parse("wait 86400\ntap -1e6 1e6\ndrag 0 0 10 10 0\n", error)) << error;
}

TEST(OptionsTest, ParsesFlagsAndRejectsBadOnes)
{
    const char* good[] = {"salon", "--size", "1200x1600", "--headless", "--seconds", "0", "--screenshot", "f.png",
                          "--data-dir", "/tmp/d", "--trace", "t.jsonl", "--script", "s.txt"};
    Options o;
    std::string error;
    // parse takes a char** as main receives it, hence the cast. The strings are literals, so parse
    // must never write to them.
    ASSERT_TRUE(o.parse(int(std::size(good)), const_cast<char**>(good), error)) << error;
    EXPECT_EQ(o.width, 1200);
    EXPECT_EQ(o.height, 1600);
    EXPECT_TRUE(o.headless);
    // The value is optional so that a given 0 can be told from no --seconds at all.
    ASSERT_TRUE(o.seconds.has_value());
    EXPECT_EQ(*o.seconds, 0.0);
    EXPECT_EQ(o.trace, "t.jsonl");
    EXPECT_TRUE(o.sizeGiven);
    EXPECT_FALSE(o.version);

    // Without --size a window may open at the size it was left at.
    const char* plain[] = {"salon", "--version"};
    Options p;
    ASSERT_TRUE(p.parse(int(std::size(plain)), const_cast<char**>(plain), error)) << error;
    EXPECT_FALSE(p.sizeGiven);
    EXPECT_TRUE(p.version);

    // These cover malformed or zero sizes, negative, huge or non-numeric times, a flag without its
    // value, an unknown flag and a URL of another scheme.
    const std::vector<std::vector<const char*>> bad = {
        {"salon", "--size", "12x"}, {"salon", "--size", "0x100"}, {"salon", "--seconds", "-2"},
        {"salon", "--seconds"},     {"salon", "--frobnicate"},   {"salon", "--seconds", "1e39"},
        {"salon", "--seconds", "nan"}, {"salon", "--promo-url", "ftp://x"},
    };
    for (auto args : bad) {
        Options b;
        // The lists have no closing null pointer, unlike main's argv, so parse must stop at the
        // count. For the lone "--seconds" that count is 2, and reading args[2] would run past the
        // end.
        EXPECT_FALSE(b.parse(int(args.size()), const_cast<char**>(args.data()), error)) << args[1];
    }
}

} // namespace
