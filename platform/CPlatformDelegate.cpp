/*
 * Passes the game's platform requests to CAndroidIosDelegate and turns toolkit events into
 * callbacks and notifications. Its constructor must run before the toolkit is used, since it sets
 * the Java class path, registers the native entry points and installs the photo-album copier.
 * Banner and shake settings are kept here as well as sent on or stored, so that later events can
 * be judged against them. Banner events take a delayed path through the scheduler, while
 * interstitial and video endings run their callbacks at once.
 */
#include "platform/CPlatformDelegate.h"
#include "engine/base/Director.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Scheduler.h"
#include "engine/base/UserDefault.h"
#include "platform/CAndroidIosDelegate.h"
#include "platform/CJavaHelper.h"
#include "platform/ToolkitNatives.h"
#include "scene/vaqNodeUtils.h"
#include <vector>

namespace {

// Together with the target `this`, this key identifies the timer, so scheduling and unscheduling
// must use the same one.
const char* const kBannerTimer = "CPlatformDelegate::onBannerShow";

CAndroidIosDelegate* device() { return CSingleton<CAndroidIosDelegate>::getInstance(); }

void runCall(eng::CallFunc* call)
{
    if (call) call->execute();
}

// Swaps a retained pointer; null is accepted on either side and simply empties or fills the field.
// The new call is retained before the old one is released, so a new call kept alive only by the
// old one survives the swap.
void replaceRetained(eng::CallFunc*& field, eng::CallFunc* call)
{
    if (field == call) return;
    if (call) call->retain();
    if (field) field->release();
    field = call;
}

} // namespace

CPlatformDelegate* CPlatformDelegate::getInstance()
{
    static CPlatformDelegate instance;
    return &instance;
}

CPlatformDelegate::CPlatformDelegate()
{
    // Caches the stored switch, so doShake() tests a member instead of reading the settings each
    // time.
    m_bEnableShake = getEnableShake();
    CSingleton<CJavaHelper>::getInstance()->setClassPath("cn/nelvora/toolkit/FunctionLibrary");
    registerToolkitNatives();
    // The handler captures nothing and looks the facade up when it runs, by which time
    // construction has to be finished: getInstance() must not be re-entered while its static is
    // being built.
    vaq_SetCopyPictureHandler([](const std::string& fullPath, const std::string& fileName) {
        return CPlatformDelegate::getInstance()->doCopyPictureToPhoto(fullPath, fileName);
    });
}

CPlatformDelegate::~CPlatformDelegate()
{
    // At program exit: the scheduler may already be gone, so only the calls are let go.
    if (m_pBannerShowCall) m_pBannerShowCall->release();
    if (m_pRateTouchCall) m_pRateTouchCall->release();
}

void CPlatformDelegate::setBannerShowCall(eng::CallFunc* call) { replaceRetained(m_pBannerShowCall, call); }
void CPlatformDelegate::setRateTouchCallBack(eng::CallFunc* call) { replaceRetained(m_pRateTouchCall, call); }

void CPlatformDelegate::setBannerVisible(bool visible)
{
    // Recorded as the game's wish; onBannerShowTimer() compares a newly shown banner with it.
    m_bBannerIsVisible = visible;
    device()->setBannerVisible(visible);
}

void CPlatformDelegate::setBannerIsAtTop(bool top)
{
    m_bBannerIsAtTop = top;
    device()->setBannerIsAtTop(top);
}

float CPlatformDelegate::getBannerHeight() { return device()->getBannerHeight(); }
void CPlatformDelegate::setHalfBannerAdVisiable(bool visible) { device()->setHalfBannerAdVisiable(visible); }
void CPlatformDelegate::doSetHorizontalAlignment(EHAligment alignment) { device()->doHorizontalAlignment(int(alignment)); }

void CPlatformDelegate::doRequestFullAd() { device()->doRequestFullAd(); }
void CPlatformDelegate::doShowInterstitialAd() { device()->doShowInterstitialAd(); }
bool CPlatformDelegate::isFullAdFinished() { return device()->isFullAdFinished(); }
bool CPlatformDelegate::getCanPlayVedio() { return device()->canShowVedioAd(); }
void CPlatformDelegate::doShowVedioAd() { device()->doShowVedioAd(); }

void CPlatformDelegate::doRate()
{
    // The game's call runs first, so whatever it does is done before the toolkit is asked to rate.
    runCall(m_pRateTouchCall);
    device()->doRate();
}

void CPlatformDelegate::doOpenStoreUrl(const std::string& url) { device()->doOpenStoreUrl(url); }
void CPlatformDelegate::doOpenStoreUrlForQuorvane(const std::string& url) { device()->doOpenStoreUrlForQuorvane(url); }
void CPlatformDelegate::doListDeveloperApps(const std::string& developer) { device()->doListDeveloperApps(developer); }
void CPlatformDelegate::showAppWall() { device()->showAppWall(); }
void CPlatformDelegate::doSendEmail() { device()->doSendEmail(); }
void CPlatformDelegate::doAlert(const std::string& text) { device()->doAlert(text); }

bool CPlatformDelegate::doCopyPictureToPhoto(const std::string& path, const std::string& name)
{
    return device()->doCopyPictureToPhoto(path, name);
}

void CPlatformDelegate::doShareImage(const std::string& a, const std::string& b, const std::string& c)
{
    device()->doShareImage(a, b, c);
}

void CPlatformDelegate::setEnableShake(bool enable)
{
    // Member and stored value change together, keeping doShake() and getEnableShake() in
    // agreement.
    m_bEnableShake = enable;
    eng::UserDefault::getInstance()->setBoolForKey("EnableShake", enable);
}

bool CPlatformDelegate::getEnableShake() const { return eng::UserDefault::getInstance()->getBoolForKey("EnableShake", false); }

void CPlatformDelegate::doShake(int value)
{
    if (m_bEnableShake) device()->doShake(value);
}

// Not subject to the shake switch; only doShake() is.
void CPlatformDelegate::onVibrate(int milliseconds) { device()->vibrate(milliseconds); }
void CPlatformDelegate::onCancelVibrate() { device()->cancelVibrate(); }

void CPlatformDelegate::doEventByName(const std::string& name) { device()->doEventByName(name); }
void CPlatformDelegate::doEventVaule(const std::string& name, int value) { device()->doEventVaule(name, value); }
void CPlatformDelegate::doEventPageStart(const std::string& page) { device()->doEventPageStart(page); }
void CPlatformDelegate::doEventPageEnd(const std::string& page) { device()->doEventPageEnd(page); }
std::string CPlatformDelegate::getOnlineParam(const std::string& key) { return device()->getOnlineParam(key); }
std::string CPlatformDelegate::getDeviceIdentify() { return device()->getDeviceIdentify(); }
std::string CPlatformDelegate::getInstallAppPackages() { return device()->doGetInstalledGames(); }

// Works through the comma-separated list, keeping entries that contain the filter anywhere, not
// just in the part before the ';'. With filter "abc", the list "com.abc1;x,org.z;y," yields
// "com.abc": the ';' is at index 8, so seven characters are taken, and the second entry does not
// match.
std::string CPlatformDelegate::getInstalledGames(const std::string& filter)
{
    std::string joined;
    // Tracks matches separately from the text, because a ';' at index 0 or 1 gives an empty name
    // that still counts as a match and must not turn into "null".
    bool any = false;
    for (const std::string& piece : splitString(device()->doGetInstalledGames(), ",")) {
        if (piece.find(filter) == std::string::npos) continue;
        size_t p = piece.find(';');
        // Entries without a ';' are dropped even when they match; this also covers an empty piece,
        // which an empty filter would let through.
        if (p == std::string::npos) continue;
        // One character fewer than the text before the ';', as the game has always taken it.
        std::string name = piece.substr(0, p > 0 ? p - 1 : 0);
        if (any) joined += ",";
        joined += name;
        any = true;
    }
    return any ? joined : "null";
}

void CPlatformDelegate::onBannerShow()
{
    // Set at once, before the 0.1 s delay, and not cleared again by later hiding.
    m_bIsBannerShow = true;
    // Interval 0 and repeat 0 with a 0.1 s delay make this a single delayed run.
    eng::Director::getInstance()->getScheduler()->schedule([this](float dt) { onBannerShowTimer(dt); }, this, 0.0f, 0,
                                                           0.1f, false, kBannerTimer);
}

void CPlatformDelegate::onBannerShowTimer(float)
{
    eng::Director::getInstance()->getScheduler()->unschedule(kBannerTimer, this);
    auto* center = eng::NotificationCenter::getInstance();
    // Observers run before the visibility check below, so one that calls setBannerVisible() from
    // its handler decides whether this banner stays.
    center->postNotification("BannerShow", this);
    center->postNotification("BannerShow2", this);
    // A banner the toolkit showed while the game wants none is hidden again.
    if (!m_bBannerIsVisible) setBannerVisible(false);
    runCall(m_pBannerShowCall);
}

void CPlatformDelegate::onFullAdClose()
{
    if (!m_fullAdClosedCallback) return;
    // Taken out before it runs, so a callback that sets a new one keeps it.
    std::function<void()> callback = std::move(m_fullAdClosedCallback);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly;
    // otherwise the next close could run it again.
    m_fullAdClosedCallback = nullptr;
    callback();
}

void CPlatformDelegate::doVedioPlayCallBack()
{
    if (m_vedioPlayEndCallback) m_vedioPlayEndCallback();
}
