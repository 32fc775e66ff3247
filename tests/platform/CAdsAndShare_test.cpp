// Rewarded ads and social sharing: what reaches the toolkit and how its
// answers come back (on the main thread, unset callbacks skipped).
#include "platform/CAdsDelegate.h"
#include "platform/CSocialShareDelegate.h"
#include "platform/ToolkitNatives.h"
#include "tests/platform/PlatformTestSupport.h"
#include <thread>

// Drives the ad and share singletons and reads back what reached the toolkit through takeCalls(),
// which hands over the calls made since it was last asked. The opposite direction starts from the
// library callbacks, whose work waits until step() runs it. Both delegates outlive a test, so
// callbacks that capture locals have to be cleared before the test returns.
class AdsAndShareTest : public ToolkitTest {};

TEST_F(AdsAndShareTest, SocialShareSendsTheTextsInEachPlatformsOrder)
{
    SocialShareInfo info;
    info.A = "a";
    info.B = "b";
    info.C = "c";
    info.D = "d";
    struct Row {
        int platform;
        std::vector<std::string> expected;
    };
    // Platform 1 sends B, D, C, A; platform 2 leaves out A and platform 3 leaves out D. 0 and 4
    // lie just outside that range and must reach no toolkit method.
    const std::vector<Row> rows = {
        {1, {"facebookShare [\"b\",\"d\",\"c\",\"a\"]"}},
        {2, {"twitterShare [\"b\",\"d\",\"c\"]"}},
        {3, {"systemShare [\"b\",\"c\",\"a\"]"}},
        {0, {}},
        {4, {}},
    };
    takeCalls();
    for (const auto& row : rows) {
        info.platform = row.platform;
        CSocialShareDelegate::getInstance()->socialShare(info);
        EXPECT_EQ(takeCalls(), row.expected) << "platform " << row.platform;
    }
    auto* s = CSocialShareDelegate::getInstance();
    s->inviteFriend("x", "y");
    s->alert("z");
    s->doFeedback();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"inviteFriend [\"x\",\"y\"]", "alert [\"z\"]", "feedback []"}));
    EXPECT_EQ(s->getSharePlatform(), 0);
}

TEST_F(AdsAndShareTest, RewardedAdStartsMarkTheSceneActive)
{
    auto* ads = CAdsDelegate::getInstance();
    // Cleared first, so the true read below can come only from showReardedAd().
    ads->setIsCurrentSceneActive(false);
    EXPECT_FALSE(ads->isRewardedAdLoaded());
    takeCalls();
    ads->showReardedAd();
    EXPECT_TRUE(ads->getIsCurrentSceneActive());
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"showReardedAd []"});
    ads->showInterstitialAd(); // shows nothing
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(AdsAndShareTest, ToolkitAnswersRunTheirCallbacksOnTheMainThreadAndUnsetOnesAreSkipped)
{
    auto* ads = CAdsDelegate::getInstance();
    auto* share = CSocialShareDelegate::getInstance();
    std::vector<std::string> ran;
    const auto main = std::this_thread::get_id();
    // A callback run on another thread adds " (off main)" to its text, so the one comparison of
    // ran checks order, thread and skipped callbacks together.
    auto note = [&](std::string what) {
        return [&ran, main, what] { ran.push_back(what + (std::this_thread::get_id() == main ? "" : " (off main)")); };
    };
    ads->viewedCallback = note("viewed");
    ads->clickedCallback = note("clicked");
    ads->canceledCallback = nullptr;
    share->shareSuccessCallback = note("shared");
    share->inviteSuccessCallback = nullptr;
    share->shareErrorCallback = [&](const char* m) { ran.push_back(std::string("error ") + m); };

    // Joined before the check: all six answers are in by then, and ran is still empty because they
    // wait for step().
    std::thread([] {
        RewardedAdsLibrary_onRewardedAdViewed();
        RewardedAdsLibrary_onRewardedAdClicked();
        RewardedAdsLibrary_onRewardedAdCanceled();
        SocialShareLibrary_onShareSuccess();
        SocialShareLibrary_onInviteSuccess();
        SocialShareLibrary_onShareError("无网络");
    }).join();
    EXPECT_TRUE(ran.empty());
    step();
    EXPECT_EQ(ran, (std::vector<std::string>{"viewed", "clicked", "shared", "error 无网络"}));

    ads->viewedCallback = ads->clickedCallback = nullptr;
    share->shareSuccessCallback = nullptr;
    share->shareErrorCallback = nullptr;
}
