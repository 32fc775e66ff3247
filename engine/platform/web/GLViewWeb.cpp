/*
 * Runs the game's view on a page canvas. Browser callbacks only append items to one shared queue;
 * pollEvents later drains it and passes touches, keys and visibility changes to the engine. It
 * first matches the canvas to its shown size, so positions are converted against the current
 * frame. Being hidden and being turned the wrong way both count as away, and setAway merges them
 * into single background and foreground calls.
 */
#include "engine/platform/GLViewWeb.h"
#include "engine/base/Log.h"
#include "engine/render/internal/GL.h"
#include <cmath>
#include <cstring>
#include <deque>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

namespace eng {

// Lives on the heap because every handler is given its address as the user pointer; that address
// must hold until the handlers are removed.
struct GLViewWeb::Input {
    enum class Kind { Touch, Key, Background, Foreground };
    struct Item {
        Kind kind;
        EventTouch::EventCode code = EventTouch::EventCode::BEGAN;
        int id = 0;
        float x = 0, y = 0; // canvas pixels, origin top-left
        EventKeyboard::KeyCode key = EventKeyboard::KeyCode::KEY_NONE;
        bool pressed = false;
    };
    std::deque<Item> items;
    // True from a left press on the canvas until its release, wherever that happens. Moves and
    // releases arrive from the whole window, and this flag drops those whose press was not on the
    // canvas.
    bool mouseDown = false;
    double ratio = 1; // canvas pixels per CSS pixel

    // Scales with the ratio in force when the event arrives: at ratio 2, CSS position (100, 50) is
    // stored as (200, 100).
    void touch(EventTouch::EventCode code, int id, double cssX, double cssY)
    {
        items.push_back({Kind::Touch, code, id, float(cssX * ratio), float(cssY * ratio)});
    }
};

namespace {
using Code = EventTouch::EventCode;
// Finger ids above the mouse's 0.
constexpr int kFirstFinger = 1;

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user)
{
    auto* in = static_cast<GLViewWeb::Input*>(user);
    // Only the left button counts as a touch. Moves are let past because no button changes in a
    // move, so its button field says nothing useful.
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        in->mouseDown = true;
        in->touch(Code::BEGAN, 0, e->targetX, e->targetY);
        return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
        if (in->mouseDown) in->touch(Code::MOVED, 0, e->targetX, e->targetY);
        // Not consumed, so the page keeps its own handling of mouse moves.
        return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
        // Without this test a click elsewhere on the page would send an ENDED with no BEGAN before
        // it.
        if (!in->mouseDown) return EM_FALSE;
        in->mouseDown = false;
        in->touch(Code::ENDED, 0, e->targetX, e->targetY);
        return EM_TRUE;
    default: return EM_FALSE;
    }
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user)
{
    auto* in = static_cast<GLViewWeb::Input*>(user);
    Code code = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? Code::BEGAN
                : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Code::MOVED
                : type == EMSCRIPTEN_EVENT_TOUCHEND  ? Code::ENDED
                                                     : Code::CANCELLED;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The list holds every finger on the screen, not only those this event is about. Without
        // the skip, a second finger going down would begin the first one again.
        if (!t.isChanged) continue;
        // The browser may number a finger 0, which becomes id 1 and so stays apart from the mouse.
        in->touch(code, kFirstFinger + int(t.identifier), t.targetX, t.targetY);
    }
    return EM_TRUE; // no mouse events made up from the touches
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* user)
{
    auto* in = static_cast<GLViewWeb::Input*>(user);
    EventKeyboard::KeyCode key = EventKeyboard::KeyCode::KEY_NONE;
    if (!std::strcmp(e->key, "Escape") || !std::strcmp(e->key, "Backspace") || !std::strcmp(e->key, "BrowserBack"))
        key = EventKeyboard::KeyCode::KEY_BACK;
    else if (!std::strcmp(e->key, "F1") || !std::strcmp(e->key, "ContextMenu"))
        key = EventKeyboard::KeyCode::KEY_MENU;
    // Keys the engine does not map keep their effect in the page.
    if (key == EventKeyboard::KeyCode::KEY_NONE) return EM_FALSE;
    // A held key gives one press, yet its repeats are still consumed so that the page does not act
    // on them.
    if (e->repeat) return EM_TRUE;
    GLViewWeb::Input::Item item{GLViewWeb::Input::Kind::Key};
    item.key = key;
    item.pressed = type == EMSCRIPTEN_EVENT_KEYDOWN;
    in->items.push_back(item);
    return EM_TRUE; // Backspace must not leave the page
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user)
{
    auto* in = static_cast<GLViewWeb::Input*>(user);
    // Queued like any input, so the change takes effect in order with the touches and keys around
    // it.
    in->items.push_back({e->hidden ? GLViewWeb::Input::Kind::Background : GLViewWeb::Input::Kind::Foreground});
    return EM_FALSE;
}
} // namespace

GLViewWeb* GLViewWeb::create(const std::string& selector)
{
    return twoPhaseCreate(new GLViewWeb(), &GLViewWeb::init, selector);
}

bool GLViewWeb::init(const std::string& selector)
{
    _selector = selector;
    // Must exist before followCanvasSize, which stores the pixel ratio in it, and before the
    // handlers that point to it.
    _input = new Input();
    GLContextAttrs a = getGLContextAttrs();
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE; // the page never shows through the game
    // WebGL takes depth and stencil as yes or no, so a request for 16 or 24 bits is the same here.
    attrs.depth = a.depthBits > 0;
    attrs.stencil = a.stencilBits > 0;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    // The canvas's contents are not kept once shown, so each frame has to be drawn whole.
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    attrs.enableExtensionsByDefault = EM_TRUE;
    // Sized before the context is made, so the first drawing buffer already has the right
    // dimensions.
    followCanvasSize();
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(selector.c_str(), &attrs);
    if (context <= 0) {
        log("web: no WebGL context on '%s' (error %d)", selector.c_str(), int(context));
        return false;
    }
    _context = int(context);
    emscripten_webgl_make_context_current(context);
    // GL names from an earlier context mean nothing in this one; the new generation makes the
    // default program and its state rebuild themselves on next use.
    bumpGLContextGeneration();
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(selector.c_str(), &w, &h);
    GLView::setFrameSize(float(w), float(h));
    installCallbacks();
    return true;
}

void GLViewWeb::installCallbacks() { setCallbacks(true); }

// The same list installs the handlers and, on the way out, takes them away.
void GLViewWeb::setCallbacks(bool on)
{
    const char* canvas = _selector.c_str();
    void* data = on ? _input : nullptr;
    // Emscripten removes a handler when given null. The cast keeps the null typed as the same
    // function pointer, so both branches agree.
    auto handler = [on](auto f) { return on ? f : decltype(f)(nullptr); };
    emscripten_set_mousedown_callback(canvas, data, EM_FALSE, handler(onMouse));
    // Moves and the release are followed outside the canvas too, so a drag off its edge ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, data, EM_FALSE, handler(onMouse));
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, data, EM_FALSE, handler(onMouse));
    emscripten_set_touchstart_callback(canvas, data, EM_FALSE, handler(onTouch));
    emscripten_set_touchmove_callback(canvas, data, EM_FALSE, handler(onTouch));
    emscripten_set_touchend_callback(canvas, data, EM_FALSE, handler(onTouch));
    emscripten_set_touchcancel_callback(canvas, data, EM_FALSE, handler(onTouch));
    // Keys are heard on the window because a canvas receives them only while it has focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, data, EM_FALSE, handler(onKey));
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, data, EM_FALSE, handler(onKey));
    emscripten_set_visibilitychange_callback(data, EM_FALSE, handler(onVisibility));
}

GLViewWeb::~GLViewWeb()
{
    // Comes first: an event arriving after the queue is deleted would write into freed memory.
    setCallbacks(false);
    if (_context) emscripten_webgl_destroy_context(_context);
    delete _input;
}

// Gives the canvas one pixel per screen pixel and returns true only if its size changed. A canvas
// shown at 411.4 × 800 CSS pixels with ratio 1.5 becomes 617 × 1200.
bool GLViewWeb::followCanvasSize()
{
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(_selector.c_str(), &cssW, &cssH);
    double ratio = emscripten_get_device_pixel_ratio();
    if (ratio <= 0) ratio = 1;
    if (_input) _input->ratio = ratio;
    // A canvas that is not laid out measures 0 × 0; it still gets one pixel each way.
    int w = std::max(1, int(std::lround(cssW * ratio))), h = std::max(1, int(std::lround(cssH * ratio)));
    int cw = 0, ch = 0;
    emscripten_get_canvas_element_size(_selector.c_str(), &cw, &ch);
    // Setting a canvas's size clears it even when the numbers are the same, so an unchanged size
    // is left alone.
    if (cw == w && ch == h) return false;
    emscripten_set_canvas_element_size(_selector.c_str(), w, h);
    return true;
}

void GLViewWeb::makeCurrent()
{
    emscripten_webgl_make_context_current(_context);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GLViewWeb::swapBuffers()
{
    // The browser shows the frame when the animation-frame callback returns.
    auto jobs = std::move(_afterFrame);
    // Emptied before the jobs run: a job that adds another leaves it for the next swap instead of
    // changing the list being walked.
    _afterFrame.clear();
    for (auto& job : jobs) job();
}

// Queues a full keystroke, press then release, which the next pollEvents delivers like a real key.
void GLViewWeb::backButton()
{
    Input::Item press{Input::Kind::Key};
    press.key = EventKeyboard::KeyCode::KEY_BACK;
    press.pressed = true;
    _input->items.push_back(press);
    press.pressed = false;
    _input->items.push_back(press);
}

namespace {
// Whether the page shows its prompt to turn the phone upright (the page's rule decides when).
bool turnPromptShown()
{
    // The computed style is asked so that hiding by a style sheet rule counts too; a page without
    // the element reads as no prompt.
    return EM_ASM_INT({
               var turn = document.getElementById("turn");
               return turn && getComputedStyle(turn).display != "none" ? 1 : 0;
           }) != 0;
}
} // namespace

// Callbacks fire only when the combined state flips. Turned, then hidden, then shown, then upright
// gives one background call at the first step and one foreground call at the last.
void GLViewWeb::setAway(bool hidden, bool turned)
{
    const bool wasAway = _hidden || _turned, away = hidden || turned;
    // Watched apart from the combined state: hiding the page while the prompt is already up must
    // still free memory, though no background call is due.
    const bool newlyHidden = hidden && !_hidden;
    _hidden = hidden;
    _turned = turned;
    if (away && !wasAway && onEnterBackground) onEnterBackground();
    // A hidden page may be the next the browser drops: hold only what is on screen.
    if (newlyHidden) handleLowMemory();
    if (!away && wasAway && onEnterForeground) onEnterForeground();
}

void GLViewWeb::pollEvents()
{
    // The prompt comes and goes with the page's shape: looked at when that changes, and at the start.
    if (followCanvasSize() || !_promptLookedAt) {
        _promptLookedAt = true;
        int w = 0, h = 0;
        emscripten_get_canvas_element_size(_selector.c_str(), &w, &h);
        resizeFrame(float(w), float(h));
        setAway(_hidden, turnPromptShown());
    }
    // Taken out whole, so input queued by a handler, such as backButton, waits for the next poll
    // and does not disturb this loop.
    auto items = std::move(_input->items);
    _input->items.clear();
    for (const auto& item : items) {
        switch (item.kind) {
        case Input::Kind::Touch: handleTouch(item.code, item.id, pixelToDesign(item.x, item.y)); break;
        case Input::Kind::Key: handleKey(item.key, item.pressed); break;
        case Input::Kind::Background: setAway(true, _turned); break;
        case Input::Kind::Foreground: setAway(false, _turned); break;
        }
    }
}

} // namespace eng
