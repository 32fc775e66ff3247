package cn.nelvora.toolkit;

// Rewarded video, for the JVM tests: a video is always "loaded"; showing one logs the call.
public final class RewardedAdsLibrary {
    private RewardedAdsLibrary() {}

    public static boolean isRewardedAdLoaded() { FunctionLibrary.log("isRewardedAdLoaded"); return true; }
    public static void showReardedAd() { FunctionLibrary.log("showReardedAd"); }

    public static native void onRewardedAdClicked();
    public static native void onRewardedAdCanceled();
    public static native void onRewardedAdViewed();
}
