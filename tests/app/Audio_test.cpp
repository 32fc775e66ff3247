// The game's audio switches against a recording backend: music paused by its
// switch resumes where it stopped, sound off silences new effects but does not
// cut a looping one, stopAllEffects works whatever the switches say, the
// scenes' "pause"/"resume" rule, and the loading scene's music.
#include "app/Audio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "scenes/front/LoadingScene.h"
#include "engine/base/UserDefault.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Trace.h"
#include "support/HeadlessTest.h"

using namespace eng;

namespace {

// Drives the game's Audio object and reads the outcome from a recording backend placed under the
// audio engine, so no sound device is involved. Time passes for the sounds when a test calls
// advance, which makes positions and endings exact. A relaunch is imitated by dropping the Audio
// and UserDefault objects, so that stored switches have to be read again. The last test runs the
// loading scene instead of calling Audio itself.
const char* const kMusic = "music/bgm.mp3";
const char* const kClick = "music/click.wav";
const char* const kDryer = "music/chuifengji.wav";

bool endsWith(const std::string& s, const std::string& tail)
{
    // The backend reports full paths while the tests know resource names. The size test comes
    // first because the subtraction would wrap for a path shorter than the name.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class GameAudioTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        // Drops an engine left from before, so getInstance below starts a new one and the test
        // sees no earlier sounds.
        SimpleAudioEngine::end();
        auto backend = std::make_unique<RecordingAudioBackend>(0.5);
        // The raw pointer is taken before the move. From then on the engine owns the backend, and
        // rec is valid until SimpleAudioEngine::end().
        rec = backend.get();
        SimpleAudioEngine::getInstance()->setBackend(std::move(backend));
    }
    void TearDown() override
    {
        // Done for each test, so a registration cannot outlive the fixture even when an assertion
        // ends the test early.
        Audio::removePauseResumeObserver(this);
        SimpleAudioEngine::end();
        HeadlessTest::TearDown();
    }
    Audio* relaunch()
    {
        // Pointers from an earlier getInstance are stale after this, so callers must go on with
        // the returned one. UserDefault goes too, which makes the switches come from what was
        // stored and not from memory.
        Audio::resetForTest();
        UserDefault::destroyInstance();
        return Audio::getInstance();
    }
    // Effects now playing, as resource names ending the full paths.
    std::vector<std::string> playing() const
    {
        // Keeps the backend's order, so expected lists depend on which effect started first. An
        // effect with another name is left out of the list.
        std::vector<std::string> names;
        for (const auto& e : rec->playingEffects())
            for (const char* n : {kClick, kDryer})
                if (endsWith(e.path, n)) names.push_back(n);
        return names;
    }
    RecordingAudioBackend* rec = nullptr;
};

TEST_F(GameAudioTest, FirstLaunchHasBothSwitchesOnAndStoresThemOnlyWhenChanged)
{
    Audio* audio = Audio::getInstance();
    EXPECT_TRUE(audio->getMusicCanPlay());
    EXPECT_TRUE(audio->getSoundCanPlay());
    audio->playMusic(kMusic, true);
    audio->playEffect(kClick);
    // Reading the defaults and playing with them must not write them.
    EXPECT_FALSE(UserDefault::getInstance()->hasKey("music"));
    EXPECT_FALSE(UserDefault::getInstance()->hasKey("sound"));

    audio->setMusicCanPlay(false);
    audio->setSoundCanPlay(false);
    audio = relaunch();
    EXPECT_FALSE(audio->getMusicCanPlay());
    EXPECT_FALSE(audio->getSoundCanPlay());
}

TEST_F(GameAudioTest, MusicSwitchedOffAndOnAgainResumesWhereItPaused)
{
    Audio* audio = Audio::getInstance();
    audio->playMusic(kMusic, true);
    ASSERT_TRUE(endsWith(rec->musicPath(), kMusic));
    EXPECT_TRUE(rec->isMusicLooping());
    rec->advance(3.0);

    audio->setMusicCanPlay(false);
    EXPECT_TRUE(rec->isMusicPaused());
    // These two seconds pass while the music is paused. The position checked later is 3.0 and not
    // 5.0, which shows that they did not count.
    rec->advance(2.0);
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(rec->isMusicPaused()) << "resume does nothing with music off";
    // The expected position after switching on also shows that this call did not start the paused
    // track over.
    audio->playMusic(kMusic, true);
    EXPECT_TRUE(rec->isMusicPaused()) << "playMusic does nothing with music off";

    audio->setMusicCanPlay(true);
    EXPECT_TRUE(rec->isMusicPlaying());
    EXPECT_DOUBLE_EQ(rec->musicPosition(), 3.0);

    // Playing the same file again starts it over.
    audio->playMusic(kMusic, true);
    EXPECT_TRUE(rec->isMusicPlaying());
    EXPECT_DOUBLE_EQ(rec->musicPosition(), 0.0);
}

TEST_F(GameAudioTest, MusicSwitchedOnBeforeAnyMusicStartsNothing)
{
    // Stored before the relaunch, so the new Audio object begins with music off.
    UserDefault::getInstance()->setBoolForKey("music", false);
    Audio* audio = relaunch();
    audio->playMusic(kMusic, true);
    // The refused call leaves no track behind, not even a paused one, and that is why switching on
    // has nothing to resume.
    EXPECT_FALSE(rec->isMusicActive());
    audio->setMusicCanPlay(true);
    EXPECT_FALSE(rec->isMusicActive()) << "nothing to resume";
    // A new request is what starts the music after the switch.
    audio->playMusic(kMusic, true);
    EXPECT_TRUE(rec->isMusicPlaying());
}

TEST_F(GameAudioTest, SoundOffSilencesNewEffectsButNotARunningLoop)
{
    Audio* audio = Audio::getInstance();
    audio->playEffect_Ex(kDryer, true);
    audio->playEffect(kClick);
    ASSERT_EQ(playing(), (std::vector<std::string>{kDryer, kClick}));
    // Index 1 is the click, as the order checked above shows. It must not loop, or it could not
    // end by itself below.
    EXPECT_FALSE(rec->playingEffects()[1].loop);

    audio->setSoundCanPlay(false);
    rec->advance(1.0); // the click ends by itself, the loop goes on
    EXPECT_EQ(playing(), std::vector<std::string>{kDryer});
    audio->playEffect(kClick);
    audio->playEffect_Ex(kDryer, true);
    EXPECT_EQ(playing(), std::vector<std::string>{kDryer}) << "nothing new with sound off";

    audio->stopAllEffects();
    EXPECT_TRUE(playing().empty()) << "stopAllEffects ends the loop with sound off";
}

TEST_F(GameAudioTest, ScenesPauseAndResumeMusicWithTheBackgroundWhenMusicIsOn)
{
    Audio* audio = Audio::getInstance();
    Audio::addPauseResumeObserver(this);
    auto* nc = NotificationCenter::getInstance();
    audio->playMusic(kMusic, true);
    audio->playEffect_Ex(kDryer, true);
    // Gives the music a position other than zero, so the check after "resume" can tell resuming
    // from starting over.
    rec->advance(1.5);

    nc->postNotification("pause");
    EXPECT_TRUE(rec->isMusicPaused());
    EXPECT_EQ(playing(), std::vector<std::string>{kDryer}) << "effects are left alone";
    nc->postNotification("resume");
    EXPECT_TRUE(rec->isMusicPlaying());
    EXPECT_DOUBLE_EQ(rec->musicPosition(), 1.5);

    // With music off, coming back from the background stays silent.
    audio->setMusicCanPlay(false);
    nc->postNotification("pause");
    nc->postNotification("resume");
    // The switch had paused the music before the notifications came; "resume" must not override
    // it.
    EXPECT_TRUE(rec->isMusicPaused());

    // Switching on brings the paused music back, so there is something playing that the unheard
    // "pause" could have stopped.
    audio->setMusicCanPlay(true);
    Audio::removePauseResumeObserver(this);
    nc->postNotification("pause");
    EXPECT_TRUE(rec->isMusicPlaying()) << "an unregistered scene no longer reacts";
}

TEST_F(GameAudioTest, MissingSoundsAreSilent)
{
    Audio* audio = Audio::getInstance();
    audio->playMusic("music/none.mp3", true);
    audio->playEffect("music/none.wav");
    audio->playEffect_Ex("music/none.wav", true);
    EXPECT_FALSE(rec->isMusicPlaying());
    // Asks the backend directly, since playing() would leave out a name it does not know.
    EXPECT_TRUE(rec->playingEffects().empty());
}

TEST_F(GameAudioTest, TheLoadingSceneStartsTheBackgroundMusicLooping)
{
    runScene(LoadingScene::create());
    // Runs until the scene reports its handover. The limit of 120 steps turns a scene that never
    // gets there into a failure at the next assertion and not an endless loop.
    for (int i = 0; i < 120 && Trace::instance().captured("handover").empty(); ++i) step();
    ASSERT_EQ(Trace::instance().captured("handover").size(), 1u);
    EXPECT_TRUE(endsWith(rec->musicPath(), kMusic)) << rec->musicPath();
    EXPECT_TRUE(rec->isMusicPlaying());
    EXPECT_TRUE(rec->isMusicLooping());
}

} // namespace
