package cn.nelvora.toolkit;

// The toolkit's main class as the native side calls it, for running the
// game's JNI path on a desktop VM. Each call is written to a log that the
// tests read with takeCalls(). Left out on purpose, so the native side's
// missing-method path runs for real: setHorizontalAlignment, doShake,
// isFullAdFinished, getBannerHeight, GetDeviceIdentify.
public final class FunctionLibrary {
    private static final StringBuilder calls = new StringBuilder();
    // What GetInstallApps answers; entries each ended by ",".
    public static String installedApps = "";

    private FunctionLibrary() {}

    static synchronized void log(String method, Object... args) {
        calls.append(method).append('(');
        for (int i = 0; i < args.length; i++) {
            if (i > 0) calls.append('|');
            calls.append(String.valueOf(args[i]));
        }
        calls.append(")\n");
    }

    // Every call since the last take, one "method(arg|arg)" a line.
    public static synchronized String takeCalls() {
        String s = calls.toString();
        calls.setLength(0);
        return s;
    }

    public static void showAppWall() { log("showAppWall"); }
    public static void doRate() { log("doRate"); }
    public static void doShowVedioAd() { log("doShowVedioAd"); }
    public static void doRequestFullAd() { log("doRequestFullAd"); }
    public static void doSendEmail() { log("doSendEmail"); }
    public static void cancelVibrate() { log("cancelVibrate"); }

    public static boolean canShowVedioAd() { log("canShowVedioAd"); return true; }

    public static void doShowFullAd(boolean show) { log("doShowFullAd", show); }
    public static void setBannerIsTop(boolean top) { log("setBannerIsTop", top); }
    public static void setBannerVisible(boolean visible) { log("setBannerVisible", visible); }
    public static void setHalfBannerAdVisiable(boolean visible) { log("setHalfBannerAdVisiable", visible); }

    public static void vibrate(int ms) { log("vibrate", ms); }

    public static void alert(String text) { log("alert", text); }
    public static void doEventByName(String name) { log("doEventByName", name); }
    public static void doEventPageStart(String page) { log("doEventPageStart", page); }
    public static void doEventPageEnd(String page) { log("doEventPageEnd", page); }
    public static void doOpenStoreUrl(String url) { log("doOpenStoreUrl", url); }
    public static void doOpenStoreUrlForQuorvane(String url) { log("doOpenStoreUrlForQuorvane", url); }
    public static void doListDeveloperApps(String developer) { log("doListDeveloperApps", developer); }

    public static void doEventVaule(String name, int value) { log("doEventVaule", name, value); }
    public static void doShareImage(String a, String b, String c) { log("doShareImage", a, b, c); }

    // The album is not real here: a .png name "arrives", anything else does not.
    public static boolean copyToPhoto(String path, String name) {
        log("copyToPhoto", path, name);
        return name.endsWith(".png");
    }

    public static String GetInstallApps() { log("GetInstallApps"); return installedApps; }
    // Echoes the key with text outside ASCII and outside the BMP around it.
    public static String GetOnlineParam(String key) {
        log("GetOnlineParam", key);
        return "\u503c:" + key + ":\uD83C\uDF80";
    }

    public static native void onBannerShow();
    public static native void onVedioAdEnd();
    public static native void onInterstitialClosed();
}
