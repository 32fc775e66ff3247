// The simple audio engine: music resumes where it paused and restarts when
// played again, stopAllEffects ends looping effects, missing files are silent
// and logged, every request reaches the trace; and one smoke test of the real
// SDL2_mixer backend on the dummy driver.
#include "engine/audio/internal/MixerAudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "support/LogCapture.h"
#include <SDL.h>
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;
using eng::FileUtils;
using eng::RecordingAudioBackend;
using eng::SimpleAudioEngine;
using eng::Trace;

namespace {


// Creates the missing parent folders first, because opening an ofstream never makes them. The
// stream is a temporary, so the bytes are flushed and the file is closed when the statement ends,
// before the engine can open it.
void writeFile(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A mono 16-bit PCM WAV: `seconds` of a 440 Hz tone.
std::string toneWav(double seconds, int rate = 22050)
{
    // Appends the low `bytes` bytes of v, least significant first, as WAV headers need. The rate
    // 22050 is 0x5622, so four bytes of it come out as 22 56 00 00.
    auto le = [](std::string& s, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
    };
    // The fraction of a sample is dropped: 0.05 s at 22050 Hz is 1102.5, so 1102 samples of two
    // bytes, 2204 bytes of data.
    const uint32_t samples = uint32_t(seconds * rate), dataBytes = samples * 2;
    std::string w = "RIFF";
    // This size counts everything after its own field: 4 bytes of "WAVE", 24 of the format chunk
    // and 8 of the data chunk's header make 36, then the samples. The 0.05 s click gets 36 + 2204
    // = 2240.
    le(w, 36 + dataBytes, 4);
    w += "WAVEfmt ";
    // Length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes.
    le(w, 16, 4);
    le(w, 1, 2);            // PCM
    le(w, 1, 2);            // mono
    le(w, uint32_t(rate), 4);
    // Bytes per second: one channel of two-byte samples, so 44100 at the default rate.
    le(w, uint32_t(rate) * 2, 4);
    // Bytes per sample frame, then bits per sample on the next line. Both must agree with the byte
    // rate above.
    le(w, 2, 2);
    le(w, 16, 2);
    w += "data";
    le(w, dataBytes, 4);
    // A peak of 8000 stays well inside the 16-bit range. The cast to int16_t and the mask keep a
    // negative sample in two's complement, so -1 is written as FF FF.
    for (uint32_t i = 0; i < samples; ++i)
        le(w, uint32_t(int16_t(8000 * std::sin(2 * M_PI * 440 * i / rate))) & 0xFFFF, 2);
    return w;
}

// Gives each test its own resource folder and a state without an engine. The engine, FileUtils,
// the trace and the log's quiet flag are shared by the whole process, so whatever SetUp changes
// there TearDown has to put back, or the next test inherits it.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, not a pointer to a literal: mkdtemp replaces the X's in place with the
        // name it made.
        char tmpl[] = "/tmp/audio-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        // The closing slash matters, because the tests build full paths by plain concatenation.
        root = std::string(tmpl) + "/";
        oldRoot = FileUtils::getInstance().getResourceRoot();
        FileUtils::getInstance().setResourceRoot(root);
        writeFile(root + "music/bg.mp3", "stand-in bytes: the recording backend never decodes");
        writeFile(root + "music/click.wav", toneWav(0.05));
        logged.lines.clear();
        eng::setLogQuiet(true);
        Trace::instance().setCapture(true);
        Trace::instance().clearCaptured();
        // Drops an engine left by earlier code, so the test's first getInstance() starts with
        // fresh volumes and no old backend.
        SimpleAudioEngine::end();
    }
    void TearDown() override
    {
        // The engine goes first, while its resource root is still set and its files still exist.
        SimpleAudioEngine::end();
        Trace::instance().setCapture(false);
        Trace::instance().clearCaptured();
        eng::setLogQuiet(false);
        FileUtils::getInstance().setResourceRoot(oldRoot);
        fs::remove_all(root);
    }
    testsupport::LogCapture logged;
    // The engine over a fresh recording backend; the pointer lives until end().
    RecordingAudioBackend* recording()
    {
        auto backend = std::make_unique<RecordingAudioBackend>();
        // The engine takes ownership below, so the plain pointer is fetched before the move, which
        // leaves `backend` null.
        RecordingAudioBackend* raw = backend.get();
        SimpleAudioEngine::getInstance()->setBackend(std::move(backend));
        // Forgets whatever installing the backend recorded, so that calls() holds just what the
        // test itself causes.
        raw->clearCalls();
        return raw;
    }

    std::string root, oldRoot;
};

TEST_F(AudioTest, PauseThenResumeContinuesFromThePausedPosition)
{
    RecordingAudioBackend* rec = recording();
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    audio->playBackgroundMusic("music/bg.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(rec->musicPath(), root + "music/bg.mp3");
    EXPECT_TRUE(rec->isMusicLooping());
    // Time in the recording backend moves only by hand, so positions are exact and the test never
    // waits.
    rec->advance(2.5);
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // Ten seconds spent paused must not count: the position is still 2.5 after the resume.
    rec->advance(10);
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_DOUBLE_EQ(rec->musicPosition(), 2.5);
    rec->advance(1);
    EXPECT_DOUBLE_EQ(rec->musicPosition(), 3.5);
    // The exact list also shows that asking whether music plays sends no call to the backend.
    EXPECT_EQ(rec->calls(), (std::vector<std::string>{"playMusic " + root + "music/bg.mp3 loop=1", "pauseMusic",
                                                       "resumeMusic"}));
}

TEST_F(AudioTest, PlayingTheSameMusicAgainRestartsItFromTheBeginning)
{
    RecordingAudioBackend* rec = recording();
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    audio->playBackgroundMusic("music/bg.mp3", true);
    rec->advance(4);
    audio->playBackgroundMusic("music/bg.mp3", true);
    EXPECT_DOUBLE_EQ(rec->musicPosition(), 0);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());

    // Also from a pause: a new start is audible and at the top.
    rec->advance(3);
    audio->pauseBackgroundMusic();
    // Played from a pause, and with looping now off, so a backend that merely resumed would fail
    // on both the position and the loop flag.
    audio->playBackgroundMusic("music/bg.mp3", false);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_DOUBLE_EQ(rec->musicPosition(), 0);
    EXPECT_FALSE(rec->isMusicLooping());

    // Moves away from zero first, otherwise the rewind would have nothing to show.
    rec->advance(2);
    audio->rewindBackgroundMusic();
    EXPECT_DOUBLE_EQ(rec->musicPosition(), 0);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());

    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(rec->musicPath(), root + "music/bg.mp3"); // kept loaded
    audio->stopBackgroundMusic(true);
    EXPECT_EQ(rec->musicPath(), "");
}

TEST_F(AudioTest, StopAllEffectsStopsLoopingEffectsToo)
{
    RecordingAudioBackend* rec = recording();
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    unsigned looping = audio->playEffect("music/click.wav", true);
    unsigned once = audio->playEffect("music/click.wav", false, 1.0f, -0.5f, 0.25f);
    unsigned other = audio->playEffect("music/click.wav");
    EXPECT_NE(looping, 0u);
    EXPECT_NE(once, looping);
    // Stopping by id ends just that one of three effects of the same file. The two left are listed
    // in the order they started: the looping one at 0, the one-shot at 1.
    audio->stopEffect(other);
    auto playing = rec->playingEffects();
    // An assertion rather than an expectation, because the next lines index into the list.
    ASSERT_EQ(playing.size(), 2u);
    EXPECT_TRUE(playing[0].loop);
    EXPECT_EQ(playing[1].pan, -0.5f);
    EXPECT_EQ(playing[1].gain, 0.25f);

    // One-shot effects end by themselves; looping ones go on until stopped.
    rec->advance(5);
    ASSERT_EQ(rec->playingEffects().size(), 1u);
    EXPECT_EQ(rec->playingEffects()[0].id, looping);
    audio->pauseAllEffects();
    EXPECT_TRUE(rec->playingEffects()[0].paused);
    audio->resumeAllEffects();
    EXPECT_FALSE(rec->playingEffects()[0].paused);
    audio->stopAllEffects();
    EXPECT_TRUE(rec->playingEffects().empty());
}

TEST_F(AudioTest, MissingFilesAreSilentAndLoggedOnceByName)
{
    RecordingAudioBackend* rec = recording();
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    audio->playBackgroundMusic("music/x.wav", true);
    audio->playBackgroundMusic("music/x.wav", true);
    // Zero is the id that means no effect was started.
    EXPECT_EQ(audio->playEffect("music/none.wav"), 0u);
    audio->preloadEffect("music/none.wav");
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // A missing piece of music still stops what was playing, once for each request, while the
    // missing effect and its preload never reach the backend.
    EXPECT_EQ(rec->calls(), (std::vector<std::string>{"stopMusic release=0", "stopMusic release=0"}));
    // Four requests but two names, so two lines: the second play and the preload add none.
    ASSERT_EQ(logged.lines.size(), 2u);
    EXPECT_EQ(logged.lines[0], "audio: 'music/x.wav' not found under " + root + " — was the asset generator run?");
    EXPECT_NE(logged.lines[1].find("'music/none.wav' not found"), std::string::npos);
    EXPECT_EQ(Trace::instance().captured("audio").size(), 4u); // the requests are still traced
}

TEST_F(AudioTest, EveryRequestIsTracedWithItsArguments)
{
    recording();
    SimpleAudioEngine* a = SimpleAudioEngine::getInstance();
    struct Case { std::function<void()> call; std::string expected; };
    // Each expected text is a fragment of the trace line. The one for playEffect ends at "id":
    // because the number is given at run time, and an effects volume of 2 is expected as 1, since
    // the trace shows the clamped value.
    const Case cases[] = {
        {[&] { a->playBackgroundMusic("music/bg.mp3", true); },
         R"("call":"playBackgroundMusic","path":"music/bg.mp3","loop":true)"},
        {[&] { a->pauseBackgroundMusic(); }, R"("call":"pauseBackgroundMusic")"},
        {[&] { a->resumeBackgroundMusic(); }, R"("call":"resumeBackgroundMusic")"},
        {[&] { a->rewindBackgroundMusic(); }, R"("call":"rewindBackgroundMusic")"},
        {[&] { a->stopBackgroundMusic(true); }, R"("call":"stopBackgroundMusic","releaseData":true)"},
        {[&] { a->playEffect("music/click.wav", false, 1.0f, 0.5f, 0.75f); },
         R"("call":"playEffect","path":"music/click.wav","loop":false,"pitch":1,"pan":0.5,"gain":0.75,"id":)"},
        {[&] { a->stopEffect(7); }, R"("call":"stopEffect","id":7)"},
        {[&] { a->pauseAllEffects(); }, R"("call":"pauseAllEffects")"},
        {[&] { a->resumeAllEffects(); }, R"("call":"resumeAllEffects")"},
        {[&] { a->stopAllEffects(); }, R"("call":"stopAllEffects")"},
        {[&] { a->preloadEffect("music/click.wav"); }, R"("call":"preloadEffect","path":"music/click.wav")"},
        {[&] { a->unloadEffect("music/click.wav"); }, R"("call":"unloadEffect","path":"music/click.wav")"},
        {[&] { a->setBackgroundMusicVolume(0.5f); }, R"("call":"setBackgroundMusicVolume","volume":0.5)"},
        {[&] { a->setEffectsVolume(2.0f); }, R"("call":"setEffectsVolume","volume":1)"},
    };
    for (const Case& c : cases) {
        // Cleared before each call, so that the count below proves one line per request.
        Trace::instance().clearCaptured();
        c.call();
        auto lines = Trace::instance().captured("audio");
        ASSERT_EQ(lines.size(), 1u) << c.expected;
        EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
    }
    Trace::instance().clearCaptured();
    a->isBackgroundMusicPlaying();
    a->getEffectsVolume();
    EXPECT_TRUE(Trace::instance().captured().empty()); // queries are not requests
}

TEST_F(AudioTest, VolumesAreClampedAndReachEveryBackend)
{
    RecordingAudioBackend* first = recording();
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    // Pairs of the volume asked for and the one stored. NaN needs its own case because it compares
    // false with every bound and could slip through a plain clamp. The 0.8 pair must stay last:
    // the second backend below is expected to start with it.
    const std::pair<float, float> cases[] = {{0.3f, 0.3f}, {1.5f, 1.0f}, {-1.0f, 0.0f}, {NAN, 0.0f}, {0.8f, 0.8f}};
    for (auto [asked, stored] : cases) {
        audio->setBackgroundMusicVolume(asked);
        audio->setEffectsVolume(asked);
        EXPECT_EQ(audio->getBackgroundMusicVolume(), stored);
        EXPECT_EQ(first->musicVolume(), stored);
        EXPECT_EQ(first->effectsVolume(), stored);
    }
    RecordingAudioBackend* second = recording(); // a new backend starts with the engine's volumes
    EXPECT_EQ(second->musicVolume(), 0.8f);
    EXPECT_EQ(second->effectsVolume(), 0.8f);

    SimpleAudioEngine::end(); // a fresh engine starts at full volume
    EXPECT_EQ(recording()->musicVolume(), 1.0f);
}

// Sets an environment variable for one scope.
struct ScopedEnv {
    std::string name, old;
    // Tells a variable that was unset from one that was set but empty; `old` means something only
    // when this is true.
    bool had;
    ScopedEnv(const char* n, const char* value) : name(n), had(std::getenv(n) != nullptr)
    {
        // Copied before setenv runs, which may invalidate the pointer getenv returned.
        if (had) old = std::getenv(n);
        setenv(n, value, 1);
    }
    ~ScopedEnv() { had ? (void)setenv(name.c_str(), old.c_str(), 1) : (void)unsetenv(name.c_str()); }
};

// The mixer library is loaded by the first device; a missing one falls back as a missing device does.
TEST_F(AudioTest, WithoutAnAudioDeviceOrTheMixerLibraryTheEngineRunsSilent)
{
    struct Case {
        const char* driver;
        const char* mixerFile; // null: the installed library
        const char* reason;    // in the one log line
    };
    // The second case uses a driver that works, so the missing library alone can cause the
    // fallback.
    const Case cases[] = {
        {"no-such-driver", nullptr, "running silent"},
        {"dummy", "libsalon-no-such-mixer.so.0", "libsalon-no-such-mixer.so.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        // The driver and the library file must both be set before the engine is used, because they
        // decide which backend it gets.
        ScopedEnv driver("SDL_AUDIODRIVER", c.driver);
        eng::MixerLibrary::setFile(c.mixerFile ? c.mixerFile : "");
        logged.lines.clear();
        SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
        audio->playBackgroundMusic("music/bg.mp3", true);
        // Put back before the checks, so that a failed assertion, which leaves the test at once,
        // cannot pass the bad file name on to later tests.
        eng::MixerLibrary::setFile("");
        EXPECT_STREQ(audio->getBackend()->name(), "recording");
        EXPECT_TRUE(audio->isBackgroundMusicPlaying()); // the silent backend keeps the state
        ASSERT_EQ(logged.lines.size(), 1u);
        EXPECT_NE(logged.lines[0].find("running silent"), std::string::npos) << logged.lines[0];
        EXPECT_NE(logged.lines[0].find(c.reason), std::string::npos) << logged.lines[0];
        // The next case needs a new engine, since this one keeps the backend it fell back to.
        SimpleAudioEngine::end();
    }
}

TEST_F(AudioTest, MixerBackendPlaysPausesAndStopsOnTheDummyDriver)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    // The mixer really decodes its files, so this test needs true sound data; the fixture's bg.mp3
    // is only text.
    writeFile(root + "music/tone.wav", toneWav(0.5));
    writeFile(root + "music/broken.wav", "plain text, not a sound");
    // Remembered to show at the end that the engine leaves SDL's audio subsystem as it found it.
    const Uint32 audioBefore = SDL_WasInit(SDL_INIT_AUDIO);
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    ASSERT_STREQ(audio->getBackend()->name(), "mixer") << (logged.lines.empty() ? "" : logged.lines[0]);

    audio->playBackgroundMusic("music/tone.wav", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    const eng::MixerLibrary& mix = *eng::MixerLibrary::get(); // the backend loaded it
    EXPECT_TRUE(mix.PausedMusic());
    EXPECT_TRUE(mix.PlayingMusic()); // paused, not stopped: resume continues there
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // Starting again from a pause must be audible, not begin in the paused state.
    audio->pauseBackgroundMusic();
    audio->playBackgroundMusic("music/tone.wav", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());

    unsigned looping = audio->playEffect("music/tone.wav", true, 1.0f, 0.5f, 0.5f);
    unsigned once = audio->playEffect("music/click.wav");
    EXPECT_NE(looping, 0u);
    EXPECT_NE(once, 0u);
    // At least one, not two: the click lasts only 0.05 s and may already be over, while the
    // looping tone goes on.
    EXPECT_GE(mix.Playing(-1), 1);
    audio->stopAllEffects();
    EXPECT_EQ(mix.Playing(-1), 0);
    audio->stopEffect(looping); // already stopped: ignored

    logged.lines.clear();
    EXPECT_EQ(audio->playEffect("music/broken.wav"), 0u);
    // The same bad file as music: it ends the tone that was playing and adds no second log line,
    // as the effect has already reported the name.
    audio->playBackgroundMusic("music/broken.wav");
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    ASSERT_EQ(logged.lines.size(), 1u); // once per name
    EXPECT_NE(logged.lines[0].find("cannot decode 'music/broken.wav'"), std::string::npos) << logged.lines[0];

    audio->stopBackgroundMusic(true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    SimpleAudioEngine::end();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), audioBefore); // the audio subsystem is handed back
}

} // namespace
