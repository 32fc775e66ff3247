#pragma once
#if !defined(SALON_ENGINE_INTERNALS)
#error "engine/audio/internal/SilentAudioBackend.h is the engine's own: include engine/audio/audio.h (SimpleAudioEngine picks its back end)"
#endif
// The audio backend of headless runs: opens no device and decodes nothing,
// so a run with nobody listening neither starts SDL's audio thread nor waits
// for it at exit. It answers as a device that plays every file it is given:
// the music plays from a start until it is stopped (no time passes here, so it
// never runs out), and each effect gets a fresh id. Keeps no record of the
// calls (the engine's trace has them), so a long run does not grow.
#include "engine/audio/AudioBackend.h"

namespace eng {

class SilentAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "silent"; }
    bool playMusic(const std::string& fullPath, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override {}
    bool isMusicPlaying() const override { return _musicActive && !_musicPaused; }
    void setMusicVolume(float volume) override {}
    bool preloadEffect(const std::string& fullPath) override { return true; }
    void unloadEffect(const std::string& fullPath) override {}
    unsigned playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void stopAllEffects() override {}
    void setEffectsVolume(float volume) override {}

private:
    bool _musicActive = false, _musicPaused = false;
    unsigned _nextId = 1;
};

} // namespace eng
