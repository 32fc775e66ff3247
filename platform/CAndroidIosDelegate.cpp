/*
 * Translates each platform operation into one static Java call, choosing the CJavaHelper wrapper
 * whose signature fits the arguments and result. The quoted texts are Java method names looked up
 * at run time, so spelling and letter case must match the toolkit, even where they differ from the
 * C++ name. CPlatformDelegate sits on both sides: its constructor sets the class path these calls
 * need, its operations arrive here, and the two toolkit callbacks at the end are passed back up to
 * it.
 */
#include "platform/CAndroidIosDelegate.h"
#include "engine/platform/JavaBridge.h"
#include "platform/CJavaHelper.h"
#include "platform/CPlatformDelegate.h"

using eng::JavaBridge;
using eng::JavaValue;

namespace {
// The same CJavaHelper instance whose class path CPlatformDelegate sets; calls made before that
// have no toolkit class to go to.
CJavaHelper* helper() { return CSingleton<CJavaHelper>::getInstance(); }
} // namespace

void CAndroidIosDelegate::doAlert(const std::string& text) { helper()->callStaticVoidStringFunction("alert", text); }
void CAndroidIosDelegate::showAppWall() { helper()->callStaticVoidVoidFunction("showAppWall"); }
void CAndroidIosDelegate::doRate() { helper()->callStaticVoidVoidFunction("doRate"); }
void CAndroidIosDelegate::doShowInterstitialAd() { helper()->callStaticVoidBoolFunction("doShowFullAd", true); }
bool CAndroidIosDelegate::canShowVedioAd() { return helper()->callStaticBoolVoidFunction("canShowVedioAd"); }
void CAndroidIosDelegate::doShowVedioAd() { helper()->callStaticVoidVoidFunction("doShowVedioAd"); }
void CAndroidIosDelegate::doRequestFullAd() { helper()->callStaticVoidVoidFunction("doRequestFullAd"); }
bool CAndroidIosDelegate::isFullAdFinished() { return helper()->callStaticBoolVoidFunction("isFullAdFinished"); }
// The Java name is "setBannerIsTop", without the "At" of the C++ name.
void CAndroidIosDelegate::setBannerIsAtTop(bool top) { helper()->callStaticVoidBoolFunction("setBannerIsTop", top); }
void CAndroidIosDelegate::setBannerVisible(bool visible)
{
    helper()->callStaticVoidBoolFunction("setBannerVisible", visible);
}
void CAndroidIosDelegate::setHalfBannerAdVisiable(bool visible)
{
    helper()->callStaticVoidBoolFunction("setHalfBannerAdVisiable", visible);
}
float CAndroidIosDelegate::getBannerHeight() { return helper()->callStaticFloatVoidFunction("getBannerHeight"); }
void CAndroidIosDelegate::doEventByName(const std::string& name)
{
    helper()->callStaticVoidStringFunction("doEventByName", name);
}
// Goes through the text-plus-int wrapper, so a toolkit without this method brings up a message box
// instead of being ignored silently.
void CAndroidIosDelegate::doEventVaule(const std::string& name, int value)
{
    helper()->callStaticVoidString_IntFunction("doEventVaule", name, value);
}
void CAndroidIosDelegate::doEventPageStart(const std::string& page)
{
    helper()->callStaticVoidStringFunction("doEventPageStart", page);
}
void CAndroidIosDelegate::doEventPageEnd(const std::string& page)
{
    helper()->callStaticVoidStringFunction("doEventPageEnd", page);
}
void CAndroidIosDelegate::doOpenStoreUrl(const std::string& url)
{
    helper()->callStaticVoidStringFunction("doOpenStoreUrl", url);
}
void CAndroidIosDelegate::doOpenStoreUrlForQuorvane(const std::string& url)
{
    helper()->callStaticVoidStringFunction("doOpenStoreUrlForQuorvane", url);
}
void CAndroidIosDelegate::doListDeveloperApps(const std::string& developer)
{
    helper()->callStaticVoidStringFunction("doListDeveloperApps", developer);
}
void CAndroidIosDelegate::doSendEmail() { helper()->callStaticVoidVoidFunction("doSendEmail"); }

bool CAndroidIosDelegate::doCopyPictureToPhoto(const std::string& path, const std::string& name)
{
    // No wrapper covers two texts with a bool result, so the signature is spelled out here; the
    // arguments must stay in the order path, then name. A missing method reads as false, which
    // callers see as a failed copy.
    return JavaBridge::call(helper()->getClassPath(), "copyToPhoto", "(Ljava/lang/String;Ljava/lang/String;)Z",
                            {JavaValue::ofString(path), JavaValue::ofString(name)})
        .value.z;
}

void CAndroidIosDelegate::doHorizontalAlignment(int alignment)
{
    helper()->callStaticVoidIntFunction("setHorizontalAlignment", alignment);
}
// The int wrapper reports a missing "doShake" in a message box, unlike vibrate() below.
void CAndroidIosDelegate::doShake(int value) { helper()->callStaticVoidIntFunction("doShake", value); }
void CAndroidIosDelegate::doShareImage(const std::string& a, const std::string& b, const std::string& c)
{
    helper()->callStaticVoidString3Function("doShareImage", a, b, c);
}
std::string CAndroidIosDelegate::doGetInstalledGames() { return helper()->callStaticStringVoidFunction("GetInstallApps"); }
std::string CAndroidIosDelegate::getOnlineParam(const std::string& key)
{
    return helper()->callStaticString_StringFunction("GetOnlineParam", key);
}
std::string CAndroidIosDelegate::getDeviceIdentify() { return helper()->callStaticStringVoidFunction("GetDeviceIdentify"); }

void CAndroidIosDelegate::vibrate(int milliseconds)
{
    // Calling the bridge directly skips the found check of callStaticVoidIntFunction(), so a
    // toolkit without "vibrate" is passed over quietly.
    JavaBridge::call(helper()->getClassPath(), "vibrate", "(I)V", {JavaValue::ofInt(milliseconds)});
}

void CAndroidIosDelegate::cancelVibrate() { JavaBridge::call(helper()->getClassPath(), "cancelVibrate", "()V"); }

void CAndroidIosDelegate::onBannerShow() { CPlatformDelegate::getInstance()->onBannerShow(); }
// Reaches the game through the facade's video-play-end callback.
void CAndroidIosDelegate::onVedioAdEnd() { CPlatformDelegate::getInstance()->doVedioPlayCallBack(); }
