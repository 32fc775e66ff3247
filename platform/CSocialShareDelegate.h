#pragma once
// Social sharing through cn/nelvora/toolkit/SocialShareLibrary, and the
// toolkit's answers (shared, failed, invited), already handed to the main
// thread by the toolkit entry points. Unset callbacks are skipped.
#include "engine/base/Ref.h"
#include "platform/SocialShareInfo.h"
#include <functional>
#include <string>

class CSocialShareDelegate : public eng::Ref {
public:
    // The one delegate, built on first use.
    static CSocialShareDelegate* getInstance();
    ~CSocialShareDelegate() override;

    // "getSharePlatform"; 0 when the toolkit lacks it.
    int getSharePlatform();
    void inviteFriend(const std::string& a, const std::string& b);
    void alert(const std::string& text);
    // "feedback"
    void doFeedback();
    void facebookShare(const std::string& a, const std::string& b, const std::string& c, const std::string& d);
    void twitterShare(const std::string& a, const std::string& b, const std::string& c);
    void systemShare(const std::string& a, const std::string& b, const std::string& c);
    // Platform 1: facebookShare(B, D, C, A); 2: twitterShare(B, D, C); 3: systemShare(B, C, A); else nothing.
    void socialShare(const SocialShareInfo& info);

    void onShareSuccess();
    void onShareError(const char* message);
    void onInviteSuccess();

    // Game code assigns these directly.
    std::function<void()> shareSuccessCallback;
    std::function<void(const char*)> shareErrorCallback;
    std::function<void()> inviteSuccessCallback;

private:
    CSocialShareDelegate();
    std::string m_classPath = "cn/nelvora/toolkit/SocialShareLibrary";
};
