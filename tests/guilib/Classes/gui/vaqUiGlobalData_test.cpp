// The widget library's settings: the packaged font or the system CJK font,
// the window size at creation, and the "enableMusic" switch setting both
// engine volumes (stored back as read).
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "gui/vaqUiGlobalData.h"
#include "engine/base/UserDefault.h"
#include "engine/base/FileUtils.h"
#include "support/HeadlessTest.h"
#include <filesystem>

using namespace eng;

namespace {

// Each test creates the settings object afresh and checks what its creation reads, writes and
// passes on to the audio engine. A recording backend stands in for real sound, so the volumes can
// be read back. The settings are made once and then kept, so a test that needs another creation
// has to reset them first.
class vaqUiGlobalDataTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        SimpleAudioEngine::end();
        auto backend = std::make_unique<RecordingAudioBackend>();
        // Taken before the move, which leaves backend empty; the engine owns the object from then
        // on.
        rec = backend.get();
        SimpleAudioEngine::getInstance()->setBackend(std::move(backend));
    }
    void TearDown() override
    {
        SimpleAudioEngine::end();
        HeadlessTest::TearDown();
    }
    RecordingAudioBackend* rec = nullptr;
};

TEST_F(vaqUiGlobalDataTest, CreationAppliesTheStoredVolumeSwitch)
{
    struct Case {
        int stored; // -1 absent
        float volume;
    } cases[] = {{-1, 1.0f}, {1, 1.0f}, {0, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        vaqUiGlobalData::resetForTest();
        // The instance goes before its file, so the next getInstance starts without values held in
        // memory from the case before.
        UserDefault::destroyInstance();
        std::filesystem::remove(tempDir() + "UserDefault.xml");
        if (c.stored >= 0) UserDefault::getInstance()->setBoolForKey("enableMusic", c.stored == 1);
        // 0.5 matches no expected volume, so a 0 or 1 read below must have been set by the
        // creation.
        SimpleAudioEngine::getInstance()->setBackgroundMusicVolume(0.5f);
        SimpleAudioEngine::getInstance()->setEffectsVolume(0.5f);
        vaqUiGlobalData::getInstance();
        EXPECT_FLOAT_EQ(rec->musicVolume(), c.volume);
        EXPECT_FLOAT_EQ(rec->effectsVolume(), c.volume);
        // In the absent case creation itself has to write the key: the read below defaults to
        // false, yet true is expected.
        ASSERT_TRUE(UserDefault::getInstance()->hasKey("enableMusic"));
        EXPECT_EQ(UserDefault::getInstance()->getBoolForKey("enableMusic", false), c.stored != 0);
    }
}

TEST_F(vaqUiGlobalDataTest, DefaultsAndTheWindowSizeAtCreation)
{
    setFrame(1080, 1920, 720, 1560);
    vaqUiGlobalData* g = vaqUiGlobalData::getInstance();
    EXPECT_EQ(g->fontName, "fonts/jianti.ttf");
    EXPECT_FLOAT_EQ(g->fontSize, 30);
    EXPECT_EQ(g->textColor, Color3B(0, 0, 0));
    EXPECT_EQ(g->effectExt, ".wav");
    EXPECT_FLOAT_EQ(g->globalScale, 1.0f);
    EXPECT_EQ(g->winSize, Size(720, 1560));
    setFrame(720, 1280);
    EXPECT_EQ(vaqUiGlobalData::getInstance()->winSize, Size(720, 1560)) << "recorded once";

    // A package without the font falls back to the system CJK font.
    vaqUiGlobalData::resetForTest();
    // An empty folder as resource root makes the packaged font impossible to find.
    std::filesystem::create_directories(tempDir() + "empty");
    FileUtils::getInstance().setResourceRoot(tempDir() + "empty/");
    EXPECT_EQ(vaqUiGlobalData::getInstance()->fontName, "DengXian");
}

} // namespace
