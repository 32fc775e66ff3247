/*
 * Plays music and effects with SDL2_mixer through a library object that open() must obtain first.
 * One music track is loaded at a time, while decoded effects stay cached by full path until they
 * are unloaded or the backend goes. Each effect takes a free mixer channel, and the record at that
 * channel's index ties the id given to the caller to the chunk and its gain. Later stops, unloads
 * and volume changes search these records, which can outlast the sound they describe.
 */
#include "engine/audio/internal/MixerAudioBackend.h"
#include "engine/base/Log.h"
#include <SDL.h>
#include <algorithm>

namespace eng {

namespace {
// Rounds to the nearest step of SDL2_mixer's 0..128 scale: 0.3 becomes 38.9 after adding the half
// and is cut to 38.
int mixVolume(float v) { return std::clamp(int(v * MIX_MAX_VOLUME + 0.5f), 0, MIX_MAX_VOLUME); }
} // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open(std::string* error)
{
    std::string unavailable;
    const MixerLibrary* mix = MixerLibrary::get(&unavailable);
    if (!mix) {
        if (error) *error = "SDL2_mixer is unavailable: " + unavailable;
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    const int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
    int got = mix->Init(wanted);
    if ((got & wanted) != wanted)
        log("audio: %s%s decoding unavailable (%s) — install the SDL2_mixer codec libraries; WAV still plays",
            (got & MIX_INIT_MP3) ? "" : "MP3 ", (got & MIX_INIT_OGG) ? "" : "OGG ", Mix_GetError());
    if (mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        if (error) *error = Mix_GetError();
        // Init and the audio subsystem are undone by hand, because no backend exists yet whose
        // destructor would do it.
        mix->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    mix->AllocateChannels(kChannels);
    std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend(*mix));
    backend->_channels.resize(kChannels);
    return backend;
}

MixerAudioBackend::~MixerAudioBackend()
{
    // Undoes open() in reverse: sounds halt before their data is freed, and the device closes
    // after that.
    _mix.HaltChannel(-1);
    freeMusic();
    for (auto& [path, chunk] : _chunks) _mix.FreeChunk(chunk);
    _chunks.clear();
    _mix.CloseAudio();
    _mix.Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioBackend::freeMusic()
{
    if (!_music) return;
    _mix.HaltMusic();
    _mix.FreeMusic(_music);
    _music = nullptr;
    _musicPath.clear();
}

bool MixerAudioBackend::playMusic(const std::string& fullPath, bool loop)
{
    // The same file again reuses the decoder; Mix_PlayMusic starts it from the top.
    if (!_music || _musicPath != fullPath) {
        // The old track goes before the new one loads, so a failed load leaves silence and no
        // stale path for a later call to match.
        freeMusic();
        _music = _mix.LoadMUS(fullPath.c_str());
        if (!_music) {
            _lastError = Mix_GetError();
            return false;
        }
        _musicPath = fullPath;
    }
    if (_mix.PlayMusic(_music, loop ? -1 : 0) != 0) {
        _lastError = Mix_GetError();
        return false;
    }
    _mix.ResumeMusic(); // a new start is never paused, whatever the previous track was
    return true;
}

void MixerAudioBackend::stopMusic(bool releaseData)
{
    // Without releaseData the track and its path stay, so playing the same file again skips the
    // load.
    _mix.HaltMusic();
    if (releaseData) freeMusic();
}

void MixerAudioBackend::pauseMusic() { _mix.PauseMusic(); }
void MixerAudioBackend::resumeMusic() { _mix.ResumeMusic(); }

void MixerAudioBackend::rewindMusic()
{
    if (_music && _mix.PlayingMusic()) _mix.RewindMusic();
}

// SDL2_mixer counts paused music as playing, hence the second test.
bool MixerAudioBackend::isMusicPlaying() const { return _mix.PlayingMusic() && !_mix.PausedMusic(); }

void MixerAudioBackend::setMusicVolume(float volume) { _mix.VolumeMusic(mixVolume(volume)); }

Mix_Chunk* MixerAudioBackend::chunkFor(const std::string& fullPath)
{
    auto it = _chunks.find(fullPath);
    if (it != _chunks.end()) return it->second;
    Mix_Chunk* chunk = _mix.LoadWAV(fullPath.c_str());
    if (!chunk) {
        _lastError = Mix_GetError();
        return nullptr;
    }
    // The cache owns the chunk and callers only borrow it. A failed load is not cached, so the
    // next call tries again.
    _chunks[fullPath] = chunk;
    return chunk;
}

bool MixerAudioBackend::preloadEffect(const std::string& fullPath) { return chunkFor(fullPath) != nullptr; }

void MixerAudioBackend::unloadEffect(const std::string& fullPath)
{
    auto it = _chunks.find(fullPath);
    if (it == _chunks.end()) return;
    for (size_t ch = 0; ch < _channels.size(); ++ch) {
        // One chunk may sound on several channels, and each must let go before it is freed.
        // Clearing the record keeps a later chunk at the same address from matching it.
        if (_channels[ch].chunk == it->second) {
            _mix.HaltChannel(int(ch));
            _channels[ch] = Channel{};
        }
    }
    _mix.FreeChunk(it->second);
    _chunks.erase(it);
}

unsigned MixerAudioBackend::playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain)
{
    Mix_Chunk* chunk = chunkFor(fullPath);
    if (!chunk) return 0;
    int ch = _mix.PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0) {
        _lastError = Mix_GetError();
        return 0;
    }
    if (size_t(ch) >= _channels.size()) _channels.resize(size_t(ch) + 1);
    unsigned id = _nextId++;
    // Overwriting the record retires the id of the channel's previous effect, so stopping that old
    // id cannot cut off the new sound.
    _channels[size_t(ch)] = Channel{id, chunk, gain};
    _mix.Volume(ch, mixVolume(gain * _effectsVolume));
    // 255/255 is "no panning" and also clears what the channel's previous effect set.
    Uint8 left = Uint8(255 * std::clamp(1.0f - pan, 0.0f, 1.0f));
    // A pan of 0.5 gives left 127 and right 255: only the far side gets quieter.
    Uint8 right = Uint8(255 * std::clamp(1.0f + pan, 0.0f, 1.0f));
    _mix.SetPanning(ch, left, right);
    if (pitch != 1.0f && !_warnedPitch) {
        log("audio: effect pitch %.2f requested; the mixer backend plays every effect at pitch 1", pitch);
        _warnedPitch = true;
    }
    return id;
}

void MixerAudioBackend::stopEffect(unsigned id)
{
    // Unused records hold id 0 too and would match.
    if (id == 0) return;
    for (size_t ch = 0; ch < _channels.size(); ++ch) {
        if (_channels[ch].id == id) {
            if (_mix.Playing(int(ch))) _mix.HaltChannel(int(ch));
            return;
        }
    }
}

void MixerAudioBackend::pauseAllEffects() { _mix.Pause(-1); }
void MixerAudioBackend::resumeAllEffects() { _mix.Resume(-1); }
void MixerAudioBackend::stopAllEffects() { _mix.HaltChannel(-1); }

void MixerAudioBackend::setEffectsVolume(float volume)
{
    // Kept for effects started later. The loop rescales the known channels by their own gain: gain
    // 0.5 at volume 0.5 gives 32.
    _effectsVolume = volume;
    for (size_t ch = 0; ch < _channels.size(); ++ch)
        if (_channels[ch].id != 0) _mix.Volume(int(ch), mixVolume(_channels[ch].gain * volume));
}

} // namespace eng
