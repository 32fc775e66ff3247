// Leaving the game right after the save button: the picture is in the data
// directory, whole, when the process has gone (the run waits for work in
// flight before it ends, and each headless frame waits for it too).
#include "scenes/DressUpFixture.h"
#include "support/SalonProcess.h"
#include <filesystem>
#include <stb/stb_image.h>
#include "engine/base/Director.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

class ExitDuringSaveTest : public dressuptest::DressUpFixture {};

TEST_F(ExitDuringSaveTest, APhotoBeingWrittenAtExitIsNotLost)
{
    vaqUIButton* save = saveButtonOfARedCarpetPhoto();
    ASSERT_NE(save, nullptr);
    const Size w = Director::getInstance()->getWinSize();
    tapAt(save->convertToWorldSpace(save->getAnchorPointInPoints()), save); // then the script ends: the game goes
    const std::string replay = wayFromLoading(1, w, Vec2(0.75f, 0.37f), "DressUpScene") + script;
    quit();

    testsupport::SalonProcess salon;
    auto r = salon.run("--size 432x768 --script " + salon.script("exit.txt", replay));
    ASSERT_EQ(r.code, 0) << r.output;
    std::string photo;
    for (const auto& e : fs::directory_iterator(salon.dataDir()))
        if (e.path().extension() == ".png") photo = e.path().string();
    ASSERT_FALSE(photo.empty()) << "the photo was written before the process went";
    // Decoded to its last row: a header and half the picture would not do.
    int pw = 0, ph = 0, n = 0;
    unsigned char* px = stbi_load(photo.c_str(), &pw, &ph, &n, 4);
    ASSERT_NE(px, nullptr) << "a whole PNG: " << stbi_failure_reason();
    EXPECT_EQ(pw, 720);
    EXPECT_EQ(ph, 1280);
    // The red carpet, not an empty picture: the bottom row is drawn, opaque.
    const unsigned char* last = px + (size_t(ph - 1) * size_t(pw) + size_t(pw / 2)) * 4;
    EXPECT_EQ(last[3], 255);
    EXPECT_GT(int(last[0]) + last[1] + last[2], 0);
    stbi_image_free(px);
    for (const auto& e : fs::directory_iterator(salon.dataDir()))
        EXPECT_TRUE(e.path().extension() != ".part" && e.path().filename().string().find(".tmp-") == std::string::npos)
            << "nothing half-written left: " << e.path();
}

} // namespace
