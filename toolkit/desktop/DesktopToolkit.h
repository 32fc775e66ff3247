#pragma once
// The platform toolkit on the desktop: the static methods of the toolkit's
// three Java classes (FunctionLibrary, RewardedAdsLibrary, SocialShareLibrary
// under cn/nelvora/toolkit/) as a native table behind the engine's Java bridge.
// It knows nothing of the game: it answers calls by class, method and
// signature, and calls back through the bridge's registered native methods.
//
//  - copyToPhoto copies the picture into the album folder (PicturesFolder.h)
//    and answers whether it really got there.
//  - The store calls open the address with the URL opener when a window is
//    shown (never through a shell, only http/https); headless they are
//    only logged. Nothing waits for the opener (UrlOpener::start).
//  - Every call the table answers, queries included, appends one JSON line
//    {"t","class","method","args"} to <writable dir>/toolkit-events.jsonl and
//    to the trace (event "toolkit"); a method with an answer adds "result"
//    (what the game got), and copyToPhoto adds "path", where the picture
//    went (or would have gone).
//  - The banner is a labelled placeholder strip at the bottom or top, the
//    interstitial a labelled full-window placeholder that takes every touch
//    until a tap or 1.5 s of game time closes it. Both are drawn over the
//    finished frame (Director::setOverlayDrawer), never into the scene or a
//    render target, so a photo of the game never holds them.
//  - Like a device toolkit, it calls onBannerShow when a banner appears and
//    onInterstitialClosed when an interstitial closes from its own thread; the
//    main-thread queue counts that work, so a deterministic frame waits for it.
//
// Calls come on the main thread. A method the table lacks is "not found".
#include "engine/base/MainThreadQueue.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/JavaBridge.h"
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>

namespace eng {
class EventListenerTouchOneByOne;
class Label;
class Renderer;
} // namespace eng

namespace toolkit {

struct DesktopToolkitSettings {
    // Pictures directory to use instead of the user's (tests); "" = the user's.
    std::string picturesDir;
    // The URL opener program, found in PATH.
    std::string urlOpener = "xdg-open";
    // Open addresses: unset = only when the director shows a window.
    std::optional<bool> openUrls;
    // Game seconds an unanswered interstitial stays up.
    float interstitialSeconds = 1.5f;
};

class DesktopToolkit : public eng::JavaBridge {
public:
    static constexpr const char* kFunctionLibrary = "cn/nelvora/toolkit/FunctionLibrary";
    static constexpr const char* kRewardedAdsLibrary = "cn/nelvora/toolkit/RewardedAdsLibrary";
    static constexpr const char* kSocialShareLibrary = "cn/nelvora/toolkit/SocialShareLibrary";
    // Banner strip height in design points.
    static constexpr float kBannerHeight = 100.0f;

    using Settings = DesktopToolkitSettings;
    using Method = std::function<eng::JavaValue(const std::vector<eng::JavaValue>&)>;

    explicit DesktopToolkit(Settings settings = Settings());
    ~DesktopToolkit() override;
    // Makes a new desktop toolkit the installed Java bridge and returns it (shared with the bridge).
    static std::shared_ptr<DesktopToolkit> install(Settings settings = Settings());

    eng::JavaResult callStatic(const std::string& classPath, const std::string& method, const std::string& signature,
                               const std::vector<eng::JavaValue>& args) override;

    bool hasMethod(const std::string& classPath, const std::string& method, const std::string& signature) const;
    // Replaces or removes a table entry (a toolkit build that lacks or changes a method).
    void setMethod(const std::string& classPath, const std::string& method, const std::string& signature, Method fn,
                   bool logged);
    void removeMethod(const std::string& classPath, const std::string& method, const std::string& signature);

    // The ad network delivered a banner: it shows (whatever the game last asked) and onBannerShow follows.
    void bannerLoaded();
    bool isBannerShown() const { return _bannerShown; }
    bool isBannerAtTop() const { return _bannerTop; }
    bool isInterstitialShown() const { return _interstitial != nullptr; }
    // The album folder copyToPhoto writes into (ends with '/').
    std::string albumFolder() const;
    // Full path of the event log in the current writable directory.
    static std::string eventLogPath();
    // A call's arguments as the event log, the trace and the web page get
    // them: a JSON array, e.g. [true,3,0.100000001,"text"]. Floats have 9
    // significant digits, so each reads back as the same float.
    static std::string argumentsJson(const std::vector<eng::JavaValue>& args);

    // How many times the URL opener was started.
    int openerStarts() const { return _openerStarts.load(); }
    // Openers started and not yet exited (each is reaped as it exits).
    int openersRunning() const;
    // Blocks until every opener started has exited, or `timeoutSeconds` of real time pass; true when none runs.
    bool waitForOpeners(double timeoutSeconds);

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    struct Entry {
        Method fn;
        bool logged = false;
    };

    void buildTable();
    void add(const char* cls, const char* method, const char* signature, bool logged, Method fn);
    // One line in the event log and the trace; `answer`: the result of a method that has one.
    void record(const std::string& cls, const std::string& method, const std::vector<eng::JavaValue>& args,
                const eng::JavaValue* answer);
    // Runs `job` on the toolkit's thread; the main-thread queue counts it as work in flight.
    // A build without threads runs it as a main-thread job instead.
    void onToolkitThread(std::function<void()> job);
    void callBack(const char* cls, const char* method);
    void openAddress(const std::string& text);

    void setBannerShown(bool shown);
    void showInterstitial();
    void closeInterstitial();
    void updateOverlay();
    void drawOverlay(eng::Renderer* renderer);

    Settings _settings;
    std::map<Key, Entry> _table;

    bool _bannerShown = false;
    bool _bannerTop = false;
    eng::RefPtr<eng::EventListenerTouchOneByOne> _interstitial;
    eng::RefPtr<eng::Label> _bannerLabel, _interstitialLabel;
    bool _overlayInstalled = false;
    std::atomic<int> _openerStarts{0};
    // Where the call being answered put its file (copyToPhoto), for its record.
    std::string _callPath;

    // Openers still running; shared with their reapers, which may outlive the toolkit.
    struct Openers {
        std::mutex mutex;
        std::condition_variable gone;
        int running = 0;
        void changeRunning(int by);
    };
    std::shared_ptr<Openers> _openers = std::make_shared<Openers>();

    // The toolkit's own thread and its jobs.
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _wake;
    // A job for the toolkit's thread, counted until it has run (or is dropped
    // unrun), so a headless frame waits for the callbacks it posts.
    struct Job {
        std::function<void()> run;
        eng::MainThreadQueue::Ticket work;
    };
    std::deque<Job> _jobs;
    bool _stopping = false;
};

} // namespace toolkit
