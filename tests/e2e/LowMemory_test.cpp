// The system's low-memory signal reaching the real executable: in a window it
// comes as SDL's own event (on a virtual X screen), headless as the
// platform's call. At the selection every activity's sheet is loaded; the
// signal lets go of those not on screen, the trace says how many bytes, and
// the spa, whose sheet went, still opens afterwards.
#include "support/SalonProcess.h"
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

using testsupport::SalonProcess;

// "released":N of a trace line, or -1.
long long releasedBytes(const std::string& line)
{
    const std::string key = "\"released\":";
    const auto at = line.find(key);
    return at == std::string::npos ? -1 : std::atoll(line.c_str() + at + key.size());
}

TEST(LowMemoryTest, TheSignalReleasesTheSheetsOffScreenAndTheSpaStillOpens)
{
    // Design area 720 × 1280: after the entrance walk, start at (360, 230), the spa's button on the home menu at (360, 896).
    const std::string play = "until ChooseScene\nwait 3\nlowmemory\nwait 0.5\n"
                             "tap 360 230\nuntil HomeScene\nwait 1\ntap 360 896\nuntil SPAScene\nwait 1\n";
    // A window runs on the real clock and goes on after its script: the script
    // then writes a picture, and SIGTERM ends the run normally once it is there.
    const std::string done = "shot ";
    for (const bool window : {false, true}) {
        SCOPED_TRACE(window ? "in a window" : "headless");
        if (window && std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "xvfb-run (package xvfb) is needed for the window's run";
        }
        SalonProcess salon(window ? "window" : "headless");
        const std::string shot = salon.path("spa.png"), trace = salon.path("t.jsonl");
        const std::string script = salon.script("play.txt", window ? play + done + shot + "\nwait 600\n" : play);
        const std::string args = "--script '" + script + "' --trace '" + trace + "'";
        if (window) {
            const std::string run = salon.script(
                "window.sh", "env -u SALON_PICTURES_DIR SDL_AUDIODRIVER=dummy '" + std::string(SALON_BINARY_DIR) +
                                 "/salon' --size 432x768 --data-dir '" + salon.dataDir() + "' " + args + " &\n"
                                 "pid=$!\n"
                                 "i=0\n"
                                 "while [ ! -s '" + shot + "' ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done\n"
                                 "kill -TERM $pid\n"
                                 "wait $pid\n");
            const std::string cmd = "timeout -s KILL 120 xvfb-run -a -s '-screen 0 432x768x24' sh '" + run + "' > '" +
                                    salon.path("out.txt") + "' 2>&1";
            ASSERT_EQ(std::system(cmd.c_str()), 0) << std::ifstream(salon.path("out.txt")).rdbuf();
        } else {
            auto r = salon.run(args);
            ASSERT_EQ(r.code, 0) << r.output;
        }
        int signals = 0;
        for (const auto& line : salon.traceLines(trace, "textures")) {
            if (line.find("\"lowMemory\":true") == std::string::npos) continue;
            ++signals;
            EXPECT_GT(releasedBytes(line), 0) << line;
        }
        EXPECT_EQ(signals, 1) << "one signal, one release";
        bool spa = false;
        for (const auto& line : salon.traceLines(trace, "scene")) spa = spa || line.find("\"SPAScene\"") != std::string::npos;
        EXPECT_TRUE(spa) << "the spa did not open after the release";
    }
}

} // namespace
