// Every packaged sound decodes through the audio engine's mixer backend and
// lasts a sane time: the tune is long enough to loop gently, effects are short.
#include "engine/audio/internal/MixerAudioBackend.h"
#include "engine/base/FileUtils.h"
#include <gtest/gtest.h>

namespace {

// The table pairs each packaged file with the range, in seconds, that its decoded length must fall
// in. For each row the test finds the path, decodes the whole file into a chunk, turns the chunk's
// byte count into seconds, and then opens the same file once more as music. Without an audio
// device the mixer does not open and the test is skipped.
struct Sound {
    const char* name;
    double minSeconds, maxSeconds;
};

TEST(SoundsTest, EveryPackagedSoundDecodesWithASaneLength)
{
    eng::FileUtils::getInstance().setResourceRoot(SALON_ASSET_DIR);
    std::string error;
    auto mixer = eng::MixerAudioBackend::open(&error);
    if (!mixer) GTEST_SKIP() << "no audio device (set SDL_AUDIODRIVER=dummy): " << error;
    const eng::MixerLibrary& mix = *eng::MixerLibrary::get(); // open() loaded it
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(mix.QuerySpec(&rate, &format, &channels), 0);
    // The mixer converts a loaded chunk to the opened device's format, so lengths are measured in
    // that format and not the file's own. With 16-bit stereo at 44100 Hz a frame is 2 * 16 / 8 = 4
    // bytes, and a chunk of 176400 bytes lasts one second.
    const int bytesPerFrame = channels * int(SDL_AUDIO_BITSIZE(format) / 8);
    const Sound sounds[] = {
        {"music/bgm.mp3", 30, 300},      {"music/click.wav", 0.02, 1.5}, {"music/select.wav", 0.02, 1.5},
        {"music/finish.wav", 0.1, 4},    {"music/photo.wav", 0.05, 2},   {"music/paomo.mp3", 0.2, 10},
        {"music/shui.mp3", 0.2, 10},     {"music/chuifengji.wav", 0.2, 10}, {"music/pay.mp3", 0.1, 4},
    };
    for (const Sound& s : sounds) {
        std::string path = eng::FileUtils::getInstance().fullPathForFilename(s.name);
        ASSERT_FALSE(path.empty()) << s.name << " is not packaged";
        Mix_Chunk* chunk = mix.LoadWAV(path.c_str());
        ASSERT_NE(chunk, nullptr) << s.name << ": " << Mix_GetError();
        double seconds = double(chunk->alen) / double(bytesPerFrame) / double(rate);
        EXPECT_GE(seconds, s.minSeconds) << s.name;
        EXPECT_LE(seconds, s.maxSeconds) << s.name;
        mix.FreeChunk(chunk);
        Mix_Music* music = mix.LoadMUS(path.c_str());
        EXPECT_NE(music, nullptr) << s.name << " as music: " << Mix_GetError();
        // A file that fails as music does not end the loop, so the null is skipped here.
        if (music) mix.FreeMusic(music);
    }
}

} // namespace
