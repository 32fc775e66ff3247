#pragma once
// Base of the scenes the banner shows over: the home menu and the three
// activities (spa, makeup, dress-up).
//  - From construction to destruction it observes "pause" and "resume" with
//    Audio's rule: with the music switch on, the music pauses and resumes.
//  - Entered: the banner shows (moved to the bottom first, when the scene asks
//    for it) and an interstitial is preloaded; the scene's own onEnter then
//    builds its view. Left: the banner hides.
#include "scene/CSceneEx.h"

class ActivityScene : public CSceneEx {
public:
    ~ActivityScene() override;

    void onEnter() override;
    void onExit() override;

protected:
    enum class BannerPlace { Unchanged, Bottom };
    explicit ActivityScene(BannerPlace place = BannerPlace::Unchanged);

private:
    BannerPlace m_bannerPlace;
};
