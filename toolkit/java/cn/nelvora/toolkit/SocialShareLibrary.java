package cn.nelvora.toolkit;

// Sharing, for the JVM tests: every call is logged (in FunctionLibrary's log).
// getSharePlatform is left out on purpose (the native side reads 0).
public final class SocialShareLibrary {
    private SocialShareLibrary() {}

    public static void feedback() { FunctionLibrary.log("feedback"); }
    public static void alert(String text) { FunctionLibrary.log("share.alert", text); }
    public static void inviteFriend(String a, String b) { FunctionLibrary.log("inviteFriend", a, b); }
    public static void facebookShare(String a, String b, String c, String d) {
        FunctionLibrary.log("facebookShare", a, b, c, d);
    }
    public static void twitterShare(String a, String b, String c) { FunctionLibrary.log("twitterShare", a, b, c); }
    public static void systemShare(String a, String b, String c) { FunctionLibrary.log("systemShare", a, b, c); }

    public static native void onShareSuccess();
    public static native void onInviteSuccess();
    public static native void onShareError(String message);
}
