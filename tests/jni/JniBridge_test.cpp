// The game's JNI path on a real Java VM: each wrapper reaches its Java method
// with its arguments and brings back the Java result, texts in UTF-8 both
// ways; missing methods read as zero with the exception cleared; no local
// reference outlives a call; a Java thread's callback runs on the main thread.
#include "engine/base/UserDefault.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Trace.h"
#include "engine/platform/JniBridge.h"
#include "jni/JvmMain.h"
#include "platform/CAdsDelegate.h"
#include "platform/CAndroidIosDelegate.h"
#include "platform/CJavaHelper.h"
#include "platform/CPlatformDelegate.h"
#include "platform/CSocialShareDelegate.h"
#include "support/HeadlessTest.h"
#include <functional>
#include <jvmti.h>
#include <thread>

using eng::JavaValue;

namespace {

// Calls made through the game's wrappers run against a Java VM, and a log kept on the Java side
// shows which method was reached and with which arguments. The helpers below read that log, set up
// Java state and start callbacks with plain JNI calls. The fixture installs a new bridge for each
// test and empties the log, so a test sees only its own calls. Further tests count the local
// references the VM holds and follow callbacks from a Java thread to the main thread.
const char* const kFL = "cn/nelvora/toolkit/FunctionLibrary";

CPlatformDelegate* facade() { return CPlatformDelegate::getInstance(); }
CJavaHelper* helper() { return CSingleton<CJavaHelper>::getInstance(); }

// Raw JNI, so the checks do not lean on the bridge under test.
std::string callJavaString(const char* cls, const char* method, const char* arg = nullptr)
{
    JNIEnv* env = testJniEnv();
    jclass c = env->FindClass(cls);
    std::string out;
    // A null arg selects a method that takes nothing and returns a String; otherwise a void method
    // taking one String is called and the result stays empty.
    if (!arg) {
        jmethodID m = env->GetStaticMethodID(c, method, "()Ljava/lang/String;");
        auto s = static_cast<jstring>(env->CallStaticObjectMethod(c, m));
        out = eng::JniBridge::toUtf8(env, s);
        // The main thread does not return into Java, so its local references stay until they are
        // deleted by hand. Left alone, they would pile up over the whole test run.
        env->DeleteLocalRef(s);
    } else {
        jmethodID m = env->GetStaticMethodID(c, method, "(Ljava/lang/String;)V");
        jstring a = eng::JniBridge::newString(env, arg);
        env->CallStaticVoidMethod(c, m, a);
        env->DeleteLocalRef(a);
    }
    // A pending exception is reported as a failure and then cleared, because most JNI functions
    // must not be called while one is pending.
    EXPECT_FALSE(env->ExceptionCheck());
    env->ExceptionClear();
    env->DeleteLocalRef(c);
    return out;
}

// Reading also empties the Java log, so two reads in a row never show the same call twice. Each
// call is one line ending in a newline.
std::string takeJavaCalls() { return callJavaString(kFL, "takeCalls"); }

// Writes the static field that GetInstallApps answers from. The value stays until it is set again,
// which a later row of the wrapper table relies on.
void setInstalledApps(const std::string& list)
{
    JNIEnv* env = testJniEnv();
    jclass c = env->FindClass(kFL);
    jfieldID f = env->GetStaticFieldID(c, "installedApps", "Ljava/lang/String;");
    jstring s = eng::JniBridge::newString(env, list);
    env->SetStaticObjectField(c, f, s);
    env->DeleteLocalRef(s);
    env->DeleteLocalRef(c);
}

// The text picks the callback that the Java thread makes; one that names no known callback arrives
// as the message of a share error.
void callBackFromJavaThread(const std::string& which)
{
    callJavaString("cn/nelvora/toolkit/ToolkitProbe", "callBackFromThread", which.c_str());
}

std::vector<std::string> messageBoxes()
{
    std::vector<std::string> out;
    for (const auto& l : eng::Trace::instance().captured("messagebox")) out.push_back(l);
    return out;
}

// JNI local references the VM holds for the calling thread, counted from the heap roots.
jlong g_wantedThread = 0;
// Counted up by countLocals during a heap walk and set back to 0 before each walk.
int g_localRefs = 0;
// The kind is tested first because info is a union, whose jni_local part is only valid for JNI
// local references. References held by other threads are skipped.
jint JNICALL countLocals(jvmtiHeapReferenceKind kind, const jvmtiHeapReferenceInfo* info, jlong, jlong, jlong,
                         jlong*, jlong*, jint, void*)
{
    if (kind == JVMTI_HEAP_REFERENCE_JNI_LOCAL && info && info->jni_local.thread_id == g_wantedThread) ++g_localRefs;
    return 0; // roots only: do not follow their references
}

// Asks Java for the id of the current thread, then walks the heap roots and counts the local
// references that belong to that id.
int localReferencesOfThisThread(jvmtiEnv* jvmti)
{
    JNIEnv* env = testJniEnv();
    // The frame drops the class and thread references made here before the walk begins, so the
    // measurement does not count itself.
    env->PushLocalFrame(4);
    jclass threadClass = env->FindClass("java/lang/Thread");
    jobject self = env->CallStaticObjectMethod(threadClass, env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;"));
    g_wantedThread = env->CallLongMethod(self, env->GetMethodID(threadClass, "getId", "()J"));
    env->PopLocalFrame(nullptr);
    jvmtiHeapCallbacks callbacks{};
    callbacks.heap_reference_callback = countLocals;
    g_localRefs = 0;
    // With no initial object given, the walk starts at the heap roots, which is where local
    // references are reported.
    EXPECT_EQ(jvmti->FollowReferences(0, nullptr, nullptr, &callbacks, nullptr), JVMTI_ERROR_NONE);
    return g_localRefs;
}

} // namespace

// Puts a JniBridge over the shared VM in place for each test and takes it out again afterwards,
// before the base fixture is torn down.
class JniTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        ASSERT_NE(testJavaVM(), nullptr);
        eng::JavaBridge::install(std::make_shared<eng::JniBridge>(testJavaVM()));
        facade(); // points CJavaHelper at FunctionLibrary
        // Throws away what earlier tests and the setup itself may have logged.
        takeJavaCalls();
    }
    void TearDown() override
    {
        eng::JavaBridge::install(nullptr);
        HeadlessTest::TearDown();
    }
};

TEST_F(JniTest, EachWrapperReachesItsJavaMethodWithItsArgumentsAndReturnsTheJavaResult)
{
    struct Row {
        std::function<std::string()> op; // returns the result as text ("" for void)
        std::string result, javaCall;
    };
    auto b = [](bool v) { return std::string(v ? "true" : "false"); };
    // The texts include emoji on purpose: they lie outside the basic plane, where JNI's own
    // modified UTF-8 differs from standard UTF-8, so a bridge that mixed the two up would fail
    // here.
    const std::vector<Row> rows = {
        {[] { helper()->callStaticVoidVoidFunction("showAppWall"); return std::string(); }, "", "showAppWall()"},
        {[&] { return b(helper()->callStaticBoolVoidFunction("canShowVedioAd")); }, "true", "canShowVedioAd()"},
        {[] { helper()->callStaticVoidBoolFunction("setBannerVisible", false); return std::string(); }, "",
         "setBannerVisible(false)"},
        {[] { return std::to_string(helper()->callStaticFloatVoidFunction("getBannerHeight")); }, "0.000000",
         ""}, // left out of the Java class: reads 0.0
        {[] { helper()->callStaticVoidIntFunction("vibrate", 40); return std::string(); }, "", "vibrate(40)"},
        {[] { helper()->callStaticVoidStringFunction("doEventByName", "选择_白雪👸"); return std::string(); }, "",
         "doEventByName(选择_白雪👸)"},
        {[] { helper()->callStaticVoidString_IntFunction("doEventVaule", "金币", -7); return std::string(); }, "",
         "doEventVaule(金币|-7)"},
        {[] { helper()->callStaticVoidString3Function("doShareImage", "a", "ä", "😀"); return std::string(); }, "",
         "doShareImage(a|ä|😀)"},
        {[] { return helper()->callStaticString_StringFunction("GetOnlineParam", "κλειδί"); }, "值:κλειδί:🎀",
         "GetOnlineParam(κλειδί)"},
        {[] { setInstalledApps("x.abc.one;5,y.other;1,z.abc"); return helper()->callStaticStringVoidFunction("GetInstallApps"); },
         "x.abc.one;5,y.other;1,z.abc", "GetInstallApps()"},
        // Through the facade and the delegates, including the direct calls.
        {[&] { return b(facade()->doCopyPictureToPhoto("/data/照片/x.png", "x.png")); }, "true",
         "copyToPhoto(/data/照片/x.png|x.png)"},
        {[&] { return b(facade()->doCopyPictureToPhoto("/data/x.jpg", "x.jpg")); }, "false",
         "copyToPhoto(/data/x.jpg|x.jpg)"},
        {[] { facade()->onCancelVibrate(); return std::string(); }, "", "cancelVibrate()"},
        {[] { facade()->doShowInterstitialAd(); return std::string(); }, "", "doShowFullAd(true)"},
        {[] { facade()->doOpenStoreUrl("market://details?id=a.b"); return std::string(); }, "",
         "doOpenStoreUrl(market://details?id=a.b)"},
        {[] { return facade()->getInstalledGames("abc"); }, "x.abc.on", "GetInstallApps()"},
        {[&] { return b(CAdsDelegate::getInstance()->isRewardedAdLoaded()); }, "true", "isRewardedAdLoaded()"},
        {[] { CAdsDelegate::getInstance()->showReardedAd(); return std::string(); }, "", "showReardedAd()"},
        {[] {
             // Four different values, so that the expected order B, D, C, A would show any two
             // arguments being swapped.
             SocialShareInfo info;
             info.A = "A";
             info.B = "B";
             info.C = "C";
             info.D = "D";
             info.platform = 1;
             CSocialShareDelegate::getInstance()->socialShare(info);
             return std::string();
         },
         "", "facebookShare(B|D|C|A)"},
        {[] { CSocialShareDelegate::getInstance()->inviteFriend("友", "b"); return std::string(); }, "",
         "inviteFriend(友|b)"},
        {[] { CSocialShareDelegate::getInstance()->alert("x"); return std::string(); }, "", "share.alert(x)"},
        {[] { CSocialShareDelegate::getInstance()->doFeedback(); return std::string(); }, "", "feedback()"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.op(), row.result) << row.javaCall;
        // Read after every row, so each row is matched with its own call alone. A row whose method
        // is missing must leave the log empty.
        EXPECT_EQ(takeJavaCalls(), row.javaCall.empty() ? "" : row.javaCall + "\n");
        EXPECT_FALSE(testJniEnv()->ExceptionCheck());
    }
    // Holds although getBannerHeight is missing from the Java class: the float wrapper returns 0
    // without a message box.
    EXPECT_TRUE(messageBoxes().empty());
}

TEST_F(JniTest, AMissingMethodReadsAsZeroWithTheExceptionClearedAndTheIntWrappersSaySo)
{
    // With shake disabled doShake would stop in the facade and never look for the Java method.
    facade()->setEnableShake(true);
    facade()->doSetHorizontalAlignment(kHAligmentLeft);
    facade()->doShake(3);
    EXPECT_FALSE(facade()->isFullAdFinished());
    EXPECT_EQ(facade()->getDeviceIdentify(), "");
    EXPECT_EQ(CSocialShareDelegate::getInstance()->getSharePlatform(), 0);
    EXPECT_FALSE(testJniEnv()->ExceptionCheck());
    auto missingClass = eng::JavaBridge::call("cn/nelvora/toolkit/NoSuchLibrary", "doRate", "()V");
    EXPECT_FALSE(missingClass.found);
    auto boxes = messageBoxes();
    // Stops the test here if the count differs, since the lines below index both entries. The
    // remaining misses, including the missing class, add no box.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("\"title\":\"setHorizontalAlignment\",\"message\":\"function not exist!\""), std::string::npos);
    EXPECT_NE(boxes[1].find("\"title\":\"doShake\",\"message\":\"function not exist!\""), std::string::npos);
    // The VM is still in order: the next call goes through.
    facade()->doEventByName("after");
    EXPECT_EQ(takeJavaCalls(), "doEventByName(after)\n");
    facade()->setEnableShake(false);
}

TEST_F(JniTest, NoLocalReferenceOutlivesACallOverTenThousandCalls)
{
    jvmtiEnv* jvmti = nullptr;
    ASSERT_EQ(testJavaVM()->GetEnv(reinterpret_cast<void**>(&jvmti), JVMTI_VERSION_1_2), JNI_OK);
    jvmtiCapabilities caps{};
    // FollowReferences may only be used by an environment that holds this capability.
    caps.can_tag_objects = 1;
    ASSERT_EQ(jvmti->AddCapabilities(&caps), JVMTI_ERROR_NONE);

    // The thread may already hold references of its own, so the test compares with this count and
    // not with zero.
    int before = localReferencesOfThisThread(jvmti);
    // The counter sees a reference that is kept.
    jstring kept = testJniEnv()->NewStringUTF("kept");
    // Proves the counter works; one that always returned the same number would pass the final
    // comparison for nothing.
    EXPECT_EQ(localReferencesOfThisThread(jvmti), before + 1);
    testJniEnv()->DeleteLocalRef(kept);

    // A single reference leaked per round would raise the count by ten thousand, far beyond any
    // chance difference.
    for (int k = 0; k < 10000; ++k) {
        helper()->callStaticString_StringFunction("GetOnlineParam", "名字");
        helper()->callStaticVoidString3Function("doShareImage", "a", "b", "c");
        facade()->isFullAdFinished(); // missing: the exception path
    }
    EXPECT_EQ(localReferencesOfThisThread(jvmti), before);
    takeJavaCalls();
    jvmti->DisposeEnvironment();
}

TEST_F(JniTest, AJavaThreadsCallbackRunsTheGamesHandlerOnTheMainThread)
{
    const auto main = std::this_thread::get_id();
    std::vector<std::string> ran;
    // The handlers capture locals by reference while the delegates outlive the test. This one is
    // dropped by its first run; the other two are set to null at the end.
    facade()->setFullAdClosedCallback([&] { ran.push_back(std::this_thread::get_id() == main ? "closed" : "closed (off main)"); });
    CSocialShareDelegate::getInstance()->shareErrorCallback = [&](const char* m) { ran.push_back(std::string("error ") + m); };
    CAdsDelegate::getInstance()->viewedCallback = [&] { ran.push_back("viewed"); };
    int banners = 0;
    // The address of banners serves as the observer's key, and the same key removes it below.
    eng::NotificationCenter::getInstance()->addObserver(&banners, [&](eng::Ref*) { ++banners; }, "BannerShow");

    // The interstitial closes twice, yet "closed" is expected once, because its handler runs for
    // the first close only.
    for (const char* which : {"interstitial", "interstitial", "网络错误😢", "viewed", "banner"}) callBackFromJavaThread(which);
    EXPECT_TRUE(ran.empty()); // the Java thread has ended; nothing ran on it
    step();
    EXPECT_EQ(ran, (std::vector<std::string>{"closed", "error 网络错误😢", "viewed"}));
    EXPECT_TRUE(facade()->getIsBannerShow());
    // The flag is already set after one frame, but the banner notification follows about a tenth
    // of a second later.
    advance(0.2);
    EXPECT_EQ(banners, 1);

    eng::NotificationCenter::getInstance()->removeAllObservers(&banners);
    CSocialShareDelegate::getInstance()->shareErrorCallback = nullptr;
    CAdsDelegate::getInstance()->viewedCallback = nullptr;
}
