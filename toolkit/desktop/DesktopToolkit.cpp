/*
 * Answers the game's Java calls from a native table and acts out their visible effects on the
 * desktop. callStatic looks up class, method and signature, checks the arguments, runs the entry
 * and has record write the call to the event log and the trace. Banner and interstitial are only
 * flags and a listener on the main thread; updateOverlay turns them into one overlay drawer, which
 * paints them each frame. Native callbacks and URL openers go through onToolkitThread as queued
 * jobs. The overlay drawer, timer and touch listener capture the toolkit by raw pointer, so the
 * destructor must withdraw them after joining the thread.
 */
#include "toolkit/desktop/DesktopToolkit.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Threads.h"
#include "engine/base/Trace.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/platform/GLView.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "toolkit/desktop/PicturesFolder.h"
#include "toolkit/desktop/UrlOpener.h"
#include <chrono>
#include <cstdio>

using eng::JavaValue;

namespace toolkit {

namespace {

// The JNI signature of a method taking one String and returning nothing; it is part of the table
// key.
const char* const kS = "(Ljava/lang/String;)V";
// Names the timer together with the toolkit as target. schedule, isScheduled and unschedule must
// all use this same pair.
const char* const kInterstitialTimer = "DesktopToolkit::interstitial";
// Below every scene listener and every other fixed priority: the placeholder sees touches first.
constexpr int kInterstitialPriority = -1000000;

std::string jsonValue(const JavaValue& v)
{
    // Ample for the longest "%.9g" text: sign, nine digits, point and exponent come to well under
    // 48 characters.
    char buf[48];
    switch (v.type) {
    case eng::JavaType::Boolean: return v.z ? "true" : "false";
    case eng::JavaType::Int: return std::to_string(v.i);
    case eng::JavaType::Float: snprintf(buf, sizeof buf, "%.9g", double(v.f)); return buf;
    case eng::JavaType::String: return "\"" + eng::Trace::escape(v.s) + "\"";
    case eng::JavaType::Void: break;
    }
    return "null";
}

// An answer as the trace writes it: true, 3, 100, "text".
eng::TraceField traceValue(const JavaValue& v)
{
    switch (v.type) {
    case eng::JavaType::Boolean: return {"result", v.z};
    case eng::JavaType::Int: return {"result", v.i};
    case eng::JavaType::Float: return {"result", v.f};
    case eng::JavaType::String: return {"result", v.s};
    case eng::JavaType::Void: break;
    }
    // Not reached from callStatic, which hands record an answer only when the signature has a
    // result.
    return {"result", ""};
}

JavaValue none() { return JavaValue(); }

// Fills a rectangle whose lower left corner is (x, y), with y growing upwards.
void quad(eng::Renderer* r, float x, float y, float w, float h, eng::Color4B c)
{
    // Premultiplied, as the renderer expects.
    auto pm = [&](uint8_t ch) { return uint8_t((ch * c.a + 127) / 255); };
    // The added 127 rounds to nearest instead of down: channel 255 at alpha 128 gives (32640 +
    // 127) / 255 = 128. At alpha 255 a channel keeps its value.
    uint8_t R = pm(c.r), G = pm(c.g), B = pm(c.b);
    // All four corners sample the middle of the white texture, so the vertex colour alone decides
    // what is seen.
    eng::Quad q{{x, y + h, 0.5f, 0.5f, R, G, B, c.a},
                {x, y, 0.5f, 0.5f, R, G, B, c.a},
                {x + w, y + h, 0.5f, 0.5f, R, G, B, c.a},
                {x + w, y, 0.5f, 0.5f, R, G, B, c.a}};
    r->drawQuads(eng::Texture2D::getWhite(), nullptr, eng::BlendFunc::ALPHA_PREMULTIPLIED, &q, 1);
}

// May return null, so drawOverlay tests the label before using it.
eng::Label* makeLabel(const std::string& text, float size)
{
    eng::Label* label = eng::Label::createWithSystemFont(text, "Arial", size, eng::Size::ZERO,
                                                         eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    // With the anchor in the middle, setPosition places the centre of the text, which is how
    // drawOverlay computes it.
    if (label) label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    return label;
}

} // namespace

DesktopToolkit::DesktopToolkit(Settings settings) : _settings(std::move(settings))
{
    // Filled before the thread starts. The thread's jobs never touch the table, so it needs no
    // lock.
    buildTable();
    // _thread then stays unjoinable, which is what onToolkitThread and the destructor test.
    if (!eng::Threads::available()) return; // the jobs run on the main thread (onToolkitThread)
    _thread = std::thread([this] {
        std::unique_lock<std::mutex> lock(_mutex);
        for (;;) {
            // The mutex is held whenever the condition is tested and released while waiting.
            // Testing _jobs here also catches a job queued before the thread got this far.
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_jobs.empty()) return; // stopping, and every job handed over has run
            Job job = std::move(_jobs.front());
            _jobs.pop_front();
            // Jobs run unlocked, so the main thread can queue more meanwhile and a job may itself
            // call onToolkitThread without deadlock.
            lock.unlock();
            job.run();
            // Ended only after run returns: whatever the job hands to the main thread is posted
            // before the count drops, so a waiting frame cannot slip in between.
            job.work.end();
            lock.lock();
        }
    });
}

DesktopToolkit::~DesktopToolkit()
{
    {
        // Set under the lock, or the thread could test the old value, miss the notification and
        // sleep for good while join waits.
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    // Waits for the jobs still queued too, since the loop leaves only on an empty queue. It has to
    // come before the members those jobs use are destroyed.
    if (_thread.joinable()) _thread.join();
    // Whatever is on screen goes with the toolkit.
    auto* director = eng::Director::getInstance();
    // The timer's function holds this pointer, as do the listener and the drawer removed below;
    // one firing later would reach a destroyed toolkit.
    director->getScheduler()->unscheduleAllForTarget(this);
    if (_interstitial) director->getEventDispatcher()->removeEventListener(_interstitial.get());
    if (_overlayInstalled) director->setOverlayDrawer(nullptr);
}

std::shared_ptr<DesktopToolkit> DesktopToolkit::install(Settings settings)
{
    auto tk = std::make_shared<DesktopToolkit>(std::move(settings));
    // A copy the last run was killed in the middle of left its temporary in the album.
    PicturesFolder::removeStaleTemporaries(tk->albumFolder());
    // Installed after the sweep, so no copyToPhoto call through this toolkit can have a temporary
    // under way while leftovers are being deleted.
    eng::JavaBridge::install(tk);
    return tk;
}

void DesktopToolkit::add(const char* cls, const char* method, const char* signature, bool logged, Method fn)
{
    // Assignment through the key replaces an earlier entry for the same three strings. The same
    // name with another signature is a separate entry.
    _table[{cls, method, signature}] = Entry{std::move(fn), logged};
}

void DesktopToolkit::buildTable()
{
    const char* F = kFunctionLibrary;
    const char* R = kRewardedAdsLibrary;
    const char* S = kSocialShareLibrary;
    // Returns a Void value, so it belongs only to signatures ending in V. Under any other,
    // callStatic would drop it and answer the type's zero value.
    auto logOnly = [](const std::vector<JavaValue>&) { return none(); };

    for (const char* m : {"showAppWall", "doRate", "doShowVedioAd", "doRequestFullAd", "doSendEmail", "cancelVibrate"})
        add(F, m, "()V", true, logOnly);
    add(F, "canShowVedioAd", "()Z", true, [](const auto&) { return JavaValue::ofBool(false); });
    // True whenever no placeholder is up, so also before the first one was shown.
    add(F, "isFullAdFinished", "()Z", true, [this](const auto&) { return JavaValue::ofBool(!_interstitial); });
    // The boolean argument is ignored: the placeholder appears either way.
    add(F, "doShowFullAd", "(Z)V", true, [this](const auto&) {
        showInterstitial();
        return none();
    });
    // Only stored. drawOverlay reads it every frame, so a visible strip moves with the next frame
    // and updateOverlay is not needed.
    add(F, "setBannerIsTop", "(Z)V", true, [this](const auto& a) {
        _bannerTop = a[0].z;
        return none();
    });
    add(F, "setBannerVisible", "(Z)V", true, [this](const auto& a) {
        setBannerShown(a[0].z);
        return none();
    });
    add(F, "setHalfBannerAdVisiable", "(Z)V", true, logOnly);
    // The same height is reported whether or not a banner is showing.
    add(F, "getBannerHeight", "()F", true, [](const auto&) { return JavaValue::ofFloat(kBannerHeight); });
    for (const char* m : {"setHorizontalAlignment", "doShake", "vibrate"}) add(F, m, "(I)V", true, logOnly);
    add(F, "alert", kS, true, [](const auto& a) {
        eng::messageBox(a[0].s, "");
        return none();
    });
    for (const char* m : {"doEventByName", "doEventPageStart", "doEventPageEnd"}) add(F, m, kS, true, logOnly);
    for (const char* m : {"doOpenStoreUrl", "doOpenStoreUrlForQuorvane", "doListDeveloperApps"})
        add(F, m, kS, true, [this](const auto& a) {
            openAddress(a[0].s);
            return none();
        });
    add(F, "doEventVaule", "(Ljava/lang/String;I)V", true, logOnly);
    add(F, "doShareImage", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", true, logOnly);
    // copyInto fills _callPath even when it fails after settling on a file name. Because this
    // method has an answer, its record is written afterwards and can include the path.
    add(F, "copyToPhoto", "(Ljava/lang/String;Ljava/lang/String;)Z", true, [this](const auto& a) {
        bool ok = PicturesFolder::copyInto(a[0].s, a[1].s, albumFolder(), &_callPath);
        return JavaValue::ofBool(ok);
    });
    // No store to ask on the desktop: no installed apps, no online parameters.
    add(F, "GetInstallApps", "()Ljava/lang/String;", true, [](const auto&) { return JavaValue::ofString(""); });
    add(F, "GetDeviceIdentify", "()Ljava/lang/String;", true,
        [](const auto&) { return JavaValue::ofString("desktop"); });
    add(F, "GetOnlineParam", "(Ljava/lang/String;)Ljava/lang/String;", true,
        [](const auto&) { return JavaValue::ofString(""); });

    // No rewarded video on the desktop: never loaded; a request is only logged.
    add(R, "isRewardedAdLoaded", "()Z", true, [](const auto&) { return JavaValue::ofBool(false); });
    add(R, "showReardedAd", "()V", true, logOnly);

    add(S, "getSharePlatform", "()I", true, [](const auto&) { return JavaValue::ofInt(0); });
    add(S, "feedback", "()V", true, logOnly);
    add(S, "alert", kS, true, [](const auto& a) {
        eng::messageBox(a[0].s, "");
        return none();
    });
    add(S, "inviteFriend", "(Ljava/lang/String;Ljava/lang/String;)V", true, logOnly);
    add(S, "facebookShare", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", true,
        logOnly);
    for (const char* m : {"twitterShare", "systemShare"})
        add(S, m, "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", true, logOnly);
}

// Runs one call from lookup to record. An unknown key or arguments that do not fit come back with
// found unset and a zero value, and are not logged.
eng::JavaResult DesktopToolkit::callStatic(const std::string& classPath, const std::string& method,
                                           const std::string& signature, const std::vector<JavaValue>& args)
{
    eng::JavaResult result;
    eng::JavaSignature sig = eng::JavaSignature::parse(signature);
    // The fallback answer, typed by the signature, for a call that is not found or a method that
    // returns the wrong type.
    result.value = JavaValue::zero(sig.result);
    auto it = _table.find({classPath, method, signature});
    // The table's methods read their arguments by position: a call that does not fit is not theirs.
    if (it == _table.end() || !sig.accepts(args)) return result;
    // A director reset drops the overlay drawer; what is on screen comes back with the next call.
    if (_bannerShown || _interstitial) updateOverlay();
    // Copied: the method may change the table.
    Entry entry = it->second;
    result.found = true;
    // A call is written down before it acts (what it sets off follows it in
    // the trace); a query once it has its answer.
    bool answers = sig.result != eng::JavaType::Void;
    // Cleared for each call, or the path of an earlier copyToPhoto would appear in the records of
    // later calls.
    _callPath.clear();
    if (entry.logged && !answers) record(classPath, method, args, nullptr);
    JavaValue v = entry.fn(args);
    // A value of another type is discarded: an entry set for "()Z" that returns an Int answers
    // false. The record below therefore shows what the caller really gets.
    if (v.type == result.value.type) result.value = std::move(v);
    if (entry.logged && answers) record(classPath, method, args, &result.value);
    return result;
}

bool DesktopToolkit::hasMethod(const std::string& classPath, const std::string& method,
                               const std::string& signature) const
{
    return _table.count({classPath, method, signature}) != 0;
}

// The new method may index its arguments by position, since callStatic has matched them to the
// signature first. It may even replace its own entry while running, because callStatic works on a
// copy.
void DesktopToolkit::setMethod(const std::string& classPath, const std::string& method, const std::string& signature,
                               Method fn, bool logged)
{
    _table[{classPath, method, signature}] = Entry{std::move(fn), logged};
}

void DesktopToolkit::removeMethod(const std::string& classPath, const std::string& method,
                                  const std::string& signature)
{
    // Erasing a key that is not there does nothing.
    _table.erase({classPath, method, signature});
}

std::string DesktopToolkit::argumentsJson(const std::vector<JavaValue>& args)
{
    std::string out = "[";
    // The comma goes in front of every value but the first, so no arguments give "[]".
    for (size_t k = 0; k < args.size(); ++k) out += (k ? "," : "") + jsonValue(args[k]);
    return out + "]";
}

std::string DesktopToolkit::eventLogPath() { return eng::FileUtils::getInstance().getWritablePath() + "toolkit-events.jsonl"; }

std::string DesktopToolkit::albumFolder() const { return PicturesFolder::albumFolder(_settings.picturesDir); }

void DesktopToolkit::record(const std::string& cls, const std::string& method, const std::vector<JavaValue>& args,
                            const JavaValue* answer)
{
    std::string argsJson = argumentsJson(args);
    double t = eng::Director::getInstance()->getGameTime();
    char tbuf[32];
    // Three decimals: a game time of 1.5 is written as 1.500.
    snprintf(tbuf, sizeof tbuf, "%.3f", t);
    std::string line = std::string("{\"t\":") + tbuf + ",\"class\":\"" + eng::Trace::escape(cls) + "\",\"method\":\"" +
                       eng::Trace::escape(method) + "\",\"args\":" + argsJson;
    if (answer) line += ",\"result\":" + jsonValue(*answer);
    if (!_callPath.empty()) line += ",\"path\":\"" + eng::Trace::escape(_callPath) + "\"";
    line += "}\n";
    std::string path = eventLogPath();
    // Opened and closed for each line, so a call's line has left the process before the method
    // acts, and a changed writable directory is followed. If opening fails the call goes on, and
    // the trace still gets its event.
    if (FILE* f = fopen(path.c_str(), "a")) {
        fputs(line.c_str(), f);
        fclose(f);
    } else {
        eng::log("toolkit: cannot append to '%s' — is the data directory writable?", path.c_str());
    }
    auto& trace = eng::Trace::instance();
    if (!answer) {
        trace.record("toolkit", {{"class", cls}, {"method", method}, {"args", argsJson}});
        return;
    }
    eng::TraceField result = traceValue(*answer);
    // The path field is left out altogether when the call set none.
    if (_callPath.empty())
        trace.record("toolkit", {{"class", cls}, {"method", method}, {"args", argsJson}, result});
    else
        trace.record("toolkit", {{"class", cls}, {"method", method}, {"args", argsJson}, result, {"path", _callPath}});
}

void DesktopToolkit::onToolkitThread(std::function<void()> job)
{
    if (!_thread.joinable()) {
        // No thread of its own: the job runs as the next main-thread job.
        eng::MainThreadQueue::instance().post(std::move(job));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // The work is counted here, on the calling thread, before the job can be seen by the other
        // one. Counted later, a frame could find nothing in flight although a callback was due.
        _jobs.push_back({std::move(job), eng::MainThreadQueue::instance().countWork()});
    }
    // Sent after unlocking, so the woken thread does not run straight into a held mutex. One
    // notification is enough, as a single thread waits.
    _wake.notify_one();
}

void DesktopToolkit::callBack(const char* cls, const char* method)
{
    // The job runs later, so it owns copies of the names instead of the caller's pointers. It fits
    // native methods without arguments or result.
    std::string c = cls, m = method;
    onToolkitThread([c, m] { eng::JavaBridge::callNative(c, m, "()V"); });
}

// Passes the text through three gates: it must yield an address, the address must be openable, and
// opening must be enabled. Failing one only logs.
void DesktopToolkit::openAddress(const std::string& text)
{
    std::string address = UrlOpener::storeAddress(text);
    if (address.empty()) {
        eng::log("toolkit: '%s' is not an http, https or market address or a package id; not opened", text.c_str());
        return;
    }
    if (!UrlOpener::isOpenable(address)) {
        eng::log("toolkit: %s not opened (only http and https addresses are opened on the desktop)", address.c_str());
        return;
    }
    auto* view = eng::Director::getInstance()->getOpenGLView();
    // An explicit setting wins, so openUrls = true opens even without a window. Unset, a missing
    // or headless view means no.
    bool open = _settings.openUrls.value_or(view && !view->isHeadless());
    if (!open) {
        eng::log("toolkit: would open %s (no window shown)", address.c_str());
        return;
    }
    std::vector<std::string> argv = UrlOpener::commandFor(_settings.urlOpener, address);
    // Started on the toolkit thread, never waited for there: a browser that
    // stays open must not hold up the ad callbacks queued behind it, nor the exit.
    onToolkitThread([this, argv] {
        // The exit callback holds its own reference, so the counter is still there if the browser
        // closes after the toolkit is gone.
        std::shared_ptr<Openers> openers = _openers;
        // Counted before the start: an opener that exits at once could otherwise report its end
        // first and take the count to -1.
        openers->changeRunning(+1);
        // A negative result means nothing was started, so the job takes its own count back and
        // _openerStarts stays as it was.
        if (UrlOpener::start(argv, [openers] { openers->changeRunning(-1); }) < 0) {
            openers->changeRunning(-1);
            return;
        }
        ++_openerStarts;
    });
}

void DesktopToolkit::Openers::changeRunning(int by)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        running += by;
    }
    // Wakes every waiter on each change, up or down; waitForOpeners tests the count again and goes
    // on waiting unless it is 0.
    gone.notify_all();
}

bool DesktopToolkit::waitForOpeners(double timeoutSeconds)
{
    std::unique_lock<std::mutex> lock(_openers->mutex);
    // Returns at once if nothing runs. An opener counts from the moment the toolkit thread takes
    // up its job, not from the call that queued it.
    return _openers->gone.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                   [this] { return _openers->running == 0; });
}

int DesktopToolkit::openersRunning() const
{
    std::lock_guard<std::mutex> lock(_openers->mutex);
    return _openers->running;
}

// onBannerShow is sent even when the banner was already up; only the drawer update is skipped
// then.
void DesktopToolkit::bannerLoaded()
{
    bool was = _bannerShown;
    _bannerShown = true;
    if (!was) updateOverlay();
    callBack(kFunctionLibrary, "onBannerShow");
}

void DesktopToolkit::setBannerShown(bool shown)
{
    // Repeating the current state does nothing, so a second "show" brings no second onBannerShow.
    // Hiding has no callback.
    if (shown == _bannerShown) return;
    if (shown) {
        bannerLoaded();
        return;
    }
    _bannerShown = false;
    updateOverlay();
}

void DesktopToolkit::showInterstitial()
{
    // One at a time: a request while a placeholder is up leaves its listener and its running timer
    // alone.
    if (_interstitial) return;
    auto* director = eng::Director::getInstance();
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch*, eng::Event*) {
        // A director reset drops every timer: a placeholder left behind by it
        // must not swallow the touches of what runs next.
        if (!eng::Director::getInstance()->getScheduler()->isScheduled(kInterstitialTimer, this)) {
            closeInterstitial();
            return false;
        }
        return true;
    };
    // Closes on release, not on press, so the listener still owns the touch to its end and no part
    // of it reaches the game.
    listener->onTouchEnded = [this](eng::Touch*, eng::Event*) { closeInterstitial(); };
    // A cancelled touch is no tap; the placeholder stays until another touch or the timer.
    listener->onTouchCancelled = [](eng::Touch*, eng::Event*) {};
    _interstitial = listener;
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, kInterstitialPriority);
    // Fires once after interstitialSeconds of game time and takes the same way out as a tap.
    director->getScheduler()->schedule([this](float) { closeInterstitial(); }, this, 0.0f, 0,
                                       _settings.interstitialSeconds, false, kInterstitialTimer);
    updateOverlay();
}

void DesktopToolkit::closeInterstitial()
{
    // Tap and timer both lead here; whichever comes second finds nothing to close, so each
    // interstitial sends one onInterstitialClosed.
    if (!_interstitial) return;
    auto* director = eng::Director::getInstance();
    // After a tap at 0.5 s the 1.5 s timer has a second left. Left running, it could close an
    // interstitial shown in the meantime.
    director->getScheduler()->unschedule(kInterstitialTimer, this);
    // Removing during dispatch is safe: the dispatcher holds its own reference.
    director->getEventDispatcher()->removeEventListener(_interstitial.get());
    // Cleared before updateOverlay, which tests it, and before the callback, so isFullAdFinished
    // already answers true when the game hears of the close.
    _interstitial = nullptr;
    updateOverlay();
    callBack(kFunctionLibrary, "onInterstitialClosed");
}

// Banner and interstitial share one drawer, so it is removed only when neither is up. Call this
// after changing either state.
void DesktopToolkit::updateOverlay()
{
    auto* director = eng::Director::getInstance();
    if (_bannerShown || _interstitial) {
        // Installed afresh each time: a director reset drops the drawer.
        director->setOverlayDrawer([this](eng::Renderer* r) { drawOverlay(r); });
        _overlayInstalled = true;
    } else if (_overlayInstalled) {
        // Reached only if this toolkit had set a drawer, so one belonging to someone else is not
        // cleared without cause.
        director->setOverlayDrawer(nullptr);
        _overlayInstalled = false;
    }
}

// Paints the banner first and the interstitial after it, so a full-window placeholder covers the
// strip as well.
void DesktopToolkit::drawOverlay(eng::Renderer* r)
{
    eng::Size win = eng::Director::getInstance()->getWinSize();
    if (_bannerShown) {
        // With y upwards, a 960 point high window puts the top strip at 860 and the bottom one at
        // 0.
        float y = _bannerTop ? win.height - kBannerHeight : 0.0f;
        quad(r, 0, y, win.width, kBannerHeight, {255, 196, 0, 255});                 // yellow frame
        quad(r, 4, y + 4, win.width - 8, kBannerHeight - 8, {48, 48, 56, 255});      // dark inside
        // Made on first use and kept while the banner is hidden. If making it failed, the next
        // frame tries again and the strip is drawn without text.
        if (!_bannerLabel) _bannerLabel = makeLabel("AD BANNER (placeholder)", 30);
        if (_bannerLabel) {
            _bannerLabel->setPosition(eng::Vec2(win.width / 2, y + kBannerHeight / 2));
            _bannerLabel->visit(r, eng::AffineTransform::IDENTITY);
        }
    }
    if (_interstitial) {
        quad(r, 0, 0, win.width, win.height, {24, 24, 32, 255});
        // In a 1000 by 600 window the yellow box is 800 by 300 at (100, 150), and the white one
        // inside it 788 by 288 at (106, 156), leaving a 6 point frame.
        float w = win.width * 0.8f, h = win.height * 0.5f;
        quad(r, (win.width - w) / 2, (win.height - h) / 2, w, h, {255, 196, 0, 255});
        quad(r, (win.width - w) / 2 + 6, (win.height - h) / 2 + 6, w - 12, h - 12, {250, 250, 250, 255});
        if (!_interstitialLabel) {
            _interstitialLabel = makeLabel("INTERSTITIAL AD\n(placeholder)\n\ntap to close", 40);
            if (_interstitialLabel) _interstitialLabel->setColor(eng::Color3B(40, 40, 48));
        }
        if (_interstitialLabel) {
            _interstitialLabel->setPosition(eng::Vec2(win.width / 2, win.height / 2));
            // The label is in no scene, so it is visited by hand; the identity transform makes its
            // position a window position.
            _interstitialLabel->visit(r, eng::AffineTransform::IDENTITY);
        }
    }
}

} // namespace toolkit
