// The browser entry point: the game's files come preloaded under /assets, the
// writable directory is /data (the browser's lasting storage, IndexedDB,
// copied in before the game starts and copied back after every settings
// write), and the frame loop runs on the page's animation frames.
#include "app/Audio.h"
#include "app/GameApplication.h"
#include "promo/PromoServerUrl.h"

#ifndef SALON_WEB_PROMO_URL
#define SALON_WEB_PROMO_URL "" // the page's own origin + "/promo"
#endif
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/AssetPacks.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Label.h"
#include "engine/platform/GLViewWeb.h"
#include "engine/platform/JavaBridge.h"
#include "toolkit/web/WebToolkit.h"
#include <emscripten/emscripten.h>
#include <memory>
#include <string>
#include <vector>

using namespace eng;

namespace {
std::unique_ptr<GameApplication> g_app;
GLViewWeb* g_view = nullptr;
std::string g_text; // what the last text hook returned
// The pack of the full CJK font and the file it brings (tools/web/pack.py).
const char* const kFullFontPack = "cjk";
const char* const kFullFont = "fonts/jianti-full.ttf";

void frame()
{
    auto* director = Director::getInstance();
    if (director->isEnded()) {
        emscripten_cancel_main_loop();
        EM_ASM({ if (Module.salonEnded) Module.salonEnded(); });
        return;
    }
    g_view->pollEvents();
    director->mainLoop();
    // When (and on which frame) the selection first showed, for the browser
    // tests and the start-up figure; the packs after the first follow from then.
    static bool selectionShown = false;
    if (!selectionShown && director->getRunningSceneClassName() == "ChooseScene") {
        selectionShown = true;
        EM_ASM({
            Module.salonFirstSelection = performance.now();
            Module.salonFirstSelectionFrame = $0;
            salonFetchTheRest();
        }, int(director->getTotalFrames()));
    }
}

// Settings written to /data go on to the browser's lasting storage.
void persistData() { MAIN_THREAD_ASYNC_EM_ASM({ salonPersistData(); }); }
} // namespace

extern "C" {

// Called by the page once /data holds what was stored.
EMSCRIPTEN_KEEPALIVE void salon_start()
{
    auto& fu = FileUtils::getInstance();
    fu.setResourceRoot("/assets/");
    // The packs still on their way (the page declares them), fetched by the page.
    EM_ASM({ salonDeclarePacks(); });
    AssetPacks::instance().setRequestHandler([](const std::string& name) {
        EM_ASM({ salonRequestPack(UTF8ToString($0)); }, name.c_str());
    });
    // A character the game's cut fonts lack (a name from the promotion
    // server) brings the full CJK font.
    Label::setMissingCharacterHandler([] { AssetPacks::instance().request(kFullFontPack); });
    fu.setWritablePath("/data/");
    UserDefault::setOnSaved(persistData);
    // The promotion server: the address the build names, else the page's own
    // origin. Never one from the page's address: any link to the game could
    // then make it show another party's names, icons and store links.
    const std::string named = SALON_WEB_PROMO_URL;
    PromoServerUrl::set(named.empty() ? std::string(emscripten_run_script_string("location.origin")) + "/promo" : named);
    g_app = std::make_unique<GameApplication>();
    g_app->initGLContextAttrs();
    g_view = GLViewWeb::create("#canvas");
    if (!g_view) {
        EM_ASM({ if (Module.salonFailed) Module.salonFailed("This browser cannot draw the game (no WebGL)."); });
        return;
    }
    g_view->retain();
    toolkit::WebToolkit::install();
    GameApplication* app = g_app.get();
    // The page sees whether the game waits in the background (tests read it).
    g_view->onEnterBackground = [app] {
        app->applicationDidEnterBackground();
        EM_ASM({ Module.salonPaused = true; });
    };
    g_view->onEnterForeground = [app] {
        app->applicationWillEnterForeground();
        EM_ASM({ Module.salonPaused = false; });
    };
    auto* director = Director::getInstance();
    director->setOpenGLView(g_view);
    // Back-key presses the game received, for the browser tests.
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [](EventKeyboard::KeyCode code, Event*) {
        if (code == EventKeyboard::KeyCode::KEY_BACK) EM_ASM({ Module.salonBackKeys = (Module.salonBackKeys || 0) + 1; });
    };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(keys, -1000);
    // Fingers on the glass as the game gets them, for the browser tests (seen
    // first, never swallowed: the game gets every touch as before).
    auto* fingers = EventListenerTouchOneByOne::create();
    fingers->onTouchBegan = [](Touch*, Event*) {
        EM_ASM({
            Module.salonFingers = (Module.salonFingers || 0) + 1;
            Module.salonMostFingers = Math.max(Module.salonMostFingers || 0, Module.salonFingers);
        });
        return true;
    };
    fingers->onTouchEnded = fingers->onTouchCancelled = [](Touch*, Event*) { EM_ASM({ Module.salonFingers--; }); };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(fingers, -1000);
    if (!app->applicationDidFinishLaunching()) {
        EM_ASM({ if (Module.salonFailed) Module.salonFailed("The game could not start."); });
        return;
    }
    emscripten_set_main_loop(frame, 0, false);
    EM_ASM({
        Module.salonStarted = true;
        if (Module.salonRunning) Module.salonRunning();
    });
}

// The page declares a pack on its way, with its files (one resource name a line).
EMSCRIPTEN_KEEPALIVE void salon_pack_expected(const char* name, const char* files)
{
    std::vector<std::string> list;
    std::string all = files ? files : "";
    for (size_t start = 0; start < all.size();) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        if (end > start) list.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    AssetPacks::instance().expect(name, list);
}

// The page put a pack's files under /assets.
EMSCRIPTEN_KEEPALIVE void salon_pack_arrived(const char* name)
{
    if (std::string(name) == kFullFontPack) Label::addFallbackFont(kFullFont);
    AssetPacks::instance().arrived(name);
}

// The browser's back button (the page keeps one history entry for it).
EMSCRIPTEN_KEEPALIVE void salon_back_button()
{
    if (g_view) g_view->backButton();
}

// ---- hooks the browser tests use ----

// Class name of the running scene ("" before the first).
EMSCRIPTEN_KEEPALIVE const char* salon_scene()
{
    g_text = Director::getInstance()->getRunningSceneClassName();
    return g_text.c_str();
}

// Packs still on their way, one name a line, in the order they come.
EMSCRIPTEN_KEEPALIVE const char* salon_packs_on_their_way()
{
    g_text.clear();
    for (const auto& name : AssetPacks::instance().onTheirWay()) g_text += name + "\n";
    return g_text.c_str();
}

// Makes a label of `text` in the game's CJK font, as a scene would (a
// character no font has asks for the full CJK font).
EMSCRIPTEN_KEEPALIVE void salon_make_label(const char* text) { Label::createWithSystemFont(text, "DengXian", 30); }

// Frames drawn so far.
EMSCRIPTEN_KEEPALIVE int salon_frames() { return int(Director::getInstance()->getTotalFrames()); }

// The next frame, read back before the browser shows it, as a PNG in
// Module.salonCapture (Module.salonCaptures counts them).
EMSCRIPTEN_KEEPALIVE void salon_capture()
{
    if (!g_view) return;
    // A still screen is not redrawn, and the canvas keeps no drawing buffer
    // after it is shown: ask for the next frame to be drawn.
    g_view->invalidate();
    g_view->afterNextFrame([] {
        const char* path = "/tmp/salon-capture.png";
        if (!g_view->saveScreenshot(path)) return;
        EM_ASM({ salonCaptured(UTF8ToString($0)); }, path);
    });
}

// A toolkit call with string arguments, as the game makes it: 1 or 0 for a
// boolean result (0 for none), -1 when the toolkit has no such method.
EMSCRIPTEN_KEEPALIVE int salon_toolkit_call(const char* method, const char* signature, const char* a, const char* b)
{
    std::vector<JavaValue> args;
    for (const char* s : {a, b})
        if (s) args.push_back(JavaValue::ofString(s));
    JavaResult r = JavaBridge::call("cn/nelvora/toolkit/FunctionLibrary", method, signature, args);
    return r.found ? (r.value.z ? 1 : 0) : -1;
}

// Whether music is playing now, and whether a sound file of the game decodes
// as an effect (1 or 0): the packs' sounds are Ogg Vorbis under their old names.
EMSCRIPTEN_KEEPALIVE int salon_music_playing() { return SimpleAudioEngine::getInstance()->isBackgroundMusicPlaying() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int salon_sound_decodes(const char* name)
{
    std::string path = FileUtils::getInstance().fullPathForFilename(name);
    return !path.empty() && SimpleAudioEngine::getInstance()->getBackend()->preloadEffect(path) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int salon_music_on() { return Audio::getInstance()->getMusicCanPlay() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void salon_set_music(int on) { Audio::getInstance()->setMusicCanPlay(on != 0); }

} // extern "C"

int main()
{
    log("salon: starting in the browser");
    // Copy what IndexedDB holds into /data, then start.
    EM_ASM({ salonMountData(function() { Module._salon_start(); }); });
    return 0;
}
