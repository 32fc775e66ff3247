#pragma once
#if !defined(SALON_ENGINE_INTERNALS)
#error "engine/audio/internal/MixerAudioBackend.h is the engine's own: include engine/audio/audio.h (SimpleAudioEngine picks its back end)"
#endif
// The audio backend on SDL2_mixer: music through Mix_Music (MP3, OGG, WAV),
// effects as decoded chunks on mixer channels. It brings up SDL's audio
// subsystem itself and takes it down again; SDL's video belongs to the window.
//
// Effect ids map to the channel they started on; once the channel is reused
// by a later effect the old id no longer matches, so stopping a finished
// effect never cuts another one. SDL2_mixer has no pitch control: a pitch
// other than 1 plays at 1 (logged once). The mixer library itself is loaded
// by the first open() (MixerLibrary).
#include "engine/audio/AudioBackend.h"
#include "engine/audio/internal/MixerLibrary.h"
#include <map>
#include <memory>
#include <vector>

namespace eng {

class MixerAudioBackend : public AudioBackend {
public:
    // Opens the default audio device (SDL_AUDIODRIVER picks the driver; "dummy"
    // works headless). Null when none opens or the mixer library cannot be
    // loaded, with the reason in `error`.
    static std::unique_ptr<MixerAudioBackend> open(std::string* error);
    // Stops everything, frees all decoded data and closes the device.
    ~MixerAudioBackend() override;

    const char* name() const override { return "mixer"; }
    bool playMusic(const std::string& fullPath, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    bool preloadEffect(const std::string& fullPath) override;
    void unloadEffect(const std::string& fullPath) override;
    unsigned playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    std::string lastError() const override { return _lastError; }

    // Mixer channels effects share; a play with all of them busy returns 0.
    static constexpr int kChannels = 32;

private:
    explicit MixerAudioBackend(const MixerLibrary& mix) : _mix(mix) {}
    Mix_Chunk* chunkFor(const std::string& fullPath);
    void freeMusic();

    struct Channel {
        unsigned id = 0;          // effect started last on this channel
        Mix_Chunk* chunk = nullptr;
        float gain = 1;
    };
    const MixerLibrary& _mix;
    Mix_Music* _music = nullptr;
    std::string _musicPath;
    std::map<std::string, Mix_Chunk*> _chunks;
    std::vector<Channel> _channels;
    unsigned _nextId = 1;
    float _effectsVolume = 1;
    std::string _lastError;
    bool _warnedPitch = false;
};

} // namespace eng
