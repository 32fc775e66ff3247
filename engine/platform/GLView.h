#pragma once
// Where frames are drawn and input comes from: a desktop window (GLViewSDL)
// or an off-screen framebuffer (GLViewHeadless). Both present GLES 2.0.
//
// The frame size is in pixels; the design resolution is what the game lays
// out in. With the show-all policy the whole design area is visible, scaled
// uniformly and centred (the game picks a design resolution of the frame's
// aspect ratio, so no border remains).
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/events/Event.h"
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

enum class ResolutionPolicy { EXACT_FIT = 0, NO_BORDER = 1, SHOW_ALL = 2, FIXED_HEIGHT = 3, FIXED_WIDTH = 4 };

// Bumped whenever a GL context is created, so GL objects cached in statics are remade.
unsigned glContextGeneration();
void bumpGLContextGeneration();

class GLView : public Ref {
public:
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // The platform's view: a window when a display is available, else headless.
    static GLView* createWithRect(const std::string& title, const Rect& rect);

    virtual bool isOpenGLReady() const = 0;
    // Makes the context current and binds the frame's framebuffer.
    virtual void makeCurrent() = 0;
    virtual void swapBuffers() = 0;
    // Reads the window's events and forwards them (touches, keys, background).
    virtual void pollEvents() {}
    virtual bool windowShouldClose() const { return false; }
    virtual void end() {}
    virtual bool isHeadless() const = 0;
    virtual void setFrameSize(float width, float height);
    // The frame changed size while the game runs (a window resized, a phone
    // rotated, a browser's address bar shown or hidden): every view calls this.
    // Frames are drawn at the new size at once with the design resolution kept,
    // so the running scene shows whole (with bands where the aspect differs);
    // the next scene replacement first asks the application to adapt its
    // design resolution (Director::setFrameResizeHandler), and that scene lays
    // itself out for the new aspect as the first one did.
    void resizeFrame(float width, float height);
    // True once after resizeFrame() (the director asks before a scene enters).
    bool takeFrameResize()
    {
        bool r = _frameResized;
        _frameResized = false;
        return r;
    }
    // The framebuffer lost what it showed (a new buffer, the window exposed or
    // resized): the next frame is submitted even if nothing changed.
    void invalidate() { _damaged = true; }
    // True once after invalidate() (and for a new view).
    bool takeDamage()
    {
        bool d = _damaged;
        _damaged = false;
        return d;
    }
    Size getFrameSize() const { return _frameSize; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return _designResolution; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Pixels per design point.
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Viewport of the design area in framebuffer pixels (origin bottom-left).
    Rect getViewportRect() const { return _viewport; }
    // A window pixel (origin top-left) in design points (origin bottom-left).
    Vec2 pixelToDesign(float px, float py) const;

    // RGBA8 pixels of the last drawn frame, rows top to bottom.
    virtual std::vector<uint8_t> readPixels(int& width, int& height) const;
    bool saveScreenshot(const std::string& path) const;

    // Input in design points, from the window or a script: one Touch object per
    // finger id, moved along until it ends.
    // While the game is in the background (animation stopped) touches are dropped.
    static void handleTouch(EventTouch::EventCode code, int id, const Vec2& designPoint);
    // Ends every finger on the glass as cancelled (the game goes to the background).
    static void cancelAllTouches();
    static void handleKey(EventKeyboard::KeyCode code, bool pressed);
    // The system is short of memory (a phone's low-memory signal, a page
    // hidden in the browser): the director lets go of what is not on screen.
    static void handleLowMemory();

    // Window events the application turns into background/foreground.
    std::function<void()> onEnterBackground, onEnterForeground;
    std::function<void(const std::string&)> onTitle;

protected:
    void updateDesignResolution();
    Size _frameSize;
    Size _designResolution;
    ResolutionPolicy _policy = ResolutionPolicy::SHOW_ALL;
    float _scaleX = 1, _scaleY = 1;
    Rect _viewport;
    bool _damaged = true;
    bool _frameResized = false;
};

} // namespace eng
