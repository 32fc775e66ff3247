/*
 * Stands between the game and an AudioBackend: it clamps levels, turns resource names into full
 * paths, traces what was asked and passes it on. The backend is chosen on first need by backend(),
 * and setBackend() hands each new one the volumes kept here. Music whose asset pack is still on
 * its way is remembered and started by a callback, unless a newer play or stop has changed the
 * request number in between. A path that is missing or cannot be decoded is logged once per
 * engine.
 */
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/audio/internal/MixerAudioBackend.h"
#include "engine/audio/internal/MixerLibrary.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/internal/SilentAudioBackend.h"
#include "engine/base/AssetPacks.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include <algorithm>

namespace eng {

namespace {
// Created by getInstance() and deleted by end(). The music callback reads it as well and must
// expect null.
SimpleAudioEngine* g_engine = nullptr;
// Consulted only while an engine has no backend, so changing it does not replace one already in
// use.
bool g_useDevice = true;
// Numbers every music start or stop, across engines: a late arrival of music compares it.
unsigned g_musicRequests = 0;

float clampUnit(float v) { return v >= 0.0f ? std::min(v, 1.0f) : 0.0f; } // NaN reads as 0
// NaN fails both comparisons and lands on 0, the centre; -3 becomes -1.
float clampPan(float v) { return v >= -1.0f ? std::min(v, 1.0f) : (v < -1.0f ? -1.0f : 0.0f); }

void trace(const char* call) { Trace::instance().record("audio", {{"call", call}}); }
} // namespace

SimpleAudioEngine* SimpleAudioEngine::getInstance()
{
    if (!g_engine) g_engine = new SimpleAudioEngine();
    return g_engine;
}

void SimpleAudioEngine::end()
{
    if (!g_engine) return;
    Trace::instance().record("audio", {{"call", "end"}});
    delete g_engine;
    g_engine = nullptr;
}

void SimpleAudioEngine::setBackend(std::unique_ptr<AudioBackend> backend)
{
    _backend.reset(); // close the old device before a new one opens
    _backend = std::move(backend);
    if (_backend) {
        // A new backend knows nothing of earlier volume calls, so the kept levels are applied
        // again.
        _backend->setMusicVolume(_musicVolume);
        _backend->setEffectsVolume(_effectsVolume);
    }
}

AudioBackend* SimpleAudioEngine::getBackend() { return backend(); }

void SimpleAudioEngine::prepareDevice()
{
    if (_backend || !g_useDevice) return;
    MixerLibrary::loadInBackground();
}

void SimpleAudioEngine::setUseAudioDevice(bool use) { g_useDevice = use; }

// Settles on a backend at the first call and returns that one afterwards: silent when the device
// is switched off, otherwise the mixer, or the recording backend if the mixer cannot open. Calling
// it may therefore open the audio device; code that must not do so tests _backend instead.
AudioBackend* SimpleAudioEngine::backend()
{
    if (!_backend && !g_useDevice) {
        // Not even SDL's dummy driver: its mixing thread would cost the exit a wait.
        log("audio: no audio device in a headless run — sounds are traced, not played");
        setBackend(std::make_unique<SilentAudioBackend>());
    }
    if (!_backend) {
        std::string error;
        std::unique_ptr<AudioBackend> mixer = MixerAudioBackend::open(&error);
        if (mixer) {
            setBackend(std::move(mixer));
        } else {
            log("audio: no audio device opened (%s) — running silent; headless runs can set SDL_AUDIODRIVER=dummy",
                error.c_str());
            setBackend(std::make_unique<RecordingAudioBackend>());
        }
    }
    return _backend.get();
}

std::string SimpleAudioEngine::resolve(const std::string& path)
{
    std::string full = FileUtils::getInstance().fullPathForFilename(path);
    if (full.empty() && _reported.insert(path).second)
        log("audio: '%s' not found under %s — was the asset generator run?", path.c_str(),
            FileUtils::getInstance().getResourceRoot().c_str());
    return full;
}

void SimpleAudioEngine::reportUndecodable(const std::string& path)
{
    // Shares its set with resolve(), so a path gets one log line whichever problem comes first.
    // Reading _backend directly keeps a mere report from opening a device.
    if (_reported.insert(path).second)
        log("audio: cannot decode '%s' (%s) — regenerate it with the asset generator or convert it to WAV, OGG or MP3",
            path.c_str(), _backend ? _backend->lastError().c_str() : "");
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& path, bool loop)
{
    Trace::instance().record("audio", {{"call", "playBackgroundMusic"}, {"path", path}, {"loop", loop}});
    // Taking a new number first makes the callback of any earlier request stale, even if this call
    // then fails.
    _musicRequest = ++g_musicRequests;
    _musicOnItsWay = {};
    // Must come before resolve(), which would log a file as missing while its pack is still
    // coming.
    if (startMusicWhenItArrives(path, loop)) return;
    std::string full = resolve(path);
    if (full.empty()) {
        // Silence what played before, as a successful start would have.
        if (_backend) _backend->stopMusic(false);
        return;
    }
    // The device is opened only now that there is a file to play.
    if (!backend()->playMusic(full, loop)) reportUndecodable(path);
}

// Returns false when no pack is awaited, and the caller then plays at once. True means the start
// is left to the callback, which reports its own failures.
bool SimpleAudioEngine::startMusicWhenItArrives(const std::string& path, bool loop)
{
    auto& packs = AssetPacks::instance();
    const std::string pack = packs.packOnItsWay(path);
    if (pack.empty()) return false;
    if (_backend) _backend->stopMusic(false); // what played stops, as a start would stop it
    _musicOnItsWay = {path, loop, false};
    // The callback captures this number and not the engine, since end() may delete the engine
    // before the pack arrives.
    const unsigned request = _musicRequest;
    packs.whenArrived(pack, [request] {
        SimpleAudioEngine* e = g_engine;
        // Say track A was request 5 and track B then became request 6: when A's pack arrives, its
        // callback still carries 5 and returns.
        if (!e || e->_musicRequest != request || e->_musicOnItsWay.path.empty()) return;
        // Copied out before the reset, which would wipe the path and the pause flag still needed
        // below.
        MusicOnItsWay wanted = e->_musicOnItsWay;
        e->_musicOnItsWay = {};
        std::string full = e->resolve(wanted.path);
        if (full.empty()) return;
        if (!e->backend()->playMusic(full, wanted.loop)) {
            e->reportUndecodable(wanted.path);
            return;
        }
        // Applied after the start because playMusic begins unpaused; this honours a pause
        // requested during the wait.
        if (wanted.paused) e->backend()->pauseMusic();
    });
    return true;
}

void SimpleAudioEngine::stopBackgroundMusic(bool releaseData)
{
    Trace::instance().record("audio", {{"call", "stopBackgroundMusic"}, {"releaseData", releaseData}});
    // Cancels music that is still waiting, so it cannot start after this stop.
    _musicRequest = ++g_musicRequests;
    _musicOnItsWay = {};
    backend()->stopMusic(releaseData);
}

void SimpleAudioEngine::pauseBackgroundMusic()
{
    trace("pauseBackgroundMusic");
    // Waiting music is not in the backend yet, so the pause is noted for the callback; resuming
    // clears the note again.
    if (!_musicOnItsWay.path.empty()) _musicOnItsWay.paused = true;
    backend()->pauseMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic()
{
    trace("resumeBackgroundMusic");
    if (!_musicOnItsWay.path.empty()) _musicOnItsWay.paused = false;
    backend()->resumeMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic()
{
    trace("rewindBackgroundMusic");
    backend()->rewindMusic();
}

// Asks only the backend, so music waiting for its pack does not count.
bool SimpleAudioEngine::isBackgroundMusicPlaying() { return backend()->isMusicPlaying(); }

unsigned SimpleAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain)
{
    pan = clampPan(pan);
    gain = clampUnit(gain);
    // Written as a negation so that NaN is caught along with zero and negative pitches.
    if (!(pitch > 0.0f)) pitch = 1.0f;
    unsigned id = 0;
    std::string full = resolve(path);
    if (!full.empty()) {
        id = backend()->playEffect(full, loop, pitch, pan, gain);
        // 0 also means "every channel busy"; only a file that never decoded is worth a line.
        if (id == 0 && !backend()->preloadEffect(full)) reportUndecodable(path);
    }
    // Recorded after the attempt so that the trace holds the resulting id, 0 if nothing played,
    // and the adjusted pitch, pan and gain.
    Trace::instance().record("audio", {{"call", "playEffect"}, {"path", path}, {"loop", loop}, {"pitch", pitch},
                                       {"pan", pan}, {"gain", gain}, {"id", id}});
    return id;
}

void SimpleAudioEngine::stopEffect(unsigned id)
{
    Trace::instance().record("audio", {{"call", "stopEffect"}, {"id", id}});
    backend()->stopEffect(id);
}

void SimpleAudioEngine::pauseAllEffects()
{
    trace("pauseAllEffects");
    backend()->pauseAllEffects();
}

void SimpleAudioEngine::resumeAllEffects()
{
    trace("resumeAllEffects");
    backend()->resumeAllEffects();
}

void SimpleAudioEngine::stopAllEffects()
{
    trace("stopAllEffects");
    backend()->stopAllEffects();
}

void SimpleAudioEngine::preloadEffect(const std::string& path)
{
    Trace::instance().record("audio", {{"call", "preloadEffect"}, {"path", path}});
    std::string full = resolve(path);
    // An empty path was already dealt with in resolve(), so only decoding failures are reported
    // here.
    if (!full.empty() && !backend()->preloadEffect(full)) reportUndecodable(path);
}

void SimpleAudioEngine::unloadEffect(const std::string& path)
{
    Trace::instance().record("audio", {{"call", "unloadEffect"}, {"path", path}});
    // Looks the file up without resolve(), so unloading an unknown name logs nothing.
    std::string full = FileUtils::getInstance().fullPathForFilename(path);
    if (!full.empty()) backend()->unloadEffect(full);
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume)
{
    // The clamped level is what gets stored, traced and sent: a request for 1.7 appears as 1. It
    // is kept so that setBackend() can apply it to a later backend.
    _musicVolume = clampUnit(volume);
    Trace::instance().record("audio", {{"call", "setBackgroundMusicVolume"}, {"volume", _musicVolume}});
    backend()->setMusicVolume(_musicVolume);
}

void SimpleAudioEngine::setEffectsVolume(float volume)
{
    _effectsVolume = clampUnit(volume);
    Trace::instance().record("audio", {{"call", "setEffectsVolume"}, {"volume", _effectsVolume}});
    backend()->setEffectsVolume(_effectsVolume);
}

} // namespace eng
