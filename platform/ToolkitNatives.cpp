/*
 * Carries the toolkit's events from whatever thread they arrive on to the game's delegates on the
 * main thread. Each entry point posts a small job that looks up its delegate and calls the
 * matching handler. registerToolkitNatives() offers the same functions to JavaBridge, so calls
 * through the bridge and through the JNI exports follow one path from here on.
 */
#include "platform/ToolkitNatives.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/platform/JavaBridge.h"
#include "platform/CAdsDelegate.h"
#include "platform/CAndroidIosDelegate.h"
#include "platform/CPlatformDelegate.h"
#include "platform/CSocialShareDelegate.h"

using eng::JavaBridge;
using eng::JavaValue;

namespace {
void onMain(std::function<void()> job) { eng::MainThreadQueue::instance().post(std::move(job)); }
} // namespace

void FunctionLibrary_onBannerShow()
{
    // The singleton is looked up inside the job, not before it: getInstance() creates the object
    // without a lock, so two threads calling it at once could build two.
    onMain([] { CSingleton<CAndroidIosDelegate>::getInstance()->onBannerShow(); });
}

void FunctionLibrary_onVedioAdEnd()
{
    onMain([] { CSingleton<CAndroidIosDelegate>::getInstance()->onVedioAdEnd(); });
}

void FunctionLibrary_onInterstitialClosed()
{
    // This event goes to CPlatformDelegate, unlike the other two of the same Java class.
    onMain([] { CPlatformDelegate::getInstance()->onFullAdClose(); });
}

void RewardedAdsLibrary_onRewardedAdClicked()
{
    onMain([] { CAdsDelegate::getInstance()->onRewardedAdClicked(); });
}

void RewardedAdsLibrary_onRewardedAdCanceled()
{
    onMain([] { CAdsDelegate::getInstance()->onRewardedAdCanceled(); });
}

void RewardedAdsLibrary_onRewardedAdViewed()
{
    onMain([] { CAdsDelegate::getInstance()->onRewardedAdViewed(); });
}

void SocialShareLibrary_onShareSuccess()
{
    // If this lookup is what first builds the delegate, its callbacks are still unset and the
    // event is dropped.
    onMain([] { CSocialShareDelegate::getInstance()->onShareSuccess(); });
}

void SocialShareLibrary_onInviteSuccess()
{
    onMain([] { CSocialShareDelegate::getInstance()->onInviteSuccess(); });
}

void SocialShareLibrary_onShareError(const std::string& message)
{
    // Captured by value because the caller's string may be gone when the job runs. The c_str()
    // pointer refers to the job's own copy and lasts as long as the handler call.
    onMain([message] { CSocialShareDelegate::getInstance()->onShareError(message.c_str()); });
}

void registerToolkitNatives()
{
    {
        const std::string fl = "cn/nelvora/toolkit/FunctionLibrary";
        const std::string ra = "cn/nelvora/toolkit/RewardedAdsLibrary";
        const std::string ss = "cn/nelvora/toolkit/SocialShareLibrary";
        // Adapts a function without parameters to the bridge's handler form, ignoring the
        // arguments. fn is captured by value, since the parameter ends when plain returns.
        auto plain = [](void (*fn)()) { return [fn](const std::vector<JavaValue>&) { fn(); }; };
        JavaBridge::registerNative(fl, "onBannerShow", "()V", plain(FunctionLibrary_onBannerShow));
        JavaBridge::registerNative(fl, "onVedioAdEnd", "()V", plain(FunctionLibrary_onVedioAdEnd));
        JavaBridge::registerNative(fl, "onInterstitialClosed", "()V", plain(FunctionLibrary_onInterstitialClosed));
        JavaBridge::registerNative(ra, "onRewardedAdClicked", "()V", plain(RewardedAdsLibrary_onRewardedAdClicked));
        JavaBridge::registerNative(ra, "onRewardedAdCanceled", "()V", plain(RewardedAdsLibrary_onRewardedAdCanceled));
        JavaBridge::registerNative(ra, "onRewardedAdViewed", "()V", plain(RewardedAdsLibrary_onRewardedAdViewed));
        JavaBridge::registerNative(ss, "onShareSuccess", "()V", plain(SocialShareLibrary_onShareSuccess));
        JavaBridge::registerNative(ss, "onInviteSuccess", "()V", plain(SocialShareLibrary_onInviteSuccess));
        // args[0] relies on the one string promised by the signature, so the two must change
        // together.
        JavaBridge::registerNative(ss, "onShareError", "(Ljava/lang/String;)V",
                                   [](const std::vector<JavaValue>& args) { SocialShareLibrary_onShareError(args[0].s); });
    }
}
