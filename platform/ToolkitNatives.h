#pragma once
// What the toolkit calls when something happens on its side: a banner shown, a
// video or interstitial over, a rewarded ad's outcome, a share's outcome.
//
// Any thread. Each hands its work to the main thread through the engine's
// main-thread queue and returns at once; the game's handler runs at the start
// of the next frame. The JNI exports (Java_cn_nelvora_toolkit_…, JniExports.cpp)
// call these; a native toolkit finds them through the Java bridge's native
// methods, registered by registerToolkitNatives().
#include <string>

void FunctionLibrary_onBannerShow();
void FunctionLibrary_onVedioAdEnd();
void FunctionLibrary_onInterstitialClosed();
void RewardedAdsLibrary_onRewardedAdClicked();
void RewardedAdsLibrary_onRewardedAdCanceled();
void RewardedAdsLibrary_onRewardedAdViewed();
void SocialShareLibrary_onShareSuccess();
void SocialShareLibrary_onInviteSuccess();
// `message` in UTF-8.
void SocialShareLibrary_onShareError(const std::string& message);

// Registers the entry points above as the native methods of the three toolkit
// classes (eng::JavaBridge::registerNative). Registering again replaces them; the facades call it when they are built.
void registerToolkitNatives();
