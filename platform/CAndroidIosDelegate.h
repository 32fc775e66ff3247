#pragma once
// The device side of the platform facade: stateless, one method per toolkit
// method of cn/nelvora/toolkit/FunctionLibrary, each through the CJavaHelper
// wrapper of its signature (copyToPhoto, vibrate and cancelVibrate call the
// bridge directly with CJavaHelper's class path). Main thread.
#include "platform/CSingleton.h"
#include <string>

class CAndroidIosDelegate : public CSingleton<CAndroidIosDelegate> {
public:
    CAndroidIosDelegate() = default;

    void doAlert(const std::string& text);
    void showAppWall();
    void doRate();
    // "doShowFullAd" with true.
    void doShowInterstitialAd();
    bool canShowVedioAd();
    void doShowVedioAd();
    void doRequestFullAd();
    bool isFullAdFinished();
    void setBannerIsAtTop(bool top);
    void setBannerVisible(bool visible);
    void setHalfBannerAdVisiable(bool visible);
    float getBannerHeight();
    void doEventByName(const std::string& name);
    void doEventVaule(const std::string& name, int value);
    void doEventPageStart(const std::string& page);
    void doEventPageEnd(const std::string& page);
    void doOpenStoreUrl(const std::string& url);
    void doOpenStoreUrlForQuorvane(const std::string& url);
    void doListDeveloperApps(const std::string& developer);
    void doSendEmail();
    // True when the picture reached the album.
    bool doCopyPictureToPhoto(const std::string& path, const std::string& name);
    void doHorizontalAlignment(int alignment);
    void doShake(int value);
    void doShareImage(const std::string& a, const std::string& b, const std::string& c);
    // The toolkit's installed-app list: entries "package;…," each ended by ",".
    std::string doGetInstalledGames();
    std::string getOnlineParam(const std::string& key);
    std::string getDeviceIdentify();
    void vibrate(int milliseconds);
    void cancelVibrate();

    // Toolkit callbacks, already on the main thread.
    void onBannerShow();
    void onVedioAdEnd();
};
