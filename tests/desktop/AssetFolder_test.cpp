// Where the game looks for its assets: beside the executable in the build
// tree, in <prefix>/share/games/<package>/ when installed in <prefix>/games/.
#include "desktop/AssetFolder.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test lays out a small tree in a fresh temporary folder, with usr/games as the executable's
// folder, and compares the exact string that AssetFolder::find returns. The tests add only the
// asset folders they need, and TearDown deletes the whole tree.
class AssetFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/assetfolder-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        fs::create_directories(root / "usr/games");
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
    // Relative to the executable's folder: from usr/games/ it leads to
    // usr/share/games/princess-salon/. The expected string has no ".." left in it and ends in a
    // slash.
    const std::string installed = "../share/games/princess-salon";
};

TEST_F(AssetFolderTest, TheInstalledLayoutIsFoundFromTheExecutablesFolder)
{
    fs::create_directories(root / "usr/share/games/princess-salon");
    EXPECT_EQ(AssetFolder::find((root / "usr/games/").string(), installed),
              (root / "usr/share/games/princess-salon/").string());
}

TEST_F(AssetFolderTest, AssetsBesideTheExecutableComeFirst)
{
    fs::create_directories(root / "usr/share/games/princess-salon");
    fs::create_directories(root / "usr/games/assets");
    EXPECT_EQ(AssetFolder::find((root / "usr/games/").string(), installed), (root / "usr/games/assets/").string());
}

TEST_F(AssetFolderTest, WithNeitherTheFolderBesideIsNamed)
{
    // The folder is given without its trailing slash here, yet the answer still has one on either
    // side of assets.
    EXPECT_EQ(AssetFolder::find((root / "usr/games").string(), installed), (root / "usr/games/assets/").string());
}

} // namespace
