#include "desktop/GameRunner.h"
#include "app/GameInfo.h"
#include "desktop/AssetFolder.h"
#include "promo/CFileDown.h"
#include "promo/PromoServerUrl.h"
#include "desktop/GalleryScene.h"
#include "desktop/Monkey.h"
#include "desktop/WindowSettings.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Trace.h"
#include "engine/base/UserDefault.h"
#include "engine/events/Event.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLView.h"
#include "engine/platform/GLViewHeadless.h"
#include "engine/platform/GLViewSDL.h"
#include "toolkit/desktop/DesktopToolkit.h"
#include <SDL2/SDL.h>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace eng;

namespace {
// SIGINT, SIGTERM and SIGHUP (the terminal closed, the session ended) end the
// run at the next frame, through the normal exit, which waits for a photo
// still being written.
std::atomic<bool> s_stopRequested{false};
extern "C" void requestStop(int)
{
    s_stopRequested = true;
    MainThreadQueue::stopWaitingForNetwork(); // the frame waiting now ends, whatever a server does
}

void installStopHandlers()
{
    // SDL would turn the signals into a quit event that headless frames never
    // read; the game handles them itself, in window and headless runs alike.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction sa {};
    sa.sa_handler = requestStop;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}
} // namespace

bool GameRunner::setUp(const Options& options, Application* app)
{
    _options = options;
    _app = app;
    installStopHandlers();
    if (!options.script.empty()) {
        std::string error;
        if (!_script.load(options.script, error)) {
            fprintf(stderr, "salon: script %s: %s\n", options.script.c_str(), error.c_str());
            return false;
        }
    }
    auto& fu = FileUtils::getInstance();
    const char* assetsEnv = getenv("SALON_ASSETS");
    if (!options.assets.empty())
        fu.setResourceRoot(options.assets);
    else if (!assetsEnv || !*assetsEnv)
        fu.setResourceRoot(AssetFolder::find(AssetFolder::executableDir(), kInstalledAssetsFromExecutable));
    if (!options.dataDir.empty()) fu.setWritablePath(options.dataDir);
    if (!options.promoUrl.empty()) PromoServerUrl::set(options.promoUrl);
    std::string dataDir = fu.getWritablePath();
    setLogFile((dataDir + "salon.log").c_str());
    if (!options.trace.empty() && !Trace::instance().openFile(options.trace)) {
        fprintf(stderr, "salon: cannot write trace file '%s'\n", options.trace.c_str());
        return false;
    }

    const char* display = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    _headless = options.headless || !((display && *display) || (wayland && *wayland));

    app->initGLContextAttrs();
    GLView* view = nullptr;
    if (!_headless) {
        // Only drivers that show a window: left to itself SDL falls back to its
        // invisible off-screen one when the display cannot be reached, and the
        // run would count as windowed (real album, sound card, browser).
        setenv("SDL_VIDEODRIVER", "x11,wayland", 0);
        // The window opens as it was left, unless --size says otherwise.
        WindowSettings window = WindowSettings::load(*UserDefault::getInstance(), options.width, options.height);
        if (options.sizeGiven) {
            window.width = options.width;
            window.height = options.height;
        }
        view = GLViewSDL::create(kGameName, window.width, window.height, window.fullScreen && !options.sizeGiven);
        if (!view) {
            log("salon: no window could be opened; running headless");
            _headless = true;
        }
    }
    if (_headless) {
        // Also when the window could not open: a headless run keeps its photos
        // with its data, out of the user's album, and opens no audio device.
        SimpleAudioEngine::setUseAudioDevice(false);
        setenv("SALON_PICTURES_DIR", (dataDir + "Pictures").c_str(), 0);
        view = GLViewHeadless::create(options.width, options.height);
    }
    if (!view) {
        fprintf(stderr, "salon: no GL context — install Mesa's EGL and GLES drivers (tools/setup.sh)\n");
        return false;
    }
    _view = view;
    // The desktop toolkit answers the game's toolkit calls (ads, album, store, analytics).
    toolkit::DesktopToolkit::install();
    if (auto* window = dynamic_cast<GLViewSDL*>(view)) {
        bool shots = !options.screenshot.empty();
        for (const auto& c : _script.commands()) shots = shots || c.kind == ScriptCommand::Kind::Shot;
        window->setKeepLastFrame(shots);
    }
    view->onEnterBackground = [app] { app->applicationDidEnterBackground(); };
    view->onEnterForeground = [app] { app->applicationWillEnterForeground(); };
    auto* director = Director::getInstance();
    director->setOpenGLView(view);
    director->setDeterministic(_headless);
    director->setStatsShown(options.stats);
    if (options.gallery >= 0) {
        view->setDesignResolutionSize(720, 1280, ResolutionPolicy::SHOW_ALL);
        GalleryScene* gallery = GalleryScene::create(options.gallery);
        if (gallery) director->replaceScene(gallery);
        return gallery != nullptr;
    }
    return app->applicationDidFinishLaunching();
}

bool GameRunner::frame()
{
    auto* director = Director::getInstance();
    if (director->isEnded() || s_stopRequested) return false;
    // --seconds bounds every command, a long wait included (the first frame always runs).
    if (_frames > 0 && _options.seconds && _time + 1e-9 >= *_options.seconds) return false;
    ++_frames;
    double dt = kFrame;
    if (_headless) {
        director->mainLoop(float(_lastReal < 0 ? 0.0 : dt));
        _lastReal = 0;
    } else {
        _view->pollEvents();
        if (_view->windowShouldClose()) return false;
        double t = _real.now();
        dt = _lastReal < 0 ? 0.0 : std::min(t - _lastReal, 0.25);
        _lastReal = t;
        director->mainLoop(float(dt));
        // Pace to ~60 frames a second when the driver gives no vsync. While
        // pictures are decoding, the rest of the frame uploads each one the
        // moment it is decoded rather than sleeping to the next frame.
        double left = kFrame - (_real.now() - t);
        if (left > 0) {
            const auto deadline = std::chrono::steady_clock::now() +
                                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(left));
            MainThreadQueue::instance().runEarlyJobsUntil(deadline);
            std::this_thread::sleep_until(deadline);
        }
    }
    _time += dt;
    return !director->isEnded();
}

bool GameRunner::runFor(double seconds)
{
    double until = _time + seconds;
    while (_time + 1e-9 < until)
        if (!frame()) return false;
    return true;
}

bool GameRunner::runCommand(const ScriptCommand& c)
{
    using K = ScriptCommand::Kind;
    using Code = EventTouch::EventCode;
    switch (c.kind) {
    case K::Wait: return runFor(c.seconds);
    case K::Tap:
        GLView::handleTouch(Code::BEGAN, 0, Vec2(c.x1, c.y1));
        if (!frame()) return false;
        GLView::handleTouch(Code::ENDED, 0, Vec2(c.x1, c.y1));
        return frame();
    case K::Down: GLView::handleTouch(Code::BEGAN, c.finger, Vec2(c.x1, c.y1)); return frame();
    case K::Move: GLView::handleTouch(Code::MOVED, c.finger, Vec2(c.x1, c.y1)); return frame();
    case K::Up: GLView::handleTouch(Code::ENDED, c.finger, Vec2(c.x1, c.y1)); return frame();
    case K::Drag: {
        GLView::handleTouch(Code::BEGAN, 0, Vec2(c.x1, c.y1));
        if (!frame()) return false;
        int steps = std::max(1, int(std::lround(c.seconds / kFrame)));
        for (int i = 1; i <= steps; ++i) {
            float f = float(i) / float(steps);
            GLView::handleTouch(Code::MOVED, 0, Vec2(c.x1 + (c.x2 - c.x1) * f, c.y1 + (c.y2 - c.y1) * f));
            if (!frame()) return false;
        }
        GLView::handleTouch(Code::ENDED, 0, Vec2(c.x2, c.y2));
        return frame();
    }
    case K::KeyBack:
    case K::KeyMenu: {
        auto code = c.kind == K::KeyBack ? EventKeyboard::KeyCode::KEY_BACK : EventKeyboard::KeyCode::KEY_MENU;
        GLView::handleKey(code, true);
        GLView::handleKey(code, false);
        return frame();
    }
    case K::Background: _app->applicationDidEnterBackground(); return frame();
    case K::Foreground: _app->applicationWillEnterForeground(); return frame();
    case K::LowMemory:
        if (dynamic_cast<GLViewSDL*>(_view)) {
            // The window's own way: the system's signal, read by the next frame's events.
            SDL_Event signal{};
            signal.type = SDL_APP_LOWMEMORY;
            SDL_PushEvent(&signal);
        } else {
            GLView::handleLowMemory();
        }
        return frame();
    case K::Shot:
        if (!_view->saveScreenshot(c.text)) {
            fprintf(stderr, "salon: script line %d: cannot write '%s'\n", c.line, c.text.c_str());
            _failed = true;
            return false;
        }
        return true;
    case K::Until: {
        double limit = _time + 30.0;
        while (Director::getInstance()->getRunningSceneClassName() != c.text) {
            if (_time >= limit) {
                fprintf(stderr, "salon: script line %d: scene %s did not come within 30 s (running: %s)\n", c.line,
                        c.text.c_str(), Director::getInstance()->getRunningSceneClassName().c_str());
                _failed = true;
                return false;
            }
            if (!frame()) return false;
        }
        return true;
    }
    }
    return true;
}

bool GameRunner::playMonkey(std::string& error)
{
    FILE* log = nullptr;
    if (!_options.monkeyLog.empty()) {
        if (!(log = fopen(_options.monkeyLog.c_str(), "w"))) {
            error = "cannot write '" + _options.monkeyLog + "'";
            return false;
        }
        fprintf(log, "# monkey %llu: replay with build/salon --headless --size %dx%d --seed %ld --script %s\n",
                (unsigned long long)*_options.monkey, _options.width, _options.height,
                _options.seed ? *_options.seed : long(*_options.monkey % 0x80000000ULL), _options.monkeyLog.c_str());
        if (!_options.script.empty())
            fprintf(log, "# played after the script %s: put that one first to replay\n", _options.script.c_str());
    }
    bool ok = Monkey::run(*_options.monkey, log, [this] { return _time; }, [this](const ScriptCommand& c) { return runCommand(c); }, error);
    if (log) {
        fprintf(log, "# ended at %.2f s\n", _time);
        fclose(log);
    }
    return ok;
}

int GameRunner::run(const Options& options, Application* app)
{
    if (!setUp(options, app)) return 1;
    frame(); // the first frame shows the first scene
    bool running = !Director::getInstance()->isEnded();
    if (running && options.seconds && *options.seconds <= 0) running = false;
    for (const auto& c : _script.commands()) {
        if (!running) break;
        running = runCommand(c);
        if (options.seconds && _time + 1e-9 >= *options.seconds) running = false;
    }
    if (running && options.monkey) {
        std::string error;
        if (!playMonkey(error)) {
            fprintf(stderr, "salon: monkey: %s\n", error.c_str());
            _failed = true;
        }
        running = false;
    }
    if (running) {
        if (options.seconds) {
            runFor(*options.seconds - _time);
        } else if (!_headless || _script.commands().empty()) {
            while (frame()) {}
        }
    }
    int code = _failed ? 2 : 0;
    if (!options.screenshot.empty() && !_view->saveScreenshot(options.screenshot)) code = 3;
    if (auto* window = dynamic_cast<GLViewSDL*>(_view)) {
        WindowSettings left;
        window->getWindowedSize(left.width, left.height);
        left.fullScreen = window->isFullScreen();
        left.store(*UserDefault::getInstance());
    }
    // Transfers are cut at once (no server holds the exit; a cut icon leaves
    // no ".part"), then the game's own work still in flight (a photo being
    // written) finishes, so no file is lost half-way; bounded all the same.
    MainThreadQueue::stopWaitingForNetwork();
    if (!CFileDown::cancelAll(1.0)) log("salon: an icon download did not stop at exit; not waited for");
    HttpClient::destroyInstance();
    if (!MainThreadQueue::instance().waitForIdle(5.0)) log("salon: background work still running at exit; not waited for");
    JavaBridge::install(nullptr); // joins the toolkit's thread
    Trace::instance().close();
    return code;
}
