#pragma once
#if !defined(SALON_ENGINE_INTERNALS)
#error "engine/audio/internal/MixerLibrary.h is the engine's own: include engine/audio/audio.h (SimpleAudioEngine picks its back end)"
#endif
// The SDL2_mixer functions the audio engine calls, found in the library when
// the first sound device opens. The mixer links a decoder library per format
// (and those their own dependencies); a headless run, which never opens a
// device, keeps every one of them out of memory. The web build links the
// mixer statically: there the table holds the functions themselves.
// Any thread.
#include <SDL_mixer.h>
#include <string>

namespace eng {

struct MixerLibrary {
    // slot name, SDL2_mixer function
#define ENG_MIXER_FUNCTIONS(X)                                                                               \
    X(Init, Mix_Init)                                                                                        \
    X(Quit, Mix_Quit)                                                                                        \
    X(OpenAudio, Mix_OpenAudio)                                                                              \
    X(CloseAudio, Mix_CloseAudio)                                                                            \
    X(QuerySpec, Mix_QuerySpec)                                                                              \
    X(AllocateChannels, Mix_AllocateChannels)                                                                \
    X(LoadMUS, Mix_LoadMUS)                                                                                  \
    X(FreeMusic, Mix_FreeMusic)                                                                              \
    X(PlayMusic, Mix_PlayMusic)                                                                              \
    X(HaltMusic, Mix_HaltMusic)                                                                              \
    X(PauseMusic, Mix_PauseMusic)                                                                            \
    X(ResumeMusic, Mix_ResumeMusic)                                                                          \
    X(RewindMusic, Mix_RewindMusic)                                                                          \
    X(PlayingMusic, Mix_PlayingMusic)                                                                        \
    X(PausedMusic, Mix_PausedMusic)                                                                          \
    X(VolumeMusic, Mix_VolumeMusic)                                                                          \
    X(LoadWAV, Mix_LoadWAV)                                                                                  \
    X(FreeChunk, Mix_FreeChunk)                                                                              \
    X(PlayChannel, Mix_PlayChannel)                                                                          \
    X(HaltChannel, Mix_HaltChannel)                                                                          \
    X(Playing, Mix_Playing)                                                                                  \
    X(Pause, Mix_Pause)                                                                                      \
    X(Resume, Mix_Resume)                                                                                    \
    X(Volume, Mix_Volume)                                                                                    \
    X(SetPanning, Mix_SetPanning)
#define ENG_MIXER_SLOT(slot, function) decltype(&::function) slot = nullptr;
    ENG_MIXER_FUNCTIONS(ENG_MIXER_SLOT)
#undef ENG_MIXER_SLOT

    // The table, loaded on the first call; null when the library or one of
    // its functions is missing, with the reason in `error` (the same reason
    // on every later call: the load is not retried). The mixer's errors
    // themselves still come from Mix_GetError, which is SDL's.
    static const MixerLibrary* get(std::string* error = nullptr);
    // The file get() loads from now on; empty restores kFile. Tests name a
    // missing file to reach the silent fallback.
    static void setFile(const std::string& file);
    // Starts loading the table on another thread (nothing where it is linked in).
    static void loadInBackground();
    static constexpr const char* kFile = "libSDL2_mixer-2.0.so.0";
};

} // namespace eng
