#pragma once
// The real game played with one finger through the engine's touch dispatch,
// every touch and wait also written down as a script line: a game played
// in-process can be replayed by the real executable (build/salon --script),
// from the loading screen on, for its events and its screenshots.
#include "support/FingerReach.h"
#include "support/GameTest.h"
#include "support/SalonProcess.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <stb/stb_image.h>
#include <sstream>
#include <string>
#include "engine/base/UserDefault.h"

namespace testsupport {

class PlayerFixture : public GameTest {
protected:
    // Where a node's anchor is drawn, in screen points.
    static eng::Vec2 onScreen(const eng::Node* n) { return n->convertToWorldSpace(n->getAnchorPointInPoints()); }
    // A node's local origin in screen points.
    static eng::Vec2 corner(const eng::Node* n) { return n->convertToWorldSpace(eng::Vec2::ZERO); }

    // ---- the recorded input ----
    void rec(const char* format, double a = 0, double b = 0)
    {
        char line[128];
        std::snprintf(line, sizeof line, format, a, b);
        script += line;
        script += '\n';
    }
    // A touch no finger could make (outside the window, on a hidden or
    // covered node: support/FingerReach.h) fails the test and is not made.
    // `node`, when given, is what the finger means to touch. Finger 0 unless
    // told: a second finger is 1 (the script's "down X Y 1").
    void down(const eng::Vec2& p, int finger) { down(p, nullptr, finger); }
    void down(const eng::Vec2& p, const eng::Node* node = nullptr, int finger = 0)
    {
        if (!testsupport::expectTouchable(p, node, "go down here")) return;
        touchDown(p.x, p.y, finger);
        step();
        recFinger("down", p, finger);
    }
    void move(const eng::Vec2& p, int finger = 0)
    {
        if (!testsupport::expectInsideWindow(p, "move here")) return;
        touchMove(p.x, p.y, finger);
        step();
        recFinger("move", p, finger);
    }
    void up(const eng::Vec2& p, int finger = 0)
    {
        if (!testsupport::expectInsideWindow(p, "lift here")) return;
        touchUp(p.x, p.y, finger);
        step();
        recFinger("up", p, finger);
    }
    void recFinger(const char* command, const eng::Vec2& p, int finger)
    {
        char line[128];
        std::snprintf(line, sizeof line, finger ? "%s %.2f %.2f %d" : "%s %.2f %.2f", command, p.x, p.y, finger);
        script += line;
        script += '\n';
    }
    void wait(double seconds)
    {
        advance(seconds);
        rec("wait %.3f", seconds);
    }
    // A tap and the 0.05 s until the click fires.
    void tapAt(const eng::Vec2& p, const eng::Node* node = nullptr)
    {
        if (!testsupport::expectTouchable(p, node, "tap here")) return;
        tap(p.x, p.y);
        rec("tap %.2f %.2f", p.x, p.y);
        wait(0.06);
    }
    // A tap where `node`'s centre is drawn.
    void tapNode(const eng::Node* node)
    {
        if (!node) {
            ADD_FAILURE() << "nothing to tap";
            return;
        }
        tapAt(testsupport::drawnCentre(node), node);
    }
    // A screenshot of the replay (nothing here).
    void shot(const std::string& name)
    {
        if (!shotDir.empty()) script += "shot " + shotDir + "/" + name + ".png\n";
    }

    // The executable's way from the loading screen into an activity: the
    // turntable to `princess`, start, then the home tile at `tile` (fractions
    // of the window), until `sceneClass` runs. In design points of `design`.
    std::string wayFromLoading(int princess, const eng::Size& design, eng::Vec2 tile, const char* sceneClass) const
    {
        std::ostringstream s;
        s << "until ChooseScene\nwait 3\n";
        for (int k = 1; k < princess; ++k) s << "tap " << 0.12f * design.width << " " << 0.18f * design.height << "\nwait 0.7\n";
        s << "tap " << 0.5f * design.width << " " << 0.18f * design.height << "\nuntil HomeScene\nwait 0.5\n";
        if (!shotDir.empty()) s << "shot " << shotDir << "/0-home.png\n";
        s << "tap " << tile.x * design.width << " " << tile.y * design.height << "\nuntil " << sceneClass << "\nwait 0.02\n";
        return s.str();
    }

    // A frame of the executable, and the same design area drawn smaller in-process.
    struct Frame {
        int w, h;
        int testW, testH;
        std::string name() const { return std::to_string(w) + "x" + std::to_string(h); }
    };
    static constexpr Frame kPhone{432, 768, 360, 640}, kTall{1080, 2340, 360, 780}, kTablet{1200, 1600, 360, 480},
        kTallest{1080, 2520, 360, 840};

    static std::string fileText(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    // For a developer to look at: with SALON_SHOTS_DIR set, records a play for
    // each princess at each frame (`record` plays it in-process and returns
    // the replay) and replays it through the executable, which leaves its
    // screenshots in <dir>/<prefix>-<princess>-<frame>/. Skips otherwise.
    void screenshotsForEachPrincess(const std::string& prefix, std::initializer_list<Frame> frames,
                                    const std::function<std::string(int, const Frame&)>& record, const std::string& lastShot)
    {
        const char* dir = std::getenv("SALON_SHOTS_DIR");
        if (!dir || !*dir) GTEST_SKIP() << "set SALON_SHOTS_DIR to a folder to get the screenshots";
        for (const Frame& frame : frames) {
            for (int princess = 1; princess <= 3; ++princess) {
                const std::string out = std::string(dir) + "/" + prefix + "-" + std::to_string(princess) + "-" + frame.name();
                std::filesystem::create_directories(out);
                script.clear();
                shotDir = out;
                const std::string replay = record(princess, frame);
                // Each replay runs on a data directory of its own; so does the
                // next recording, or its day's fifth red carpet would bring
                // the rate prompt up over the photo.
                const std::string settings = eng::UserDefault::getInstance()->getFilePath();
                quit();
                eng::UserDefault::destroyInstance();
                std::filesystem::remove(settings);
                SalonProcess salon;
                auto r = salon.run("--size " + frame.name() + " --script " + salon.script("replay.txt", replay));
                EXPECT_EQ(r.code, 0) << r.output;
                expectAPicture(out + "/" + lastShot + ".png", frame);
            }
        }
    }

    // A screenshot of the frame's size that shows something: many colours, not a blank or single-colour frame.
    static void expectAPicture(const std::string& path, const Frame& frame)
    {
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 3);
        ASSERT_NE(px, nullptr) << path << " is missing or not a PNG";
        EXPECT_EQ(w, frame.w) << path;
        EXPECT_EQ(h, frame.h) << path;
        std::set<uint32_t> colours;
        for (size_t i = 0; i < size_t(w) * size_t(h) && colours.size() < 64; i += 997)
            colours.insert(uint32_t(px[3 * i]) << 16 | uint32_t(px[3 * i + 1]) << 8 | px[3 * i + 2]);
        stbi_image_free(px);
        EXPECT_GE(colours.size(), 64u) << path << " is almost one colour";
    }

    std::string script;  // what this player did, as script lines
    std::string shotDir; // where the replay's screenshots go; none when empty
};

} // namespace testsupport
