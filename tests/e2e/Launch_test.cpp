// The real executable, headless: the first frame, scripts and flags.
#include "engine/render/Image.h"
#include "support/SalonProcess.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testsupport::SalonProcess;
using testsupport::SalonRun;

// False covers three cases alike: a file that can't be opened or is empty gives no bytes, and
// bytes the decoder rejects fail in initWithData.
bool loadPng(const std::string& path, eng::Image& img)
{
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
    return !bytes.empty() && img.initWithData(bytes.data(), bytes.size());
}

TEST(LaunchTest, FirstFrameShowsTheLogoCentredOnWhiteToTheEdges)
{
    SalonProcess salon;
    SalonRun r = salon.run("--size 1200x1600 --seconds 0 --screenshot " + salon.path("f.png"));
    ASSERT_EQ(r.code, 0) << r.output;
    eng::Image img;
    ASSERT_TRUE(loadPng(salon.path("f.png"), img));
    // The two size checks must be fatal: px below assumes rows of 1200 pixels and does no bounds
    // check, so a smaller picture would be read past its end.
    ASSERT_EQ(img.getWidth(), 1200);
    ASSERT_EQ(img.getHeight(), 1600);
    // Four bytes per pixel, rows one after another: (600, 2) is pixel 2 * 1200 + 600 = 3000, so
    // byte 12000.
    auto px = [&](int x, int y) { return &img.getData()[(size_t(y) * 1200 + size_t(x)) * 4]; };
    // The four corners, then a point two pixels in from the top edge and one two pixels in from
    // the left edge, each halfway along.
    for (auto [x, y] : {std::pair{0, 0}, {1199, 0}, {0, 1599}, {1199, 1599}, {600, 2}, {2, 800}}) {
        const uint8_t* p = px(x, y);
        EXPECT_TRUE(p[0] == 255 && p[1] == 255 && p[2] == 255) << "not white at " << x << "," << y;
    }
    // The logo: ink around the centre, balanced about it.
    long sumX = 0, sumY = 0, count = 0;
    // Every fourth pixel each way is enough for an average: 300 × 400 samples instead of 1200 ×
    // 1600.
    for (int y = 0; y < 1600; y += 4)
        for (int x = 0; x < 1200; x += 4) {
            const uint8_t* p = px(x, y);
            // One channel under 240 makes a sample ink, so pale yellow (255, 255, 200) counts
            // while a near-white (250, 245, 240) does not.
            if (p[0] < 240 || p[1] < 240 || p[2] < 240) {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    // Also keeps the divisions below from dividing by zero on a blank frame.
    ASSERT_GT(count, 100);
    // The mean position of the ink must lie within 570 to 630 across; down, the tolerance is twice
    // as wide, 740 to 860.
    EXPECT_NEAR(double(sumX) / double(count), 600.0, 30.0);
    EXPECT_NEAR(double(sumY) / double(count), 800.0, 60.0);
}

TEST(LaunchTest, ScriptDrivesTheRunAndWritesShotsAndTrace)
{
    SalonProcess salon;
    std::string s = salon.script("s.txt", "until LoadingScene\nwait 0.5\ntap 360 640\nkey back\nshot " + salon.path("a.png") + "\n");
    SalonRun r = salon.run("--script " + s + " --trace " + salon.path("t.jsonl"));
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(fs::exists(salon.path("a.png")));
    auto scenes = salon.traceLines(salon.path("t.jsonl"), "scene");
    // Fatal, because scenes[0] on an empty vector is undefined.
    ASSERT_FALSE(scenes.empty());
    EXPECT_NE(scenes[0].find("\"class\":\"LoadingScene\""), std::string::npos) << scenes[0];
}

TEST(LaunchTest, BadScriptLineStopsBeforeStarting)
{
    SalonProcess salon;
    std::string s = salon.script("bad.txt", "wait 1\ntap 1 2\njump 3\n");
    SalonRun r = salon.run("--script " + s + " --screenshot " + salon.path("never.png"));
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.output.find("line 3"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(salon.path("never.png")));
}

TEST(LaunchTest, UntilASceneThatNeverComesFails)
{
    SalonProcess salon;
    // No --seconds is passed here, so the wait has to be given up by the executable itself.
    SalonRun r = salon.run("--script " + salon.script("u.txt", "until NoSuchScene\n"));
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.output.find("NoSuchScene"), std::string::npos) << r.output;
}

TEST(LaunchTest, GalleryShowsAtlasFramesInsteadOfTheGame)
{
    SalonProcess salon;
    SalonRun r = salon.run("--gallery 0 --seconds 0 --screenshot " + salon.path("g.png") + " --trace " + salon.path("t.jsonl"));
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(fs::exists(salon.path("g.png")));
    auto scenes = salon.traceLines(salon.path("t.jsonl"), "scene");
    // Exactly one scene in the trace: the gallery came up directly, with no loading scene before
    // it.
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_NE(scenes[0].find("GalleryScene"), std::string::npos);
}

TEST(LaunchTest, BadFlagIsRefusedWithUsage)
{
    SalonProcess salon;
    SalonRun r = salon.run("--size 5by7");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.output.find("--size"), std::string::npos);
}

// The version the build gives the project (and the package carries), read from the top CMakeLists.txt.
std::string projectVersion()
{
    std::ifstream f(std::string(SALON_SOURCE_DIR) + "/CMakeLists.txt");
    const std::string text((std::istreambuf_iterator<char>(f)), {});
    const std::string tag = "project(salon VERSION ";
    const size_t at = text.find(tag);
    if (at == std::string::npos) return "";
    // The version ends at the first space or closing bracket: "project(salon VERSION 1.2.3
    // LANGUAGES CXX)" gives "1.2.3". With neither after it, the count is huge and substr stops at
    // the end of the text.
    return text.substr(at + tag.size(), text.find_first_of(" )", at + tag.size()) - (at + tag.size()));
}

// --version and --help print and end at once: no game starts (--seconds 0
// would otherwise let one draw its first frame).
TEST(LaunchTest, VersionAndHelpPrintAndStartNoGame)
{
    SalonProcess salon;
    const std::string version = projectVersion();
    ASSERT_FALSE(version.empty());
    SalonRun v = salon.run("--version --seconds 0");
    EXPECT_EQ(v.code, 0);
    // Compared whole, so a single extra line of log output fails too.
    EXPECT_EQ(v.output, "Princess Beauty Salon " + version + "\n");

    SalonRun h = salon.run("--help --seconds 0");
    EXPECT_EQ(h.code, 0);
    // Searching backwards from position 0 can match only there, so this asks that the output begin
    // with the usage line.
    EXPECT_EQ(h.output.rfind("usage: salon", 0), 0u) << h.output;
    for (const char* flag : {"--size", "--headless", "--data-dir", "--version", "--help"})
        EXPECT_NE(h.output.find(flag), std::string::npos) << flag;
    EXPECT_EQ(h.output.find("salon: starting"), std::string::npos) << "no game started:\n" << h.output;
}

} // namespace
