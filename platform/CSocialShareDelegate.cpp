/*
 * Sends share, invite, alert and feedback requests to the toolkit's Java class through JavaBridge,
 * and passes the outcomes on to the callbacks the game has set. Each request puts together a JNI
 * signature and a list of texts that must agree in number and order. Building the single instance
 * registers the toolkit's native methods; outcomes then come back through ToolkitNatives, which
 * calls the on… methods here.
 */
#include "platform/CSocialShareDelegate.h"
#include "engine/platform/JavaBridge.h"
#include "platform/ToolkitNatives.h"

using eng::JavaBridge;
using eng::JavaValue;

namespace {
const char* const kS = "Ljava/lang/String;";
// Takes pointers so the list can be written without copying the strings first. None may be null,
// and their order becomes the order of the Java arguments.
std::vector<JavaValue> texts(std::initializer_list<const std::string*> in)
{
    std::vector<JavaValue> out;
    for (const std::string* s : in) out.push_back(JavaValue::ofString(*s));
    return out;
}
} // namespace

CSocialShareDelegate* CSocialShareDelegate::getInstance()
{
    // The instance has static storage, so it must not be deleted through the returned pointer.
    static CSocialShareDelegate instance;
    return &instance;
}

CSocialShareDelegate::CSocialShareDelegate() { registerToolkitNatives(); }
CSocialShareDelegate::~CSocialShareDelegate() = default;

int CSocialShareDelegate::getSharePlatform() { return JavaBridge::call(m_classPath, "getSharePlatform", "()I").value.i; }

void CSocialShareDelegate::inviteFriend(const std::string& a, const std::string& b)
{
    // One kS per text: two give "(Ljava/lang/String;Ljava/lang/String;)V". A signature that
    // differs from the Java declaration would not find the method.
    JavaBridge::call(m_classPath, "inviteFriend", std::string("(") + kS + kS + ")V", texts({&a, &b}));
}

void CSocialShareDelegate::alert(const std::string& text)
{
    JavaBridge::call(m_classPath, "alert", std::string("(") + kS + ")V", texts({&text}));
}

void CSocialShareDelegate::doFeedback() { JavaBridge::call(m_classPath, "feedback", "()V"); }

void CSocialShareDelegate::facebookShare(const std::string& a, const std::string& b, const std::string& c,
                                         const std::string& d)
{
    JavaBridge::call(m_classPath, "facebookShare", std::string("(") + kS + kS + kS + kS + ")V", texts({&a, &b, &c, &d}));
}

void CSocialShareDelegate::twitterShare(const std::string& a, const std::string& b, const std::string& c)
{
    JavaBridge::call(m_classPath, "twitterShare", std::string("(") + kS + kS + kS + ")V", texts({&a, &b, &c}));
}

void CSocialShareDelegate::systemShare(const std::string& a, const std::string& b, const std::string& c)
{
    JavaBridge::call(m_classPath, "systemShare", std::string("(") + kS + kS + kS + ")V", texts({&a, &b, &c}));
}

void CSocialShareDelegate::socialShare(const SocialShareInfo& info)
{
    // Platform 2 leaves A unused and platform 3 leaves D unused. The struct's default, 0, shares
    // nothing and runs no callback.
    switch (info.platform) {
    case 1: facebookShare(info.B, info.D, info.C, info.A); break;
    case 2: twitterShare(info.B, info.D, info.C); break;
    case 3: systemShare(info.B, info.C, info.A); break;
    default: break;
    }
}

void CSocialShareDelegate::onShareSuccess()
{
    if (shareSuccessCallback) shareSuccessCallback();
}

void CSocialShareDelegate::onShareError(const char* message)
{
    // A null message becomes "", so the handler gets a valid C string. It must copy the text to
    // keep it past this call.
    if (shareErrorCallback) shareErrorCallback(message ? message : "");
}

void CSocialShareDelegate::onInviteSuccess()
{
    if (inviteSuccessCallback) inviteSuccessCallback();
}
