// Headless runs open no audio device: the audio engine plays on a silent
// backend that answers like a device playing every file, and the trace of the
// requests is the same as over any other backend.
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/internal/SilentAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include <SDL.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using eng::SimpleAudioEngine;
using eng::Trace;

namespace {

// Each test works on process-wide state: the resource root, log quietness, trace capture and the
// engine singleton. SetUp points these at a temporary directory and an empty trace, and TearDown
// puts them back so no test leaks into the next.
class SilentAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer
        // to a literal.
        char tmpl[] = "/tmp/silent-audio-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = std::string(tmpl) + "/";
        oldRoot = eng::FileUtils::getInstance().getResourceRoot();
        eng::FileUtils::getInstance().setResourceRoot(root);
        fs::create_directories(root + "music");
        // The files only have to exist; their text is not audio, so nothing here may depend on
        // decoding them.
        std::ofstream(root + "music/bgm.mp3") << "never decoded";
        std::ofstream(root + "music/click.wav") << "never decoded";
        eng::setLogQuiet(true);
        Trace::instance().setCapture(true);
        Trace::instance().clearCaptured();
        // Drops an engine left by earlier code, so the next getInstance() in a test starts from a
        // new one.
        SimpleAudioEngine::end();
    }
    void TearDown() override
    {
        SimpleAudioEngine::end();
        // This setting outlives end(), so it has to be switched back by hand.
        SimpleAudioEngine::setUseAudioDevice(true);
        Trace::instance().setCapture(false);
        Trace::instance().clearCaptured();
        eng::setLogQuiet(false);
        eng::FileUtils::getInstance().setResourceRoot(oldRoot);
        fs::remove_all(root);
    }

    // What a scene asks of the audio engine, start to finish.
    static void play(SimpleAudioEngine* a)
    {
        a->setBackgroundMusicVolume(0.5f);
        a->playBackgroundMusic("music/bgm.mp3", true);
        a->preloadEffect("music/click.wav");
        // The id is kept so that stopEffect ends just this one; the looping effect below is left
        // for stopAllEffects.
        unsigned first = a->playEffect("music/click.wav");
        a->playEffect("music/click.wav", true, 1.0f, -0.5f, 0.8f);
        // SetUp creates no such file, so the trace comparison also covers a request for a missing
        // effect.
        a->playEffect("music/missing.wav");
        a->stopEffect(first);
        a->pauseBackgroundMusic();
        a->resumeBackgroundMusic();
        a->stopAllEffects();
        a->stopBackgroundMusic(true);
    }

    std::string root, oldRoot;
};

TEST_F(SilentAudioTest, WithoutTheDeviceNothingOpensAndTheRequestsAreTracedAsOverARecordingBackend)
{
    SimpleAudioEngine::getInstance()->setBackend(std::make_unique<eng::RecordingAudioBackend>());
    play(SimpleAudioEngine::getInstance());
    std::vector<std::string> recorded = Trace::instance().captured("audio");
    SimpleAudioEngine::end();
    // Without this the second capture would also hold the first run's lines and could not equal
    // the recorded ones.
    Trace::instance().clearCaptured();

    // Set before getInstance(), so the engine created next already starts without the device.
    SimpleAudioEngine::setUseAudioDevice(false);
    SimpleAudioEngine* a = SimpleAudioEngine::getInstance();
    EXPECT_STREQ(a->getBackend()->name(), "silent");
    play(a);
    // SDL_WasInit returns the initialised subsystems among those asked for, so 0 means audio is
    // not up.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "no audio device, not even the dummy one";
    EXPECT_EQ(Trace::instance().captured("audio"), recorded);

    // Also an engine made after an end(): the setting is the run's.
    SimpleAudioEngine::end();
    EXPECT_STREQ(SimpleAudioEngine::getInstance()->getBackend()->name(), "silent");
}

TEST_F(SilentAudioTest, TheSilentBackendAnswersLikeADevicePlayingEveryFile)
{
    eng::SilentAudioBackend b;
    EXPECT_FALSE(b.isMusicPlaying());
    b.pauseMusic(); // nothing to pause
    EXPECT_TRUE(b.playMusic("/any/tune.mp3", false));
    EXPECT_TRUE(b.isMusicPlaying()) << "no time passes: it never runs out";
    b.pauseMusic();
    EXPECT_FALSE(b.isMusicPlaying());
    // Started while the first tune is still paused, so the pause must not carry over.
    EXPECT_TRUE(b.playMusic("/any/other.mp3", true));
    EXPECT_TRUE(b.isMusicPlaying()) << "a new start is never paused";
    b.stopMusic(false);
    EXPECT_FALSE(b.isMusicPlaying());
    b.resumeMusic();
    EXPECT_FALSE(b.isMusicPlaying()) << "a stopped tune does not resume";

    EXPECT_TRUE(b.preloadEffect("/any/click.wav"));
    unsigned first = b.playEffect("/any/click.wav", false, 1, 0, 1);
    unsigned second = b.playEffect("/any/click.wav", true, 1, 0, 1);
    // Ids start above 0, which leaves 0 distinct from any effect played here.
    EXPECT_GT(first, 0u);
    EXPECT_GT(second, first) << "ids are never reused";
}

} // namespace
