#pragma once
// What the simple audio engine needs from a sound device: one music channel
// and numbered, fire-and-forget effects.
//
// The engine resolves resource names and logs missing files, so every path a
// backend sees is the full path of an existing file. Volumes, gains and pans
// arrive already clamped (volume and gain 0..1, pan -1 left .. 1 right). Main
// thread only. Implementations: MixerAudioBackend (SDL2_mixer, the default),
// RecordingAudioBackend (silent; remembers every call, for tests and for
// machines without an audio device) and SilentAudioBackend (opens nothing,
// remembers nothing: headless runs).
#include <string>

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Short name for log lines: "mixer", "recording", "silent".
    virtual const char* name() const = 0;

    // Starts `fullPath` from its beginning, also when it is the music already
    // playing or paused. Returns false when the file cannot be decoded.
    virtual bool playMusic(const std::string& fullPath, bool loop) = 0;
    // Stops the music; with `releaseData` its decoded data is dropped too.
    virtual void stopMusic(bool releaseData) = 0;
    // Pause keeps the position; resume continues from it. No-ops without music.
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // Back to the beginning of the current music, keeping it playing or paused.
    virtual void rewindMusic() = 0;
    // True while music plays (false when paused, stopped or finished).
    virtual bool isMusicPlaying() const = 0;
    // 0 (silent) .. 1 (full).
    virtual void setMusicVolume(float volume) = 0;

    // Decodes an effect now so that its first play does not stall. False when it cannot be decoded.
    virtual bool preloadEffect(const std::string& fullPath) = 0;
    // Stops the effect everywhere it plays and drops its data.
    virtual void unloadEffect(const std::string& fullPath) = 0;
    // Plays an effect (decoding it on first use); `loop` repeats it until
    // stopped. Returns its id (> 0, never reused) or 0 when it cannot play.
    virtual unsigned playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) = 0;
    // Stops one effect; an id that has finished or is unknown is ignored.
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    // Stops every effect, looping ones included.
    virtual void stopAllEffects() = 0;
    // 0..1, multiplied with each effect's gain; applies to playing effects too.
    virtual void setEffectsVolume(float volume) = 0;

    // Why the last failed call failed (for the log); empty when unknown.
    virtual std::string lastError() const { return {}; }
};

} // namespace eng
