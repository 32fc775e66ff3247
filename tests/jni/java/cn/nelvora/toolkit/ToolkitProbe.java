package cn.nelvora.toolkit;

// Test helper: calls the toolkit's native callbacks from a Java thread of its
// own, as a device toolkit does, and waits for that thread to finish.
public final class ToolkitProbe {
    private ToolkitProbe() {}

    // which: "banner", "interstitial", "video", "viewed", "clicked", "canceled",
    // "shared", "invited", or any other text: a share error with that message.
    public static void callBackFromThread(final String which) throws InterruptedException {
        Thread t = new Thread(() -> {
            switch (which) {
                case "banner": FunctionLibrary.onBannerShow(); break;
                case "interstitial": FunctionLibrary.onInterstitialClosed(); break;
                case "video": FunctionLibrary.onVedioAdEnd(); break;
                case "viewed": RewardedAdsLibrary.onRewardedAdViewed(); break;
                case "clicked": RewardedAdsLibrary.onRewardedAdClicked(); break;
                case "canceled": RewardedAdsLibrary.onRewardedAdCanceled(); break;
                case "shared": SocialShareLibrary.onShareSuccess(); break;
                case "invited": SocialShareLibrary.onInviteSuccess(); break;
                default: SocialShareLibrary.onShareError(which); break;
            }
        }, "toolkit-callback");
        t.start();
        t.join();
    }
}
