#pragma once
// The platform facade: the game's one way to advertisements, the photo album,
// store pages, sharing, vibration and analytics. Scenes call
// CPlatformDelegate::getInstance() and one operation; each forwards to
// CAndroidIosDelegate and so to the toolkit. The banner flags only record what
// the game last asked for; they are never read back from the toolkit.
//
// Main thread only. The toolkit's callbacks (banner shown, video ended,
// interstitial closed) may arrive on any thread; the exported entry points
// (ToolkitNatives.h) hand them to the main thread before they reach here.
#include "engine/actions/ActionInstant.h"
#include "engine/base/Ref.h"
#include <functional>
#include <string>

// Banner alignment as the toolkit numbers it.
enum EHAligment { kHAligmentLeft = 0, kHAligmentCenter = 1, kHAligmentRight = 2 };

class CPlatformDelegate : public eng::Ref {
public:
    // The one facade, built on first use: reads "EnableShake", points CJavaHelper at
    // FunctionLibrary and becomes vaq_SaveToFile's photo-album copier.
    static CPlatformDelegate* getInstance();

    ~CPlatformDelegate() override;
    // Run after each banner appearance (retained; may be null).
    virtual eng::CallFunc* getBannerShowCall() const { return m_pBannerShowCall; }
    virtual void setBannerShowCall(eng::CallFunc* call);
    // Run before each rate request (retained; may be null).
    virtual eng::CallFunc* getRateTouchCallBack() const { return m_pRateTouchCall; }
    virtual void setRateTouchCallBack(eng::CallFunc* call);

    // ---- banner ----
    void setBannerVisible(bool visible);
    bool getBannerIsVisible() const { return m_bBannerIsVisible; }
    void setBannerIsAtTop(bool top);
    bool getBannerIsAtTop() const { return m_bBannerIsAtTop; }
    // True once a banner has appeared.
    bool getIsBannerShow() const { return m_bIsBannerShow; }
    // Banner height as the toolkit reports it.
    float getBannerHeight();
    void setHalfBannerAdVisiable(bool visible);
    void doSetHorizontalAlignment(EHAligment alignment);

    // ---- interstitials and video ----
    // Asks the toolkit to load an interstitial.
    void doRequestFullAd();
    void doShowInterstitialAd();
    bool isFullAdFinished();
    // Run once, on the main thread, when the next interstitial closes.
    void setFullAdClosedCallback(std::function<void()> callback) { m_fullAdClosedCallback = std::move(callback); }
    bool getCanPlayVedio();
    void doShowVedioAd();
    // Run (and kept) each time a video ad ends.
    void setVedioPlayEnd_callBack(std::function<void()> callback) { m_vedioPlayEndCallback = std::move(callback); }

    // ---- store, rate, mail ----
    // Runs the rate-touch call if set, then asks the toolkit to rate.
    void doRate();
    // A store address or an application package id.
    void doOpenStoreUrl(const std::string& url);
    void doOpenStoreUrlForQuorvane(const std::string& url);
    void doListDeveloperApps(const std::string& developer);
    void showAppWall();
    void doSendEmail();
    void doAlert(const std::string& text);

    // ---- pictures and sharing ----
    // Copies the picture file at `path` into the photo album as `name`; true when it got there.
    bool doCopyPictureToPhoto(const std::string& path, const std::string& name);
    void doShareImage(const std::string& a, const std::string& b, const std::string& c);

    // ---- vibration ----
    // Stores the switch (also as the stored bool "EnableShake").
    void setEnableShake(bool enable);
    // The stored "EnableShake", default false.
    bool getEnableShake() const;
    // Forwards only while shaking is enabled.
    void doShake(int value);
    void onVibrate(int milliseconds);
    void onCancelVibrate();

    // ---- analytics and device ----
    void doEventByName(const std::string& name);
    void doEventVaule(const std::string& name, int value);
    void doEventPageStart(const std::string& page);
    void doEventPageEnd(const std::string& page);
    std::string getOnlineParam(const std::string& key);
    std::string getDeviceIdentify();
    // The toolkit's installed-app list, unfiltered.
    std::string getInstallAppPackages();
    // Package names of installed apps whose entry contains `filter`, joined by ","; "null" when none.
    std::string getInstalledGames(const std::string& filter);

    // ---- nothing on this platform ----
    void doShowMoreGames() {}
    void doPlaySound(const std::string&) {}
    void doSetAdBorderVisible(bool) {}
    void doCallVoid_VoidFunctions(const std::string&) {}
    void doCallVoid_StrFunctions(const std::string&, const std::string&) {}
    void doCallVoid_StrIntFunctions(const std::string&, const std::string&, int) {}
    void doCallVoid_StrFloatFunctions(const std::string&, const std::string&, float) {}
    bool isDeviceIPhoneX() const { return false; }

    // ---- toolkit callbacks (main thread) ----
    // A banner appeared: 0.1 s later post "BannerShow" and "BannerShow2", hide it
    // again if the game wants it hidden, then run the banner-show call.
    void onBannerShow();
    // An interstitial closed: runs the full-ad-closed callback once.
    void onFullAdClose();
    // A video ad ended: runs the video-play-end callback.
    void doVedioPlayCallBack();

private:
    CPlatformDelegate();
    void onBannerShowTimer(float dt);

    eng::CallFunc* m_pBannerShowCall = nullptr;
    eng::CallFunc* m_pRateTouchCall = nullptr;
    bool m_bIsBannerShow = false;
    bool m_bBannerIsAtTop = true;
    bool m_bBannerIsVisible = true;
    bool m_bEnableShake = false;
    std::function<void()> m_vedioPlayEndCallback;
    std::function<void()> m_fullAdClosedCallback;
};
