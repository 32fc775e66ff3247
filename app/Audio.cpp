/*
 * Turns the game's sound requests into calls on the engine's audio singleton. Starting or resuming
 * sound passes through here only while the matching switch is on, whereas pausing music and
 * stopping effects go through regardless. The switches are read from the store once, in the
 * constructor; their setters then change memory and store together, so playback checks use memory
 * alone. Scenes register for the pause and resume notifications, whose handlers come back to this
 * same instance.
 */
#include "app/Audio.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/UserDefault.h"

using namespace eng;

Audio* Audio::s_instance = nullptr;

Audio* Audio::getInstance()
{
    if (!s_instance) s_instance = new Audio();
    return s_instance;
}

void Audio::resetForTest()
{
    delete s_instance;
    s_instance = nullptr;
}

Audio::Audio()
{
    m_musicOn = UserDefault::getInstance()->getBoolForKey("music", true);
    m_soundOn = UserDefault::getInstance()->getBoolForKey("sound", true);
    // Not stored: a new instance counts as having started no music, whatever the switches say.
    m_musicStarted = false;
}

void Audio::setMusicCanPlay(bool on)
{
    m_musicOn = on;
    if (!on) {
        SimpleAudioEngine::getInstance()->pauseBackgroundMusic();
    } else if (m_musicStarted) {
        SimpleAudioEngine::getInstance()->resumeBackgroundMusic();
    } else {
        m_musicStarted = true;
    }
    UserDefault::getInstance()->setBoolForKey("music", on);
}

void Audio::setSoundCanPlay(bool on)
{
    m_soundOn = on;
    UserDefault::getInstance()->setBoolForKey("sound", on);
}

void Audio::playMusic(const std::string& path, bool loop)
{
    if (!m_musicOn) return;
    // Reached only with the switch on. A refused request leaves this flag alone and its path is
    // not kept, so the caller must ask again later.
    m_musicStarted = true;
    auto* engine = SimpleAudioEngine::getInstance();
    engine->stopBackgroundMusic(false);
    engine->playBackgroundMusic(path, loop);
}

void Audio::prepare() { SimpleAudioEngine::getInstance()->prepareDevice(); }

void Audio::pauseBackgroundMusic() { SimpleAudioEngine::getInstance()->pauseBackgroundMusic(); }

void Audio::resumeBackgroundMusic()
{
    if (m_musicOn) SimpleAudioEngine::getInstance()->resumeBackgroundMusic();
}

void Audio::playEffect(const std::string& path) { playEffect_Ex(path, false); }

void Audio::playEffect_Ex(const std::string& path, bool loop)
{
    if (m_soundOn) SimpleAudioEngine::getInstance()->playEffect(path, loop, 1.0f, 0.0f, 1.0f);
}

void Audio::stopAllEffects() { SimpleAudioEngine::getInstance()->stopAllEffects(); }

void Audio::addPauseResumeObserver(void* target)
{
    auto* nc = NotificationCenter::getInstance();
    // The lambdas capture nothing and reach the instance through static handlers, so target serves
    // here just as the key for removing the registrations.
    nc->addObserver(target, [](Ref*) { onGamePause(); }, "pause");
    nc->addObserver(target, [](Ref*) { onGameResume(); }, "resume");
}

void Audio::onGamePause()
{
    Audio* audio = getInstance();
    if (audio->getMusicCanPlay()) audio->pauseBackgroundMusic();
}

void Audio::onGameResume()
{
    Audio* audio = getInstance();
    if (audio->getMusicCanPlay()) audio->resumeBackgroundMusic();
}

void Audio::removePauseResumeObserver(void* target)
{
    auto* nc = NotificationCenter::getInstance();
    nc->removeObserver(target, "pause");
    nc->removeObserver(target, "resume");
}
