#pragma once
// The game's audio: one background-music channel and fire-and-forget effects.
//
// Paths are resource names ("music/click.wav") looked up through
// FileUtils::fullPathForFilename. A missing or undecodable file is logged once
// by name and stays silent; nothing here fails loudly. Every request (not the
// queries) is written to the trace as an "audio" event with the call and its
// arguments. The device work is done by an AudioBackend: SDL2_mixer by
// default, opened on first use; when no device opens, a silent
// RecordingAudioBackend takes its place and one log line says so. Headless
// runs open no device at all (setUseAudioDevice): a SilentAudioBackend plays.
//
// Main thread only.
#include "engine/audio/AudioBackend.h"
#include <memory>
#include <set>
#include <string>

namespace eng {

class SimpleAudioEngine {
public:
    // The engine, created on first use. Owned by the engine; valid until end().
    static SimpleAudioEngine* getInstance();
    // Stops all sound, closes the device and deletes the engine; a later getInstance() starts afresh.
    static void end();

    // Replaces the backend (the old one is closed) and hands it the current
    // volumes. Tests install a RecordingAudioBackend and keep a raw pointer to
    // it, valid until the next setBackend() or end().
    void setBackend(std::unique_ptr<AudioBackend> backend);
    // The backend in use, opening the default one if none is set yet. Owned by the engine.
    AudioBackend* getBackend();
    // false: the default backend is a SilentAudioBackend that opens no audio
    // device (headless runs, where nobody listens); true (the start): the mixer
    // on the default device. Read when the default backend is made; one already
    // in use stays. Any engine, also one made after an end().
    static void setUseAudioDevice(bool use);
    // Sound is coming soon (the music at the end of the loading): the
    // mixer's library starts loading on another thread, so the first sound
    // does not stall a frame for it. Nothing when no device will be used or
    // one is open already.
    void prepareDevice();

    // Starts `path` from its beginning as the background music (replacing what
    // played, restarting it if it is the same file); `loop` repeats it. A file
    // still on its way (AssetPacks) starts when it arrives, unless other music
    // or a stop came first; paused meanwhile, it arrives paused.
    void playBackgroundMusic(const std::string& path, bool loop = false);
    // Stops the music; `releaseData` also drops its decoded data.
    void stopBackgroundMusic(bool releaseData = false);
    // Pause keeps the position; resume continues there (not from the start).
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // Jumps back to the start of the current music.
    void rewindBackgroundMusic();
    // True while music is audible: false when paused, stopped or run out.
    bool isBackgroundMusicPlaying();

    // Plays an effect once (or until stopped, with `loop`). pitch 1 = as
    // recorded; pan -1 left .. 1 right; gain 0..1. Returns its id, 0 when it cannot play.
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    // Stops one effect by id (finished or unknown ids are ignored).
    void stopEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    // Stops every effect, looping ones included.
    void stopAllEffects();
    // Decodes an effect ahead of its first play / drops its data (stopping it).
    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);

    // Volumes 0..1 (clamped), 1 at start. The effects volume scales each effect's gain.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return _musicVolume; }
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return _effectsVolume; }

private:
    SimpleAudioEngine() = default;
    ~SimpleAudioEngine() = default;
    AudioBackend* backend();
    // Full path of an existing file, or "" after logging (once per name) that it is missing.
    std::string resolve(const std::string& path);
    void reportUndecodable(const std::string& path);

    std::unique_ptr<AudioBackend> _backend;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    std::set<std::string> _reported; // names already logged as missing or undecodable
    // Music asked for while its file was still on its way.
    struct MusicOnItsWay {
        std::string path;
        bool loop = false;
        bool paused = false;
    };
    MusicOnItsWay _musicOnItsWay;
    unsigned _musicRequest = 0; // renumbered by every start or stop: a late arrival checks it
    bool startMusicWhenItArrives(const std::string& path, bool loop);
};

} // namespace eng
