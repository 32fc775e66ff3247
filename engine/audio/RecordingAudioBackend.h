#pragma once
// A silent audio backend that remembers what it was asked and simulates the
// state a real device would be in: which music is loaded, whether it plays or
// is paused, the position it would resume at, which effects play and loop.
// Time only passes when advance() is called, so tests stay deterministic.
// Also the engine's fallback when no audio device opens.
#include "engine/audio/AudioBackend.h"
#include <map>
#include <set>
#include <vector>

namespace eng {

class RecordingAudioBackend : public AudioBackend {
public:
    struct Effect {
        unsigned id = 0;
        std::string path; // full path
        bool loop = false;
        float pitch = 1, pan = 0, gain = 1;
        bool paused = false;
        double elapsed = 0; // seconds played so far
    };

    // `effectSeconds`: how long a one-shot effect lasts under advance().
    explicit RecordingAudioBackend(double effectSeconds = 1.0) : _effectSeconds(effectSeconds) {}

    const char* name() const override { return "recording"; }
    bool playMusic(const std::string& fullPath, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    bool isMusicPlaying() const override { return _musicActive && !_musicPaused; }
    void setMusicVolume(float volume) override;
    bool preloadEffect(const std::string& fullPath) override;
    void unloadEffect(const std::string& fullPath) override;
    unsigned playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

    // Lets `seconds` pass: playing music moves on, one-shot effects end after effectSeconds.
    void advance(double seconds);

    // Every call in order, e.g. "playMusic /root/music/bg.mp3 loop=1", "stopAllEffects".
    const std::vector<std::string>& calls() const { return _calls; }
    void clearCalls() { _calls.clear(); }
    // Full path of the loaded music ("" when none); it stays loaded after a stop without releaseData.
    const std::string& musicPath() const { return _musicPath; }
    // Started and not stopped (paused music is active; music that ran out is not).
    bool isMusicActive() const { return _musicActive; }
    bool isMusicPaused() const { return _musicActive && _musicPaused; }
    bool isMusicLooping() const { return _musicLoop; }
    // Seconds into the music: where it is now, or where a resume continues.
    double musicPosition() const { return _musicPosition; }
    float musicVolume() const { return _musicVolume; }
    float effectsVolume() const { return _effectsVolume; }
    // Effects started and not yet stopped or ended, oldest first.
    std::vector<Effect> playingEffects() const;
    // Effects decoded and held (by preload or a play), as full paths.
    const std::set<std::string>& loadedEffects() const { return _loadedEffects; }

private:
    void note(std::string call) { _calls.push_back(std::move(call)); }

    double _effectSeconds;
    std::vector<std::string> _calls;
    std::string _musicPath;
    bool _musicActive = false, _musicPaused = false, _musicLoop = false;
    double _musicPosition = 0;
    float _musicVolume = 1, _effectsVolume = 1;
    std::map<unsigned, Effect> _effects;
    std::set<std::string> _loadedEffects;
    unsigned _nextId = 1;
};

} // namespace eng
