/*
 * Turns the Java VM's native calls into calls of the plain functions in ToolkitNatives, and can
 * also bind the same exports to their Java classes by hand. For that, registerToolkitJniNatives()
 * holds one table per toolkit class and registerClass() binds it, clearing the exception when that
 * fails. A callback's export name, table row and Java declaration have to agree, so a change to
 * one means changing the others.
 */
#ifdef SALON_HAVE_JNI
#include "platform/JniExports.h"
#include "engine/base/Log.h"
#include "engine/platform/JniBridge.h"
#include "platform/ToolkitNatives.h"

// Each export only hands its work on: ToolkitNatives posts it to the main thread.
extern "C" {

// The symbol spells out package, class and method, which is how the VM finds it by name. The
// jclass parameter means the Java method is static.
JNIEXPORT void JNICALL Java_cn_nelvora_toolkit_FunctionLibrary_onBannerShow(JNIEnv*, jclass)
{
    FunctionLibrary_onBannerShow();
}

// The spelling "Vedio" is part of the looked-up name and has to match the Java method.
JNIEXPORT void JNICALL Java_cn_nelvora_toolkit_FunctionLibrary_onVedioAdEnd(JNIEnv*, jclass)
{
    FunctionLibrary_onVedioAdEnd();
}

JNIEXPORT void JNICALL Java_cn_nelvora_toolkit_FunctionLibrary_onInterstitialClosed(JNIEnv*, jclass)
{
    FunctionLibrary_onInterstitialClosed();
}

JNIEXPORT void JNICALL Java_cn_nelvora_toolkit_RewardedAdsLibrary_onRewardedAdClicked(JNIEnv*, jclass)
{
    RewardedAdsLibrary_onRewardedAdClicked();
}

JNIEXPORT void JNICALL Java_cn_nelvora_toolkit_RewardedAdsLibrary_onRewardedAdCanceled(JNIEnv*, jclass)
{
    RewardedAdsLibrary_onRewardedAdCanceled();
}

JNIEXPORT void JNICALL Java_cn_nelvora_toolkit_RewardedAdsLibrary_onRewardedAdViewed(JNIEnv*, jclass)
{
    RewardedAdsLibrary_onRewardedAdViewed();
}

JNIEXPORT void JNICALL Java_cn_nelvora_toolkit_SocialShareLibrary_onShareSuccess(JNIEnv*, jclass)
{
    SocialShareLibrary_onShareSuccess();
}

JNIEXPORT void JNICALL Java_cn_nelvora_toolkit_SocialShareLibrary_onInviteSuccess(JNIEnv*, jclass)
{
    SocialShareLibrary_onInviteSuccess();
}

JNIEXPORT void JNICALL Java_cn_nelvora_toolkit_SocialShareLibrary_onShareError(JNIEnv* env, jclass, jstring message)
{
    // The jstring is a local reference, valid only during this call, so the text is turned into a
    // std::string here, before the work is queued.
    SocialShareLibrary_onShareError(eng::JniBridge::toUtf8(env, message));
}

} // extern "C"

namespace {

// Binds `count` rows of `methods` to one class. `count` must not exceed the table's length, as
// RegisterNatives has no way to check it.
bool registerClass(JNIEnv* env, const char* classPath, const JNINativeMethod* methods, jint count)
{
    jclass cls = env->FindClass(classPath);
    if (!cls) {
        // A failed lookup leaves an exception pending, and the FindClass for the next class must
        // not be called in that state.
        env->ExceptionClear();
        eng::log("JNI: toolkit class %s not found; its callbacks stay unregistered", classPath);
        return false;
    }
    // RegisterNatives returns 0 on success and a negative value on failure, for example when the
    // class has no native method with that name and signature.
    bool ok = env->RegisterNatives(cls, methods, count) == 0;
    if (!ok) {
        env->ExceptionClear();
        eng::log("JNI: %s does not declare the toolkit's native callbacks — check its 'native' methods", classPath);
    }
    // Dropped by hand because a native caller may not return to Java soon, which is when local
    // references are freed. The binding belongs to the class and stays.
    env->DeleteLocalRef(cls);
    return ok;
}

} // namespace

bool registerToolkitJniNatives(JNIEnv* env)
{
    // The casts are there because jni.h declares the name and signature fields as char*.
    static const JNINativeMethod functionLibrary[] = {
        {const_cast<char*>("onBannerShow"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(Java_cn_nelvora_toolkit_FunctionLibrary_onBannerShow)},
        {const_cast<char*>("onVedioAdEnd"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(Java_cn_nelvora_toolkit_FunctionLibrary_onVedioAdEnd)},
        {const_cast<char*>("onInterstitialClosed"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(Java_cn_nelvora_toolkit_FunctionLibrary_onInterstitialClosed)},
    };
    static const JNINativeMethod rewardedAds[] = {
        {const_cast<char*>("onRewardedAdClicked"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(Java_cn_nelvora_toolkit_RewardedAdsLibrary_onRewardedAdClicked)},
        {const_cast<char*>("onRewardedAdCanceled"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(Java_cn_nelvora_toolkit_RewardedAdsLibrary_onRewardedAdCanceled)},
        {const_cast<char*>("onRewardedAdViewed"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(Java_cn_nelvora_toolkit_RewardedAdsLibrary_onRewardedAdViewed)},
    };
    // The function pointers are stored as void*, so the compiler cannot check them against the
    // signatures: only onShareError takes a string, matching its jstring parameter.
    static const JNINativeMethod socialShare[] = {
        {const_cast<char*>("onShareSuccess"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(Java_cn_nelvora_toolkit_SocialShareLibrary_onShareSuccess)},
        {const_cast<char*>("onInviteSuccess"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(Java_cn_nelvora_toolkit_SocialShareLibrary_onInviteSuccess)},
        {const_cast<char*>("onShareError"), const_cast<char*>("(Ljava/lang/String;)V"),
         reinterpret_cast<void*>(Java_cn_nelvora_toolkit_SocialShareLibrary_onShareError)},
    };
    // The last argument is the table's row count: a row added without raising it would stay
    // unregistered.
    bool ok = registerClass(env, "cn/nelvora/toolkit/FunctionLibrary", functionLibrary, 3);
    // The call stands to the left of && so that it runs even after a failure. If FunctionLibrary
    // is missing, the other two classes are still bound and the result is false.
    ok = registerClass(env, "cn/nelvora/toolkit/RewardedAdsLibrary", rewardedAds, 3) && ok;
    ok = registerClass(env, "cn/nelvora/toolkit/SocialShareLibrary", socialShare, 3) && ok;
    return ok;
}
#endif
