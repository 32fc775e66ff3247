/*
 * Imitates a sound device by passing a text line for each playback command to note() and updating
 * plain music and effect state. No file is opened, so playMusic and preloadEffect succeed for any
 * path. Time moves only through advance(), which is also where a non-looping effect ends by
 * itself.
 */
#include "engine/audio/RecordingAudioBackend.h"
#include <cstdio>

namespace eng {

namespace {
// %g keeps six significant digits and drops trailing zeros, so 1.0f reads "1" and 0.1f reads "0.1"
// without float noise.
std::string num(double v)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
} // namespace

bool RecordingAudioBackend::playMusic(const std::string& fullPath, bool loop)
{
    note("playMusic " + fullPath + " loop=" + (loop ? "1" : "0"));
    _musicPath = fullPath;
    _musicActive = true;
    _musicPaused = false;
    _musicLoop = loop;
    _musicPosition = 0;
    return true;
}

void RecordingAudioBackend::stopMusic(bool releaseData)
{
    note(std::string("stopMusic release=") + (releaseData ? "1" : "0"));
    _musicActive = false;
    _musicPaused = false;
    _musicPosition = 0;
    // Without a release the path stays, although the music is no longer active.
    if (releaseData) _musicPath.clear();
}

void RecordingAudioBackend::pauseMusic()
{
    note("pauseMusic");
    // The command is noted even without music, but the paused flag is set only while a track is
    // active.
    if (_musicActive) _musicPaused = true;
}

void RecordingAudioBackend::resumeMusic()
{
    note("resumeMusic");
    _musicPaused = false;
}

void RecordingAudioBackend::rewindMusic()
{
    note("rewindMusic");
    if (_musicActive) _musicPosition = 0;
}

void RecordingAudioBackend::setMusicVolume(float volume)
{
    note("setMusicVolume " + num(volume));
    _musicVolume = volume;
}

bool RecordingAudioBackend::preloadEffect(const std::string& fullPath)
{
    note("preloadEffect " + fullPath);
    _loadedEffects.insert(fullPath);
    return true;
}

void RecordingAudioBackend::unloadEffect(const std::string& fullPath)
{
    note("unloadEffect " + fullPath);
    _loadedEffects.erase(fullPath);
    // Every running instance of the effect goes too, looping and paused ones included.
    std::erase_if(_effects, [&](const auto& e) { return e.second.path == fullPath; });
}

unsigned RecordingAudioBackend::playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain)
{
    note("playEffect " + fullPath + " loop=" + (loop ? "1" : "0") + " pitch=" + num(pitch) + " pan=" + num(pan)
         + " gain=" + num(gain));
    _loadedEffects.insert(fullPath);
    unsigned id = _nextId++;
    _effects[id] = Effect{id, fullPath, loop, pitch, pan, gain, false, 0.0};
    return id;
}

void RecordingAudioBackend::stopEffect(unsigned id)
{
    note("stopEffect " + std::to_string(id));
    _effects.erase(id);
}

void RecordingAudioBackend::pauseAllEffects()
{
    note("pauseAllEffects");
    // Only effects present now are marked; one started later begins unpaused.
    for (auto& [id, e] : _effects) e.paused = true;
}

void RecordingAudioBackend::resumeAllEffects()
{
    note("resumeAllEffects");
    for (auto& [id, e] : _effects) e.paused = false;
}

void RecordingAudioBackend::stopAllEffects()
{
    note("stopAllEffects");
    _effects.clear();
}

void RecordingAudioBackend::setEffectsVolume(float volume)
{
    note("setEffectsVolume " + num(volume));
    _effectsVolume = volume;
}

void RecordingAudioBackend::advance(double seconds)
{
    if (_musicActive && !_musicPaused) _musicPosition += seconds;
    for (auto& [id, e] : _effects)
        if (!e.paused) e.elapsed += seconds;
    // Runs after the times are updated, so an effect ends in the step that reaches the limit: with
    // _effectSeconds at 2, steps of 1.5 and 0.5 remove it. Looping effects stay until stopped or
    // unloaded.
    std::erase_if(_effects, [&](const auto& e) { return !e.second.loop && e.second.elapsed >= _effectSeconds; });
}

// Returns copies, paused effects included, so the result does not change with later calls.
std::vector<RecordingAudioBackend::Effect> RecordingAudioBackend::playingEffects() const
{
    std::vector<Effect> out;
    for (const auto& [id, e] : _effects) out.push_back(e);
    return out;
}

} // namespace eng
