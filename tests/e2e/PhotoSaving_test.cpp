// The real executable saving a red-carpet photo where writes fail: its data
// directory or its album on a full disk, its files held under a size limit.
// Each run ends in one clear outcome: the red toast and no picture under a
// final name (none truncated, no temporary left), or a whole picture. And a
// start removes what a killed save left, and only that.
#include "scenes/DressUpFixture.h"
#include "support/SalonProcess.h"
#include "support/SmallDisk.h"
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stb/stb_image.h>
#include <sys/wait.h>
#include "engine/base/Director.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

struct Rgb {
    int r = -1, g = -1, b = -1;
};

// The colour of the pixel at (x, y) (from the top-left) of a PNG.
Rgb pixelOf(const std::string& png, int x, int y)
{
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
    Rgb c;
    if (px && x < w && y < h) {
        const unsigned char* p = px + (size_t(y) * size_t(w) + size_t(x)) * 3;
        c = {p[0], p[1], p[2]};
    }
    stbi_image_free(px);
    return c;
}

bool isRed(Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; }

// What a run left in `folder` (and its sub-folders): whole photos, and
// anything else a save could have left (pictures that do not decode,
// temporaries).
struct Left {
    std::vector<std::string> photos, broken, temporaries;
};
Left leftIn(const std::string& folder)
{
    Left left;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename();
        if (name.find(".tmp-") != std::string::npos || name.find(".part") != std::string::npos)
            left.temporaries.push_back(it->path());
        if (it->path().extension() != ".png") continue;
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(it->path().c_str(), &w, &h, &n, 4);
        (px && w == 720 && h == 1280 ? left.photos : left.broken).push_back(it->path());
        stbi_image_free(px);
    }
    return left;
}

class PhotoSavingTest : public dressuptest::DressUpFixture {
protected:
    // The executable's way to a red-carpet photo and its save button, the
    // tap, and a screenshot once the toast is down.
    std::string saveScript(const std::string& shotPath)
    {
        vaqUIButton* save = saveButtonOfARedCarpetPhoto();
        EXPECT_NE(save, nullptr);
        if (!save) return "";
        const Size w = Director::getInstance()->getWinSize();
        tapAt(save->convertToWorldSpace(save->getAnchorPointInPoints()));
        const std::string replay = wayFromLoading(1, w, Vec2(0.75f, 0.37f), "DressUpScene") + script;
        quit();
        return replay + "wait 1.2\nshot " + shotPath + "\n";
    }
    // The toast's place at the top of a screenshot, clear of its text.
    static Rgb toastOf(const std::string& shot) { return pixelOf(shot, 4, 4); }
    static std::string traceOf(const testsupport::SalonProcess& salon)
    {
        std::ifstream in(salon.path("t.jsonl"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(PhotoSavingTest, ADataDirectoryOnAFullDiskGivesTheRedToastAndNoPicture)
{
    testsupport::SalonProcess salon;
    fs::create_directories(salon.dataDir());
    testsupport::SmallDisk disk(salon.dataDir(), 64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const std::string shot = salon.path("toast.png");
    const std::string replay = saveScript(shot);
    ASSERT_FALSE(replay.empty());
    auto r = salon.run("--size 432x768 --trace " + salon.path("t.jsonl") + " --script " + salon.script("s.txt", replay));
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(isRed(toastOf(shot))) << "the red toast";
    const Left left = leftIn(salon.dataDir()); // the album (<data>/Pictures) too
    EXPECT_TRUE(left.photos.empty() && left.broken.empty()) << "no picture under a final name";
    EXPECT_TRUE(left.temporaries.empty()) << "no temporary left";
    const std::string trace = traceOf(salon);
    EXPECT_EQ(trace.find("copyToPhoto"), std::string::npos) << "nothing to copy";
    EXPECT_NE(trace.find("\"doEventByName\",\"args\":\"[\\\"save\\\"]\""), std::string::npos) << "the save is reported";
}

TEST_F(PhotoSavingTest, AnAlbumOnAFullDiskGivesTheRedToastAndKeepsTheWholePhoto)
{
    testsupport::SalonProcess salon;
    const std::string pictures = salon.path("pictures");
    fs::create_directories(pictures);
    testsupport::SmallDisk disk(pictures, 64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const std::string shot = salon.path("toast.png");
    const std::string replay = saveScript(shot);
    ASSERT_FALSE(replay.empty());
    auto r = salon.runWith("SALON_PICTURES_DIR=" + pictures, "--headless --size 432x768 --trace " + salon.path("t.jsonl") +
                                                                 " --script " + salon.script("s.txt", replay));
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(isRed(toastOf(shot))) << "the red toast";
    const Left album = leftIn(pictures);
    EXPECT_TRUE(album.photos.empty() && album.broken.empty() && album.temporaries.empty())
        << "nothing, whole or not, in the album";
    const Left data = leftIn(salon.dataDir());
    EXPECT_EQ(data.photos.size(), 1u) << "the photo stays whole in the data directory";
    EXPECT_TRUE(data.broken.empty() && data.temporaries.empty());
    EXPECT_NE(traceOf(salon).find("\"method\":\"copyToPhoto\",\"args\""), std::string::npos);
    EXPECT_EQ(traceOf(salon).find("\"result\":true,\"path\""), std::string::npos) << "no copy reported done";
}

TEST_F(PhotoSavingTest, FilesThatMayNotGrowGiveTheRedToastAndNoPicture)
{
    // For anyone, no mounting: the run's files may not grow past 96 KiB (its
    // log, settings and this small screenshot fit; a photo does not), and it
    // ignores SIGXFSZ, so a write past that fails with EFBIG, as on a full disk.
    testsupport::SalonProcess salon;
    const std::string shot = salon.path("toast.png");
    const std::string replay = saveScript(shot);
    ASSERT_FALSE(replay.empty());
    const std::string cmd = "trap '' XFSZ; ulimit -f 192; exec env -u SALON_PICTURES_DIR " +
                            std::string(SALON_BINARY_DIR) + "/salon --headless --data-dir '" + salon.dataDir() +
                            "' --size 90x160 --trace " + salon.path("t.jsonl") + " --script " +
                            salon.script("s.txt", replay) + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string output;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) output.append(buf, n);
    const int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_TRUE(isRed(toastOf(shot))) << "the red toast";
    const Left left = leftIn(salon.dataDir());
    EXPECT_TRUE(left.photos.empty() && left.broken.empty()) << "no picture under a final name";
    EXPECT_TRUE(left.temporaries.empty()) << "no temporary left";
    EXPECT_EQ(traceOf(salon).find("copyToPhoto"), std::string::npos) << "nothing to copy";
    EXPECT_NE(traceOf(salon).find("\"doEventByName\",\"args\":\"[\\\"save\\\"]\""), std::string::npos)
        << "the save is reported";
    std::ifstream log(salon.dataDir() + "/salon.log");
    const std::string said(std::istreambuf_iterator<char>(log), {});
    EXPECT_NE(said.find("File too large"), std::string::npos) << "the log says why:\n" << said;
}

TEST(PhotoTemporariesTest, AStartRemovesTheTemporariesKilledSavesLeftAndNothingElse)
{
    testsupport::SalonProcess salon;
    const std::string data = salon.dataDir() + "/", album = data + "Pictures/Salon/";
    fs::create_directories(album);
    const std::vector<std::string> stale = {data + "UserDefault.xml.tmp-Zx81Qw", data + "2027_1_2_3_4_5.png.tmp-Zx81Qw",
                                            data + "2027_1_2_3_4_5-2.png.part", album + ".2027_1_2_3_4_5.png.tmp-Zx81Qw",
                                            album + ".2027_1_2_3_4_5.png.part"};
    const std::vector<std::string> kept = {data + "2027_1_2_3_4_5.png", data + "notes.txt.tmp-Zx81Qw",
                                           data + "icon_7.png.part", album + "2027_1_2_3_4_5.png",
                                           album + "holiday.png", album + ".holiday.txt.part"};
    for (const auto& f : stale) std::ofstream(f) << "half";
    for (const auto& f : kept) std::ofstream(f) << "keep";
    auto r = salon.run("--seconds 0");
    ASSERT_EQ(r.code, 0) << r.output;
    for (const auto& f : stale) EXPECT_FALSE(fs::exists(f)) << f;
    for (const auto& f : kept) EXPECT_TRUE(fs::exists(f)) << f;
}

} // namespace
