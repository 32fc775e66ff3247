// The real executable, headless: the first frame, scripts and flags.
#include "engine/render/Image.h"
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int code;
    std::string output;
};

RunResult runSalon(const std::string& args)
{
    std::string cmd = std::string(SALON_BINARY_DIR) + "/salon --headless " + args + " 2>&1";
    RunResult r{-1, ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("salon-e2e-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    std::string common() const { return "--data-dir " + path("data") + " "; }
    fs::path dir;
};

TEST_F(LaunchTest, FirstFrameShowsTheLogoCentredOnWhiteToTheEdges)
{
    RunResult r = runSalon(common() + "--size 1200x1600 --seconds 0 --screenshot " + path("f.png"));
    ASSERT_EQ(r.code, 0) << r.output;
    eng::Image img;
    std::ifstream f(path("f.png"), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
    ASSERT_TRUE(img.initWithData(bytes.data(), bytes.size()));
    ASSERT_EQ(img.getWidth(), 1200);
    ASSERT_EQ(img.getHeight(), 1600);
    auto px = [&](int x, int y) { return &img.getData()[(size_t(y) * 1200 + size_t(x)) * 4]; };
    for (auto [x, y] : {std::pair{0, 0}, {1199, 0}, {0, 1599}, {1199, 1599}, {600, 2}, {2, 800}}) {
        const uint8_t* p = px(x, y);
        EXPECT_TRUE(p[0] == 255 && p[1] == 255 && p[2] == 255) << "not white at " << x << "," << y;
    }
    // The logo: something not white around the centre, and its ink balanced about it.
    long sumX = 0, count = 0;
    for (int y = 0; y < 1600; y += 4)
        for (int x = 0; x < 1200; x += 4) {
            const uint8_t* p = px(x, y);
            if (p[0] < 240 || p[1] < 240 || p[2] < 240) {
                sumX += x;
                ++count;
            }
        }
    ASSERT_GT(count, 100);
    EXPECT_NEAR(double(sumX) / double(count), 600.0, 30.0);
}

TEST_F(LaunchTest, ScriptDrivesTheRunAndWritesShotsAndTrace)
{
    std::ofstream(path("s.txt")) << "until LoadingScene\nwait 0.5\ntap 360 640\nkey back\nshot " << path("a.png") << "\n";
    RunResult r = runSalon(common() + "--script " + path("s.txt") + " --trace " + path("t.jsonl"));
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(fs::exists(path("a.png")));
    std::ifstream t(path("t.jsonl"));
    std::string first;
    std::getline(t, first);
    EXPECT_NE(first.find("\"event\":\"scene\""), std::string::npos) << first;
    EXPECT_NE(first.find("\"class\":\"LoadingScene\""), std::string::npos) << first;
}

TEST_F(LaunchTest, BadScriptLineStopsBeforeStarting)
{
    std::ofstream(path("bad.txt")) << "wait 1\ntap 1 2\njump 3\n";
    RunResult r = runSalon(common() + "--script " + path("bad.txt") + " --screenshot " + path("never.png"));
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.output.find("line 3"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(path("never.png")));
}

TEST_F(LaunchTest, UntilASceneThatNeverComesFails)
{
    std::ofstream(path("u.txt")) << "until NoSuchScene\n";
    RunResult r = runSalon(common() + "--script " + path("u.txt"));
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.output.find("NoSuchScene"), std::string::npos) << r.output;
}

TEST_F(LaunchTest, BadFlagIsRefusedWithUsage)
{
    RunResult r = runSalon("--size 5by7");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.output.find("--size"), std::string::npos);
}

} // namespace
