#pragma once
// Rewarded-video ads: starts them in cn/nelvora/toolkit/RewardedAdsLibrary and
// receives their outcome (viewed, clicked, canceled), already handed to the
// main thread by the toolkit entry points. Unset callbacks are skipped.
#include "engine/base/Ref.h"
#include <functional>
#include <string>

class CAdsDelegate : public eng::Ref {
public:
    // The one delegate, built on first use.
    static CAdsDelegate* getInstance();
    ~CAdsDelegate() override;

    virtual bool getIsCurrentSceneActive() const { return m_bCurrentSceneActive; }
    virtual void setIsCurrentSceneActive(bool active) { m_bCurrentSceneActive = active; }

    // "isRewardedAdLoaded"; false when the toolkit lacks it.
    bool isRewardedAdLoaded();
    // Marks the current scene active, then "showReardedAd".
    void showReardedAd();
    // Only disarms a pending onRewardedAdShowed timer of this delegate; shows nothing.
    void showInterstitialAd();
    // Timer callback: runs the viewed callback.
    void onRewardedAdShowed(float dt);
    void onRewardedAdViewed();
    void onRewardedAdClicked();
    void onRewardedAdCanceled();

    // Game code assigns these directly.
    std::function<void()> viewedCallback;
    std::function<void()> clickedCallback;
    std::function<void()> canceledCallback;

private:
    CAdsDelegate();
    bool m_bCurrentSceneActive = false;
    std::string m_classPath = "cn/nelvora/toolkit/RewardedAdsLibrary";
};
