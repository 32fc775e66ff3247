#include "engine/audio/internal/SilentAudioBackend.h"

namespace eng {

bool SilentAudioBackend::playMusic(const std::string&, bool)
{
    _musicActive = true;
    _musicPaused = false; // a new start is never paused, as on a device
    return true;
}

void SilentAudioBackend::stopMusic(bool)
{
    _musicActive = false;
    _musicPaused = false;
}

void SilentAudioBackend::pauseMusic()
{
    if (_musicActive) _musicPaused = true;
}

void SilentAudioBackend::resumeMusic() { _musicPaused = false; }

unsigned SilentAudioBackend::playEffect(const std::string&, bool, float, float, float) { return _nextId++; }

} // namespace eng
