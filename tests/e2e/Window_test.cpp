// The executable in a window on a virtual X screen the size of the window: once
// the selection stands still its frames are neither drawn nor swapped, and the
// screen itself (the X server's own framebuffer file, not read from GL) still
// shows the frame last drawn. Full screen, a resized window and the size
// remembered for the next start are played under a window manager.
// Skipped when xvfb-run (or, for full screen, xdotool or openbox) is missing.
#include "engine/render/Image.h"
#include "support/SalonProcess.h"
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::SalonProcess;

struct Screen {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // rows top to bottom
};

uint32_t be32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | uint32_t(b[at + 3]);
}

// A 24-bit TrueColor X window dump (32 bits a pixel); false for anything else.
bool readXwd(const std::string& path, Screen& out)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 100) return false;
    const uint32_t headerSize = be32(b, 0), width = be32(b, 16), height = be32(b, 20), byteOrder = be32(b, 28),
                   bitsPerPixel = be32(b, 44), bytesPerLine = be32(b, 48), redMask = be32(b, 56),
                   ncolors = be32(b, 76);
    if (bitsPerPixel != 32 || redMask != 0xFF0000) return false;
    const size_t pixels = size_t(headerSize) + size_t(ncolors) * 12;
    if (b.size() < pixels + size_t(bytesPerLine) * height) return false;
    out.width = int(width);
    out.height = int(height);
    out.rgb.resize(size_t(width) * height * 3);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = &b[pixels + size_t(y) * bytesPerLine + size_t(x) * 4];
            uint32_t v = byteOrder == 0 ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16
                                        : uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16;
            uint8_t* o = &out.rgb[(size_t(y) * width + x) * 3];
            o[0] = uint8_t(v >> 16);
            o[1] = uint8_t(v >> 8);
            o[2] = uint8_t(v);
        }
    return true;
}

TEST(WindowTest, TheScreenOfAStillSelectionKeepsShowingTheFrameLastDrawn)
{
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run (package xvfb) is needed";
    SalonProcess salon;
    const std::string shot = salon.path("drawn.png"), dump = salon.path("screen.xwd"), trace = salon.path("t.jsonl");
    const std::string script = salon.script("still.txt", "until ChooseScene\nwait 3\nshot " + shot + "\nwait 600\n");
    // The window runs on its own real clock: once the frame is written, a second and a half of
    // still frames pass before the screen is copied; then SIGTERM ends the run normally.
    const std::string run = salon.script(
        "window.sh", "env -u SALON_PICTURES_DIR SDL_AUDIODRIVER=dummy '" + std::string(SALON_BINARY_DIR) +
                         "/salon' --size 432x768 --data-dir '" + salon.dataDir() + "' --script '" + script +
                         "' --trace '" + trace + "' &\n"
                         "pid=$!\n"
                         "i=0\n"
                         "while [ ! -s '" + shot + "' ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done\n"
                         "sleep 1.5\n"
                         "cp '" + salon.path("Xvfb_screen0") + "' '" + dump + "'\n"
                         "kill -TERM $pid\n"
                         "wait $pid\n");
    // -fbdir: the server keeps its screen in a file there, as an X window dump.
    const std::string cmd = "timeout -s KILL 300 xvfb-run -a -s '-screen 0 432x768x24 -fbdir " + salon.path("") +
                            "' sh '" + run + "' > '" + salon.path("out.txt") + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << std::ifstream(salon.path("out.txt")).rdbuf();

    eng::Image drawn;
    ASSERT_TRUE(drawn.initWithImageFile(shot));
    Screen screen;
    ASSERT_TRUE(readXwd(dump, screen)) << "not a 24-bit X dump";
    ASSERT_EQ(screen.width, drawn.getWidth());
    ASSERT_EQ(screen.height, drawn.getHeight());
    int differing = 0;
    const auto& px = drawn.getData();
    for (size_t i = 0, n = size_t(screen.width) * screen.height; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(px[i * 4 + c]) - int(screen.rgb[i * 3 + c])) > 2) {
                ++differing;
                break;
            }
    EXPECT_EQ(differing, 0) << "pixels of the screen that are not the frame last drawn";
}

// Pixels of the `w` x `h` window at (x, y) on the screen that differ from the
// picture by more than a resampling would, in thousandths of the window.
int differingPerMille(const Screen& screen, int x, int y, const eng::Image& picture)
{
    const int w = picture.getWidth(), h = picture.getHeight();
    const auto& px = picture.getData();
    int differing = 0;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            const uint8_t* s = &screen.rgb[(size_t(y + row) * screen.width + size_t(x + col)) * 3];
            const uint8_t* p = &px[(size_t(row) * w + col) * 4];
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(p[c]) - int(s[c])) > 40) {
                    ++differing;
                    break;
                }
        }
    return int(int64_t(differing) * 1000 / (int64_t(w) * h));
}

std::string readText(const std::string& path)
{
    std::stringstream ss;
    ss << std::ifstream(path).rdbuf();
    return ss.str();
}

TEST(WindowTest, FullScreenAndAResizedWindowShowTheWholeGameAndTheSizeIsRemembered)
{
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1 && "
                    "command -v openbox >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run, xdotool and openbox (tools/setup.sh) are needed";
    SalonProcess salon;
    const std::string ready = salon.path("ready.png");
    // The selection stands still once the princesses have walked in.
    const std::string still = "until ChooseScene\nwait 3\n";
    const std::string script = salon.script("still.txt", still + "shot " + ready + "\nwait 600\n");
    const std::string cmd = "timeout -s KILL 120 xvfb-run -a -s '-screen 0 540x960x24 -fbdir " + salon.path("") +
                            "' sh '" + std::string(SALON_SOURCE_DIR) + "/tests/e2e/window-full-screen.sh' '" +
                            std::string(SALON_BINARY_DIR) + "/salon' '" + salon.dataDir() + "' '" + script + "' '" +
                            ready + "' '" + salon.path("") + "' '" + salon.path("") + "' > '" + salon.path("out.txt") +
                            "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << std::ifstream(salon.path("out.txt")).rdbuf();

    // The screen is 540 x 960; the window opens at the launch's 432 x 768.
    // Left in full screen, it opens in full screen, and out of it at the size it had.
    EXPECT_EQ(readText(salon.path("sizes.txt")), "opened 432 768\n"
                                                 "full 540 960\n"
                                                 "back 432 768\n"
                                                 "resized 360 640\n"
                                                 "left 540 960\n"
                                                 "reopened 540 960\n"
                                                 "out of full screen 360 640\n");
    const std::string settings = readText(salon.dataDir() + "/UserDefault.xml");
    EXPECT_NE(settings.find(R"(key="window_width" type="integer" value="360")"), std::string::npos) << settings;
    EXPECT_NE(settings.find(R"(key="window_height" type="integer" value="640")"), std::string::npos) << settings;
    EXPECT_NE(settings.find(R"(key="window_full_screen" type="bool" value="false")"), std::string::npos) << settings;

    // Each time the window shows what a game started at its size shows.
    struct Look {
        const char* name;
        int width, height;
    };
    for (const Look look : {Look{"full", 540, 960}, Look{"resized", 360, 640}}) {
        SalonProcess headless(look.name);
        const std::string reference = headless.path("reference.png");
        auto r = headless.run("--seed 7 --size " + std::to_string(look.width) + "x" + std::to_string(look.height) +
                              " --script " + headless.script("still.txt", still) + " --screenshot " + reference);
        ASSERT_EQ(r.code, 0) << r.output;
        eng::Image picture;
        ASSERT_TRUE(picture.initWithImageFile(reference));
        Screen screen;
        ASSERT_TRUE(readXwd(salon.path(std::string(look.name) + ".xwd"), screen)) << look.name;
        int x = -1, y = -1;
        std::istringstream(readText(salon.path(std::string(look.name) + ".at")).substr(3)) >> x >> y;
        ASSERT_TRUE(x >= 0 && y >= 0 && x + look.width <= screen.width && y + look.height <= screen.height)
            << look.name << " window at " << x << "," << y;
        EXPECT_LE(differingPerMille(screen, x, y, picture), 20) << look.name << ": per mille of the window not the game";
    }
}

} // namespace

namespace {

// A window made another shape while the selection shows: the next scene, the
// home menu, fills it laid out for that shape, as a game started at that size
// lays it out (no band of the old shape's letterbox).
TEST(WindowTest, AWindowResizedToAnotherShapeIsFilledByTheNextScene)
{
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1 && "
                    "command -v openbox >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run, xdotool and openbox (tools/setup.sh) are needed";
    const int width = 600, height = 800; // 3:4, where the window opens at 9:16
    SalonProcess salon;
    const std::string ready = salon.path("ready.png");
    // Start is tapped well after the resize has come in; the home menu then stands still.
    const std::string toHome = "until ChooseScene\nwait 4\ntap 360 230\nuntil HomeScene\nwait 3\n";
    const std::string script = salon.script("home.txt", toHome + "shot " + ready + "\nwait 600\n");
    const std::string cmd = "timeout -s KILL 120 xvfb-run -a -s '-screen 0 800x900x24 -fbdir " + salon.path("") +
                            "' sh '" + std::string(SALON_SOURCE_DIR) + "/tests/e2e/window-resize.sh' '" +
                            std::string(SALON_BINARY_DIR) + "/salon' '" + salon.dataDir() + "' '" + script + "' '" +
                            ready + "' '" + salon.path("") + "' '" + salon.path("") + "' " + std::to_string(width) +
                            " " + std::to_string(height) + " > '" + salon.path("out.txt") + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << std::ifstream(salon.path("out.txt")).rdbuf();
    ASSERT_EQ(readText(salon.path("resized.size")), "size 600 800\n");

    SalonProcess headless("reference");
    const std::string reference = headless.path("reference.png");
    auto r = headless.run("--seed 7 --size " + std::to_string(width) + "x" + std::to_string(height) + " --script " +
                          headless.script("home.txt", toHome) + " --screenshot " + reference);
    ASSERT_EQ(r.code, 0) << r.output;
    eng::Image picture;
    ASSERT_TRUE(picture.initWithImageFile(reference));
    Screen screen;
    ASSERT_TRUE(readXwd(salon.path("resized.xwd"), screen));
    int x = -1, y = -1;
    std::istringstream(readText(salon.path("resized.at")).substr(3)) >> x >> y;
    ASSERT_TRUE(x >= 0 && y >= 0 && x + width <= screen.width && y + height <= screen.height)
        << "window at " << x << "," << y;
    EXPECT_LE(differingPerMille(screen, x, y, picture), 20) << "per mille of the window not the game laid out for 3:4";
}

} // namespace
