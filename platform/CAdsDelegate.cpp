/*
 * Bridges rewarded ads between game code and the Java toolkit: requests leave as static Java calls
 * on one class path, and outcomes come back as method calls that run whichever callback the game
 * assigned. Building the single instance registers the toolkit's native entry points.
 */
#include "platform/CAdsDelegate.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/JavaBridge.h"
#include "platform/ToolkitNatives.h"

namespace {
const char* const kShowedTimer = "CAdsDelegate::onRewardedAdShowed";
}

CAdsDelegate* CAdsDelegate::getInstance()
{
    static CAdsDelegate instance;
    return &instance;
}

CAdsDelegate::CAdsDelegate() { registerToolkitNatives(); }
CAdsDelegate::~CAdsDelegate() = default;

bool CAdsDelegate::isRewardedAdLoaded() { return eng::JavaBridge::call(m_classPath, "isRewardedAdLoaded", "()Z").value.z; }

void CAdsDelegate::showReardedAd()
{
    setIsCurrentSceneActive(true);
    eng::JavaBridge::call(m_classPath, "showReardedAd", "()V");
}

void CAdsDelegate::showInterstitialAd()
{
    eng::Director::getInstance()->getScheduler()->unschedule(kShowedTimer, this);
}

// Runs the same callback as onRewardedAdViewed(), so the two outcomes look identical to the game.
void CAdsDelegate::onRewardedAdShowed(float)
{
    if (viewedCallback) viewedCallback();
}

void CAdsDelegate::onRewardedAdViewed()
{
    if (viewedCallback) viewedCallback();
}

void CAdsDelegate::onRewardedAdClicked()
{
    if (clickedCallback) clickedCallback();
}

void CAdsDelegate::onRewardedAdCanceled()
{
    if (canceledCallback) canceledCallback();
}
