// A run that asked for a window and found none (a display that cannot be
// reached) goes on headless and behaves as one: its photos stay with its
// data, out of the player's album, no audio device is opened, and the trace
// has every kind of toolkit call, each with its answer.
#include "scenes/DressUpFixture.h"
#include "support/SalonProcess.h"
#include <filesystem>
#include "engine/base/Director.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

class WindowlessRunTest : public dressuptest::DressUpFixture {
protected:
    // The dress-up's red carpet, its photo and the save: the replay for the executable.
    std::string photoReplay()
    {
        vaqUIButton* save = saveButtonOfARedCarpetPhoto();
        if (!save) return "";
        const Size w = Director::getInstance()->getWinSize();
        tapAt(save->convertToWorldSpace(save->getAnchorPointInPoints()), save);
        wait(0.5);
        return wayFromLoading(1, w, Vec2(0.75f, 0.37f), "DressUpScene") + script;
    }

    static std::vector<std::string> filesUnder(const std::string& dir)
    {
        std::vector<std::string> out;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_regular_file()) out.push_back(it->path().string());
        return out;
    }
};

TEST_F(WindowlessRunTest, AWindowThatCannotOpenKeepsPhotoAndSoundToTheRunAndTracesEveryKindOfToolkitCall)
{
    const std::string replay = photoReplay();
    ASSERT_FALSE(replay.empty());
    quit();

    testsupport::SalonProcess salon;
    const std::string home = salon.path("home"); // the player's album would be in here
    fs::create_directories(home);
    // An X display nobody serves, no other display, and nothing chosen for the run.
    const std::string env = "-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER -u SALON_PICTURES_DIR "
                            "-u XDG_PICTURES_DIR DISPLAY=:59999 HOME=" + home + " XDG_CONFIG_HOME=" + home + "/.config";
    // Bounded: a run that took itself for windowed would go on after its script.
    auto r = salon.runWith(env, "--size 432x768 --seconds 30 --script " + salon.script("photo.txt", replay) +
                                    " --trace " + salon.path("t.jsonl"));
    ASSERT_EQ(r.code, 0) << r.output;
    const std::string log = fileText(salon.dataDir() + "/salon.log");
    EXPECT_NE(log.find("running headless"), std::string::npos) << log;

    // The photo went to the run's own album, none to the player's.
    std::vector<std::string> album = filesUnder(salon.dataDir() + "/Pictures/Salon");
    ASSERT_EQ(album.size(), 1u) << log;
    EXPECT_EQ(fs::path(album[0]).extension(), ".png");
    EXPECT_EQ(filesUnder(home), std::vector<std::string>{});

    // No audio device: not a sound card, not SDL's dummy one.
    EXPECT_NE(log.find("no audio device in a headless run"), std::string::npos) << log;
    EXPECT_EQ(r.output.find("ALSA"), std::string::npos) << r.output;

    // Each kind of toolkit call: a call, a query with its answer, and the photo copy with how it went and where.
    auto has = [&](const std::string& a, const std::string& b) {
        for (const auto& line : salon.traceLines(salon.path("t.jsonl"), "toolkit"))
            if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("\"method\":\"doEventByName\"", "save"));
    EXPECT_TRUE(has("\"method\":\"doShowFullAd\"", "\"args\":\"[true]\""));
    EXPECT_TRUE(has("\"method\":\"GetInstallApps\"", "\"result\":\"\""));
    EXPECT_TRUE(has("\"method\":\"copyToPhoto\"", "\"result\":true,\"path\":\"" + album[0] + "\""));
    const std::string events = fileText(salon.dataDir() + "/toolkit-events.jsonl");
    EXPECT_NE(events.find("\"method\":\"copyToPhoto\""), std::string::npos) << events;
    EXPECT_NE(events.find("\"result\":true,\"path\":\"" + album[0] + "\"}"), std::string::npos) << events;
}

} // namespace
