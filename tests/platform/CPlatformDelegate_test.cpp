// The platform facade against the desktop toolkit: what reaches the toolkit,
// the banner timer, the one-shot interstitial callback, installed games.
#include "app/GameApplication.h"
#include "app/GameConfig.h"
#include "platform/CAndroidIosDelegate.h"
#include "platform/CJavaHelper.h"
#include "platform/CPlatformDelegate.h"
#include "platform/ToolkitNatives.h"
#include "promo/CHttpServer.h"
#include "promo/CMyGamesManager.h"
#include "tests/platform/PlatformTestSupport.h"
#include "support/WithoutThreads.h"
#include <functional>
#include <optional>
#include <thread>
#include "engine/base/NotificationCenter.h"

using eng::JavaValue;
using toolkit::DesktopToolkit;

namespace {

// Calls to the platform facade are checked against a desktop toolkit that writes down each request
// it receives. Most tests empty that log with takeCalls, act through the facade and compare the
// whole log, so an extra call fails as surely as a missing one. Reports in the other direction may
// come from the toolkit's thread and take effect in a later frame, so these tests step before they
// look. Other tests replace or remove toolkit methods to script an answer or provoke a miss.
CPlatformDelegate* facade() { return CPlatformDelegate::getInstance(); }

// Wraps a lambda in the action type that the banner and rate setters take.
eng::CallFunc* call(std::function<void()> fn) { return eng::CallFunc::create(std::move(fn)); }

} // namespace

// Adds nothing to ToolkitTest; it gives these tests their own suite name and InterstitialTest a
// base.
class FacadeTest : public ToolkitTest {};

TEST_F(FacadeTest, EveryForwardingOperationReachesItsToolkitMethodWithItsArguments)
{
    struct Row {
        std::function<void()> op;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {[] { facade()->setBannerVisible(false); }, "setBannerVisible [false]"},
        {[] { facade()->setBannerIsAtTop(false); }, "setBannerIsTop [false]"},
        {[] { facade()->setHalfBannerAdVisiable(true); }, "setHalfBannerAdVisiable [true]"},
        {[] { facade()->doSetHorizontalAlignment(kHAligmentRight); }, "setHorizontalAlignment [2]"},
        {[] { facade()->doRequestFullAd(); }, "doRequestFullAd []"},
        {[] { facade()->doShowInterstitialAd(); }, "doShowFullAd [true]"},
        {[] { facade()->doShowVedioAd(); }, "doShowVedioAd []"},
        {[] { facade()->doOpenStoreUrl("com.nelvora.salon"); }, "doOpenStoreUrl [\"com.nelvora.salon\"]"},
        {[] { facade()->doOpenStoreUrlForQuorvane("https://a.example/x"); },
         "doOpenStoreUrlForQuorvane [\"https://a.example/x\"]"},
        {[] { facade()->doListDeveloperApps("Nelvora"); }, "doListDeveloperApps [\"Nelvora\"]"},
        {[] { facade()->showAppWall(); }, "showAppWall []"},
        {[] { facade()->doSendEmail(); }, "doSendEmail []"},
        {[] { facade()->doAlert("hello"); }, "alert [\"hello\"]"},
        {[] { facade()->doShareImage("a", "b", "c"); }, "doShareImage [\"a\",\"b\",\"c\"]"},
        {[] { facade()->onVibrate(30); }, "vibrate [30]"},
        {[] { facade()->onCancelVibrate(); }, "cancelVibrate []"},
        {[] { facade()->doEventByName("select_white"); }, "doEventByName [\"select_white\"]"},
        {[] { facade()->doEventVaule("coins", 5); }, "doEventVaule [\"coins\",5]"},
        {[] { facade()->doEventPageStart("home"); }, "doEventPageStart [\"home\"]"},
        {[] { facade()->doEventPageEnd("home"); }, "doEventPageEnd [\"home\"]"},
    };
    // Clears what the setup logged, so the first row starts from an empty log.
    takeCalls();
    for (const auto& row : rows) {
        row.op();
        // Comparing with a list of one entry checks that the operation makes exactly one toolkit
        // call.
        EXPECT_EQ(takeCalls(), std::vector<std::string>{row.expected});
    }

    // The queries answer from the toolkit, and each is written down with its answer.
    EXPECT_FLOAT_EQ(facade()->getBannerHeight(), DesktopToolkit::kBannerHeight);
    EXPECT_FALSE(facade()->getCanPlayVedio());
    EXPECT_FALSE(facade()->isFullAdFinished()); // the interstitial of the table is still up
    EXPECT_EQ(facade()->getDeviceIdentify(), "desktop");
    EXPECT_EQ(facade()->getOnlineParam("k"), "");
    EXPECT_EQ(facade()->getInstallAppPackages(), "");
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"getBannerHeight [] = 100", "canShowVedioAd [] = false",
                                                     "isFullAdFinished [] = false",
                                                     "GetDeviceIdentify [] = \"desktop\"",
                                                     "GetOnlineParam [\"k\"] = \"\"", "GetInstallApps [] = \"\""}));
    // The flags record what was asked.
    EXPECT_FALSE(facade()->getBannerIsVisible());
    EXPECT_FALSE(facade()->getBannerIsAtTop());
}

TEST_F(FacadeTest, ShakeReachesTheToolkitOnlyWhileEnabled)
{
    // Set explicitly, because the switch is a stored setting and the test should not depend on its
    // starting value.
    facade()->setEnableShake(false);
    takeCalls();
    facade()->doShake(4);
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_FALSE(facade()->getEnableShake());

    facade()->setEnableShake(true);
    // The read defaults to false, so true can only come from the stored key.
    EXPECT_TRUE(eng::UserDefault::getInstance()->getBoolForKey("EnableShake", false));
    facade()->doShake(4);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"doShake [4]"});
    facade()->setEnableShake(false);
}

// With the toolkit's thread, and without (the build for a web page that is
// not cross-origin isolated: the toolkit's jobs run on the main thread).
class InterstitialTest : public FacadeTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        // Has to come before the base setup, so that the toolkit is already created in the mode
        // under test.
        if (!GetParam()) noThreads.emplace();
        FacadeTest::SetUp();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the toolkit is torn down while its threading mode still holds, and
        // only then is the mode restored.
        FacadeTest::TearDown();
        noThreads.reset();
    }
    // Filled only for the case without threads; its lifetime is the time during which threads are
    // off.
    std::optional<testsupport::WithoutThreads> noThreads;
};

TEST_P(InterstitialTest, ClosedRunsTheCallbackOnceOnTheMainThread)
{
    int runs = 0;
    std::thread::id ranOn;
    facade()->setFullAdClosedCallback([&] {
        ++runs;
        ranOn = std::this_thread::get_id();
    });
    facade()->doShowInterstitialAd();
    // Gives the placeholder a frame to appear before the tap that closes it.
    step();
    tap(360, 640); // the placeholder closes; the toolkit reports it from its thread (or a main-thread job)
    // The close report is handed to the main thread, and this frame runs it.
    step();
    EXPECT_FALSE(tk->isInterstitialShown());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    // A second close, from the toolkit or straight from another thread, runs nothing.
    facade()->doShowInterstitialAd();
    advance(2.0);
    // The join makes sure the report has been handed over before the next frame, so an unwanted
    // second run could not slip past the check.
    std::thread([] { FunctionLibrary_onInterstitialClosed(); }).join();
    step();
    EXPECT_EQ(runs, 1);
}

// Runs the suite once per threading mode; the generator turns the flag into a readable test name.
INSTANTIATE_TEST_SUITE_P(Threads, InterstitialTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Threads" : "NoThreads"; });

TEST_F(FacadeTest, ABannerShownWhileHiddenIsHiddenAgainAfterATenthOfASecond)
{
    std::vector<std::string> seen;
    auto* center = eng::NotificationCenter::getInstance();
    // Only its address matters: it is the key under which both observers are added and later
    // removed.
    int marker = 0;
    center->addObserver(&marker, [&](eng::Ref*) { seen.push_back("BannerShow"); }, "BannerShow");
    center->addObserver(&marker, [&](eng::Ref*) { seen.push_back("BannerShow2"); }, "BannerShow2");
    facade()->setBannerShowCall(call([&] { seen.push_back("call"); }));

    // Records the wish to have no banner. The request it logs is dropped two lines below, leaving
    // only what the facade does by itself.
    facade()->setBannerVisible(false);
    step();
    takeCalls();
    tk->bannerLoaded(); // the network delivered one anyway
    step();
    // The flag changes with the report itself, while the notifications and the call action wait
    // for the timer.
    EXPECT_TRUE(facade()->getIsBannerShow());
    EXPECT_TRUE(tk->isBannerShown());
    // Half of the tenth of a second: too early for the notifications or the hide request.
    advance(0.05);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(takeCalls().empty());
    // Brings the wait to 0.15 seconds, past the timer, so the observers run, then the call action,
    // and the unwanted banner is hidden.
    advance(0.1);
    EXPECT_EQ(seen, (std::vector<std::string>{"BannerShow", "BannerShow2", "call"}));
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"setBannerVisible [false]"});
    EXPECT_FALSE(tk->isBannerShown());

    // A wanted banner stays: no second request.
    seen.clear();
    // Asking for the banner shows it and starts the timer again. The observers and the action run
    // once more, but no hide request follows because the banner is wanted.
    facade()->setBannerVisible(true);
    advance(0.2);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"setBannerVisible [true]"});
    EXPECT_EQ(seen, (std::vector<std::string>{"BannerShow", "BannerShow2", "call"}));
    EXPECT_TRUE(tk->isBannerShown());

    // The observers and the action write to the local list seen, so they must be gone before the
    // test returns.
    center->removeAllObservers(&marker);
    facade()->setBannerShowCall(nullptr);
    facade()->setBannerVisible(false);
}

TEST_F(FacadeTest, CallActionsAreRetainedOnceAndReleasedWhenReplaced)
{
    auto* a = call([] {});
    auto* b = call([] {});
    // The starting counts are the reference, so the test does not depend on how many references a
    // new action has.
    unsigned a0 = a->getReferenceCount(), b0 = b->getReferenceCount();
    facade()->setRateTouchCallBack(a);
    // Setting the same action twice must leave one reference held, neither adding a second nor
    // dropping the first.
    facade()->setRateTouchCallBack(a);
    EXPECT_EQ(a->getReferenceCount(), a0 + 1);
    facade()->setRateTouchCallBack(b);
    EXPECT_EQ(a->getReferenceCount(), a0);
    EXPECT_EQ(b->getReferenceCount(), b0 + 1);
    EXPECT_EQ(facade()->getRateTouchCallBack(), b);
    facade()->setRateTouchCallBack(nullptr);
    EXPECT_EQ(b->getReferenceCount(), b0);
}

TEST_F(FacadeTest, RateRunsTheRateTouchCallFirstWhenOneIsSet)
{
    std::vector<std::string> order;
    // Replaces the toolkit's doRate with one that notes its turn in the same list as the action,
    // which makes the order visible.
    tk->setMethod(DesktopToolkit::kFunctionLibrary, "doRate", "()V", [&](const auto&) {
        order.push_back("toolkit");
        return JavaValue();
    }, false);
    // Starts with no action set, so that only the toolkit's entry can appear.
    facade()->setRateTouchCallBack(nullptr);
    facade()->doRate();
    EXPECT_EQ(order, std::vector<std::string>{"toolkit"});

    order.clear();
    facade()->setRateTouchCallBack(call([&] { order.push_back("call"); }));
    facade()->doRate();
    EXPECT_EQ(order, (std::vector<std::string>{"call", "toolkit"}));
    facade()->setRateTouchCallBack(nullptr);
}

TEST_F(FacadeTest, InstalledGamesKeepsMatchingPackagesCutBeforeTheirSemicolon)
{
    struct Row {
        std::string list, filter, expected;
    };
    // In the third list both entries hold the filter and a semicolon and are followed by a comma,
    // so two names come back joined by a comma. When no entry qualifies the result is the text
    // "null", not an empty string.
    const std::vector<Row> rows = {
        {"x.abc.one;5,y.other;1,z.abc", "abc", "x.abc.on"}, // z.abc has no ',' after it, nor a ';'
        {"x.abc.one;5,y.other;1,z.abc", "zzz", "null"},
        {"x.abc.one;5,w.abc.two;3,", "abc", "x.abc.on,w.abc.tw"},
        {"", "abc", "null"},
        {"abc,", "abc", "null"}, // matches but has no ';'
    };
    std::string current;
    // Reads current by reference, so each row changes the toolkit's answer without setting the
    // method again.
    tk->setMethod(DesktopToolkit::kFunctionLibrary, "GetInstallApps", "()Ljava/lang/String;",
                  [&](const auto&) { return JavaValue::ofString(current); }, false);
    for (const auto& row : rows) {
        current = row.list;
        EXPECT_EQ(facade()->getInstalledGames(row.filter), row.expected) << row.list << " / " << row.filter;
        // The unfiltered query hands the list on unchanged, whatever the filter kept.
        EXPECT_EQ(facade()->getInstallAppPackages(), row.list);
    }
}

TEST_F(FacadeTest, AMissingToolkitMethodReadsAsZeroAndTheIntWrappersSayFunctionNotExist)
{
    // A method is identified by its class, name and signature together, so each removal names all
    // three.
    const char* F = DesktopToolkit::kFunctionLibrary;
    for (auto [method, sig] : std::vector<std::pair<const char*, const char*>>{
             {"setHorizontalAlignment", "(I)V"},
             {"doShake", "(I)V"},
             {"doEventVaule", "(Ljava/lang/String;I)V"},
             {"getBannerHeight", "()F"},
             {"isFullAdFinished", "()Z"},
             {"GetDeviceIdentify", "()Ljava/lang/String;"},
             {"GetOnlineParam", "(Ljava/lang/String;)Ljava/lang/String;"},
             {"copyToPhoto", "(Ljava/lang/String;Ljava/lang/String;)Z"},
             {"vibrate", "(I)V"}})
        tk->removeMethod(F, method, sig);

    // Otherwise doShake would return early and its message box would be missing from the list.
    facade()->setEnableShake(true);
    facade()->doSetHorizontalAlignment(kHAligmentCenter);
    facade()->doShake(2);
    facade()->doEventVaule("coins", 1);
    facade()->onVibrate(20); // a direct call: no message box
    EXPECT_EQ(messageBoxes(), (std::vector<std::string>{"setHorizontalAlignment: function not exist!",
                                                        "doShake: function not exist!",
                                                        "doEventVaule: function not exist!"}));
    EXPECT_EQ(facade()->getBannerHeight(), 0.0f);
    EXPECT_FALSE(facade()->isFullAdFinished());
    EXPECT_EQ(facade()->getDeviceIdentify(), "");
    EXPECT_EQ(facade()->getOnlineParam("k"), "");
    EXPECT_FALSE(facade()->doCopyPictureToPhoto(tempDir() + "x.png", "x.png"));
    // Still three: the five queries above miss their methods as well, but only return zero, false
    // or an empty text.
    EXPECT_EQ(messageBoxes().size(), 3u);
    facade()->setEnableShake(false);
}

TEST_F(FacadeTest, WithNoToolkitInstalledEverythingIsANoOp)
{
    // The bridge lets go of the toolkit before tk does, so the calls below find nothing installed.
    eng::JavaBridge::install(nullptr);
    tk.reset();
    EXPECT_FALSE(facade()->doCopyPictureToPhoto("/nonexistent.png", "a.png"));
    // An absent toolkit reads like an empty list of packages, which also gives "null".
    EXPECT_EQ(facade()->getInstalledGames("abc"), "null");
    facade()->doShowInterstitialAd();
    facade()->doEventByName("x");
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(FacadeTest, VideoEndRunsItsCallbackEachTimeOnTheMainThread)
{
    int runs = 0;
    facade()->setVedioPlayEnd_callBack([&] { ++runs; });
    std::thread([] { FunctionLibrary_onVedioAdEnd(); }).join();
    EXPECT_EQ(runs, 0); // handed over, not run on the toolkit's thread
    step();
    EXPECT_EQ(runs, 1);
    std::thread([] { FunctionLibrary_onVedioAdEnd(); }).join();
    step();
    // Unlike the interstitial's callback, this one stays set after it has run and has to be
    // cleared by hand.
    EXPECT_EQ(runs, 2);
    // The callback refers to the local runs, which ends with this test.
    facade()->setVedioPlayEnd_callBack(nullptr);
}

TEST_F(FacadeTest, TheLaunchPutsTheBannerAtTheBottomAndHidesIt)
{
    // Starts from the opposite of what the launch should set, so that the flags checked at the end
    // must have been changed by it.
    facade()->setBannerIsAtTop(true);
    facade()->setBannerVisible(true);
    takeCalls(); // as at a real launch, no promotion manager yet (the fixture's reset)
    GameApplication app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(eng::JavaBridge::installed(), tk); // an installed toolkit is kept
    // The promotion manager's first request asks which of the maker's games are installed.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"GetInstallApps [] = \"\"", "setBannerIsTop [false]",
                                                     "setBannerVisible [false]"}));
    EXPECT_FALSE(facade()->getBannerIsAtTop());
    EXPECT_FALSE(facade()->getBannerIsVisible());
    EXPECT_FALSE(tk->isBannerShown());
}
