/*
 * Relates the frame's pixels to the game's design points, picks the view to run in, reads frames
 * back from GL and passes touches and keys to the director's dispatcher. Frame size, design
 * resolution and policy all feed updateDesignResolution(), which derives the scales and viewport
 * that the coordinate methods rely on, so a change to one of them must be followed by that call.
 * Pressed fingers are kept in a single table, shared by all views, which handleTouch() and
 * cancelAllTouches() both edit before they dispatch an end or a cancel.
 */
#include "engine/platform/GLView.h"
#include "engine/base/Log.h"
#include "engine/platform/GLViewHeadless.h"
#include "engine/platform/GLViewWeb.h"
#include "engine/platform/GLViewSDL.h"
#include "engine/render/GL.h"
#include "engine/render/Image.h"
#include <algorithm>
#include <cstdlib>
#include <map>
#include "engine/base/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"

namespace eng {

namespace {
GLContextAttrs g_attrs;
unsigned g_generation = 0;
}

unsigned glContextGeneration() { return g_generation; }
void bumpGLContextGeneration() { ++g_generation; }

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) { g_attrs = attrs; }
GLContextAttrs GLView::getGLContextAttrs() { return g_attrs; }

GLView* GLView::createWithRect(const std::string& title, const Rect& rect)
{
#if defined(__EMSCRIPTEN__)
    return GLViewWeb::create(); // the page's canvas, whatever size it is shown at
#else
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display. When the window fails to open,
    // control falls through to the headless view.
    if ((display && *display) || (wayland && *wayland)) {
        if (auto* v = GLViewSDL::create(title, int(rect.size.width), int(rect.size.height))) return v;
        log("view: no window could be opened; drawing headless instead");
    }
    return GLViewHeadless::create(int(rect.size.width), int(rect.size.height));
#endif
}

void GLView::setFrameSize(float w, float h)
{
    _frameSize = Size(w, h);
    invalidate();
    // Until the game chooses a design resolution, the first frame size serves as one, giving a
    // scale of 1. Later frame sizes leave it alone.
    if (_designResolution.width <= 0) _designResolution = _frameSize;
    updateDesignResolution();
}

void GLView::resizeFrame(float w, float h)
{
    // Empty and unchanged sizes are dropped, so repeated reports of the same size neither damage
    // the frame nor raise the resize flag again.
    if (w <= 0 || h <= 0 || (w == _frameSize.width && h == _frameSize.height)) return;
    setFrameSize(w, h);
    _frameResized = true;
}

void GLView::setDesignResolutionSize(float w, float h, ResolutionPolicy policy)
{
    if (w <= 0 || h <= 0) return;
    _designResolution = Size(w, h);
    _policy = policy;
    updateDesignResolution();
}

// Example: a 960×640 design in a 1920×1080 frame has ratios 2 and 1.6875. SHOW_ALL takes 1.6875,
// giving a 1620×1080 viewport at x 150; NO_BORDER takes 2, giving 1920×1280 at y -100, cropped
// above and below.
void GLView::updateDesignResolution()
{
    // Leaves the previous scales in place until both sizes are known, which also avoids dividing
    // by zero.
    if (_frameSize.width <= 0 || _designResolution.width <= 0) return;
    float sx = _frameSize.width / _designResolution.width;
    float sy = _frameSize.height / _designResolution.height;
    switch (_policy) {
    case ResolutionPolicy::SHOW_ALL: sx = sy = std::min(sx, sy); break;
    case ResolutionPolicy::NO_BORDER: sx = sy = std::max(sx, sy); break;
    default: break;
    }
    _scaleX = sx;
    _scaleY = sy;
    float vw = _designResolution.width * sx, vh = _designResolution.height * sy;
    _viewport = Rect((_frameSize.width - vw) * 0.5f, (_frameSize.height - vh) * 0.5f, vw, vh);
}

Size GLView::getVisibleSize() const
{
    // Only the part of the design area inside the frame counts: at scale 2 a 1920×1080 frame shows
    // 960×540 of a 960×640 design.
    if (_policy == ResolutionPolicy::NO_BORDER)
        return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
    return _designResolution;
}

Vec2 GLView::getVisibleOrigin() const
{
    if (_policy == ResolutionPolicy::NO_BORDER) {
        Size v = getVisibleSize();
        // The crop is centred, so the visible part starts at half the difference: (640 - 540) / 2
        // = 50 points up in that example.
        return Vec2((_designResolution.width - v.width) * 0.5f, (_designResolution.height - v.height) * 0.5f);
    }
    return Vec2::ZERO;
}

Vec2 GLView::pixelToDesign(float px, float py) const
{
    // Window rows count down from the top while the viewport counts up from the bottom, so y is
    // flipped before the viewport's offset is removed. A pixel in a border maps outside the design
    // area, to a negative x on the left.
    float fromBottom = _frameSize.height - py;
    return Vec2((px - _viewport.origin.x) / _scaleX, (fromBottom - _viewport.origin.y) / _scaleY);
}

std::vector<uint8_t> GLView::readPixels(int& width, int& height) const
{
    width = int(_frameSize.width);
    height = int(_frameSize.height);
    std::vector<uint8_t> bottomUp(size_t(width) * size_t(height) * 4);
    // RGBA rows are a multiple of 4 bytes long, so this alignment adds no padding and the buffer's
    // size is exact.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> out(bottomUp.size());
    size_t row = size_t(width) * 4;
    // glReadPixels delivers the bottom row first; the copy reverses the order of the rows, not the
    // pixels within them.
    for (int y = 0; y < height; ++y)
        std::copy_n(&bottomUp[size_t(height - 1 - y) * row], row, &out[size_t(y) * row]);
    return out;
}

bool GLView::saveScreenshot(const std::string& path) const
{
    int w = 0, h = 0;
    auto pixels = const_cast<GLView*>(this)->readPixels(w, h);
    Image img;
    // A frame on screen is opaque whatever alpha blending left in the buffer.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    if (!img.initWithRawData(pixels.data(), w, h)) return false;
    bool ok = img.saveToPNG(path);
    if (!ok) log("screenshot: cannot write '%s'", path.c_str());
    return ok;
}

} // namespace eng

namespace eng {

namespace {
std::map<int, RefPtr<Touch>>& activeTouches()
{
    static std::map<int, RefPtr<Touch>> active;
    return active;
}
} // namespace

void GLView::handleLowMemory() { Director::getInstance()->purgeCachedData(); }

void GLView::cancelAllTouches()
{
    auto& active = activeTouches();
    // The table is emptied before anything is dispatched, so a listener that causes new touch
    // input cannot disturb this loop. The moved-out map keeps each Touch alive until its cancel is
    // delivered.
    auto fingers = std::move(active);
    // A moved-from map has unspecified contents; clearing it guarantees that no finger remains.
    active.clear();
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    for (auto& [id, t] : fingers) dispatcher->dispatchTouchEvent(EventTouch::EventCode::CANCELLED, {t.get()});
}

void GLView::handleTouch(EventTouch::EventCode code, int id, const Vec2& designPoint)
{
    auto& active = activeTouches();
    // A game in the background gets no touches: it draws nothing and would
    // only pile up work (actions, objects) that nobody sees.
    if (!Director::getInstance()->isAnimating()) return;
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    if (code == EventTouch::EventCode::BEGAN) {
        // A second press with an id still in the table reuses its Touch object instead of making
        // another.
        auto& t = active[id];
        if (!t) {
            t = new Touch();
            // Drops the reference the object was created with, leaving the table's RefPtr as its
            // owner.
            t->release();
        }
        t->setTouchInfo(id, designPoint);
        dispatcher->dispatchTouchEvent(code, {t.get()});
        return;
    }
    auto it = active.find(id);
    if (it == active.end()) return; // a move or end without a press: nothing claimed it
    // This extra reference keeps the Touch alive through the dispatch after its entry is erased
    // below.
    RefPtr<Touch> t = it->second;
    // Moved for an end or cancel too, so listeners see the finger's last position.
    t->moveTo(designPoint);
    if (code != EventTouch::EventCode::MOVED) active.erase(it);
    dispatcher->dispatchTouchEvent(code, {t.get()});
}

void GLView::handleKey(EventKeyboard::KeyCode code, bool pressed)
{
    Director::getInstance()->getEventDispatcher()->dispatchKeyboardEvent(code, pressed);
}

} // namespace eng
