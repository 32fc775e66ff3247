#pragma once
// The one way the game plays sound: background music and effects, filtered
// through the player's two switches, stored as "music" and "sound" (both true
// when absent, and not written until a switch changes). Hands the requests to
// the engine's simple audio engine. Paths are resource names ("music/click.wav").
//
// Background and foreground: scenes observe "pause" and "resume" through
// addPauseResumeObserver (in their constructor) and removePauseResumeObserver
// (in their destructor); with the music switch on, "pause" pauses the music
// and "resume" resumes it. Effects are left alone.
//
// Main thread only.
#include <string>

class Audio {
public:
    // The single instance; the first call reads "music" and "sound". Owned by the class.
    static Audio* getInstance();
    // Deletes the instance so the next getInstance() reads the store again (tests only).
    static void resetForTest();

    bool getMusicCanPlay() const { return m_musicOn; }
    // Off pauses the music; on resumes it if any music was started, else only
    // marks music as started. Stores "music".
    void setMusicCanPlay(bool on);
    bool getSoundCanPlay() const { return m_soundOn; }
    // Stores "sound". Effects already playing go on (a looping tool sound
    // ends only with stopAllEffects).
    void setSoundCanPlay(bool on);

    // With music on: stops what played and starts `path` from its beginning
    // (also when it is the same file), looping when asked. With music off: nothing.
    void playMusic(const std::string& path, bool loop);
    // Music or effects come soon: the engine readies its sound device meanwhile.
    void prepare();
    // Pauses whatever the switch says.
    void pauseBackgroundMusic();
    // Resumes at the paused position, only with music on.
    void resumeBackgroundMusic();
    // With sound on, plays `path` once at pitch 1, pan 0, gain 1.
    void playEffect(const std::string& path);
    // As playEffect, looping when asked (the spa tools' running sounds).
    void playEffect_Ex(const std::string& path, bool loop);
    // Stops every effect, looping ones included, whatever the switches say.
    void stopAllEffects();

    // Registers `target` (a scene) for "pause" and "resume" with the rule above.
    static void addPauseResumeObserver(void* target);
    // Drops both registrations of `target`; call it from the scene's destructor.
    static void removePauseResumeObserver(void* target);
    // The rule itself, for scenes that observe the notifications with handlers of their own.
    static void onGamePause();
    static void onGameResume();

private:
    Audio();
    bool m_musicOn = true;
    bool m_soundOn = true;
    bool m_musicStarted = false;
    static Audio* s_instance;
};
