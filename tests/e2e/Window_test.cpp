// The executable in a window on a virtual X screen the size of the window: once
// the selection stands still its frames are neither drawn nor swapped, and the
// screen itself (the X server's own framebuffer file, not read from GL) still
// shows the frame last drawn. Skipped when xvfb-run is missing.
#include "engine/render/Image.h"
#include "support/SalonProcess.h"
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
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

} // namespace
