// The window's size and full-screen choice in the stored settings: what was
// stored opens again; a size that is missing, out of range or not a number
// gives the default size.
#include "desktop/WindowSettings.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using eng::UserDefault;

namespace {

// Every test works on a settings file of its own in a temporary folder. WindowSettings writes
// through the shared UserDefault instance, and a test that wants to know what reached the disk
// calls reload() before it loads. SetUp and TearDown both drop that instance, because it is global
// and would otherwise carry values from one test into the next.
class WindowSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/windowsettings-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = std::string(tmpl) + "/";
        eng::FileUtils::getInstance().setWritablePath(dir);
        // Dropped after the path is set, so that the next getInstance() starts from the new
        // folder.
        UserDefault::destroyInstance();
    }
    void TearDown() override
    {
        UserDefault::destroyInstance();
        eng::FileUtils::getInstance().setWritablePath("");
        std::filesystem::remove_all(dir);
    }
    // Forces the next read to come from the file and not from memory. Pointers obtained earlier
    // are dead after this call, so use only the one it returns.
    static UserDefault* reload()
    {
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }
    std::string dir;
};

TEST_F(WindowSettingsTest, TheSizeAndFullScreenLeftOpenAgain)
{
    WindowSettings{1080, 1920, true}.store(*UserDefault::getInstance());
    // The defaults passed here differ from the stored size, so falling back to them would show as
    // a failure.
    WindowSettings s = WindowSettings::load(*reload(), 432, 768);
    EXPECT_EQ(s.width, 1080);
    EXPECT_EQ(s.height, 1920);
    EXPECT_TRUE(s.fullScreen);
}

TEST_F(WindowSettingsTest, NothingStoredGivesTheDefaultWindow)
{
    WindowSettings s = WindowSettings::load(*UserDefault::getInstance(), 432, 768);
    EXPECT_EQ(s.width, 432);
    EXPECT_EQ(s.height, 768);
    EXPECT_FALSE(s.fullScreen);
}

TEST_F(WindowSettingsTest, ABadStoredSizeGivesTheDefaultSize)
{
    struct Case {
        const char* what;
        std::function<void(UserDefault&)> store;
    };
    // One bad half spoils the pair: with "height missing" the stored width of 1080 is fine by
    // itself, yet the load must give 432 × 768 and not mix 1080 with the default height.
    const Case cases[] = {
        {"zero width", [](UserDefault& u) { u.setIntegerForKey("window_width", 0); u.setIntegerForKey("window_height", 768); }},
        {"negative height", [](UserDefault& u) { u.setIntegerForKey("window_width", 432); u.setIntegerForKey("window_height", -5); }},
        {"too wide", [](UserDefault& u) { u.setIntegerForKey("window_width", 100000); u.setIntegerForKey("window_height", 768); }},
        {"too small", [](UserDefault& u) { u.setIntegerForKey("window_width", 15); u.setIntegerForKey("window_height", 15); }},
        {"height missing", [](UserDefault& u) { u.setIntegerForKey("window_width", 1080); }},
        {"not a number", [](UserDefault& u) { u.setStringForKey("window_width", "wide"); u.setIntegerForKey("window_height", 1920); }},
    };
    for (const auto& c : cases) {
        // The file goes first and the instance after it, so each case starts with no keys.
        // Otherwise "height missing" would still find the height of 15 left by "too small" and
        // would not test a missing key.
        std::filesystem::remove(dir + "UserDefault.xml");
        UserDefault* u = reload();
        c.store(*u);
        u->setBoolForKey("window_full_screen", true);
        // The second reload makes the bad values pass through the file, as they would between two
        // launches.
        WindowSettings s = WindowSettings::load(*reload(), 432, 768);
        EXPECT_EQ(s.width, 432) << c.what;
        EXPECT_EQ(s.height, 768) << c.what;
        EXPECT_TRUE(s.fullScreen) << c.what << ": the full-screen choice stands on its own";
    }
}

TEST_F(WindowSettingsTest, StoringTheSameWindowAgainWritesNothing)
{
    UserDefault* u = UserDefault::getInstance();
    WindowSettings{500, 900, false}.store(*u);
    // Both stores use the same instance with no reload between them, so its count covers the two
    // together and must stay at 1.
    int writes = u->getWriteCount();
    EXPECT_EQ(writes, 1) << "the three keys in one rewrite";
    WindowSettings{500, 900, false}.store(*u);
    EXPECT_EQ(u->getWriteCount(), writes);
}

} // namespace
