#include "engine/platform/GLViewSDL.h"
#include "engine/base/Log.h"
#include "engine/render/internal/GL.h"
#include <SDL2/SDL.h>
#include <cstdlib>

namespace eng {

GLViewSDL* GLViewSDL::create(const std::string& title, int width, int height, bool fullScreen)
{
    return twoPhaseCreate(new GLViewSDL(), &GLViewSDL::init, title, width, height, fullScreen);
}

bool GLViewSDL::init(const std::string& title, int width, int height, bool fullScreen)
{
    setenv("SDL_VIDEO_X11_FORCE_EGL", "1", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("window: SDL video unavailable: %s", SDL_GetError());
        return false;
    }
    GLContextAttrs a = getGLContextAttrs();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!_window) {
        log("window: cannot open a %dx%d window: %s", width, height, SDL_GetError());
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        log("window: no GLES 2 context: %s", SDL_GetError());
        SDL_DestroyWindow(_window);
        _window = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(_window, _context);
    SDL_GL_SetSwapInterval(1); // may fail under GLX; frames are paced by the loop then
    bumpGLContextGeneration();
    // Smaller than this the buttons could not be told apart.
    SDL_SetWindowMinimumSize(_window, 108, 192);
    _windowedW = width;
    _windowedH = height;
    int dw = width, dh = height;
    SDL_GL_GetDrawableSize(_window, &dw, &dh);
    GLView::setFrameSize(float(dw), float(dh));
    // Opened as a window first, so that leaving full screen has a size to go back to.
    if (fullScreen) setFullScreen(true);
    return true;
}

bool GLViewSDL::isFullScreen() const { return (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN) != 0; }

void GLViewSDL::setFullScreen(bool on)
{
    if (on == isFullScreen()) return;
    if (on) SDL_GetWindowSize(_window, &_windowedW, &_windowedH);
    if (SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        log("window: cannot %s full screen: %s", on ? "go" : "leave", SDL_GetError());
    // Back to the window's own size: without a window manager nothing else
    // restores it, and SDL would keep taking the screen's size for the window's.
    if (!on) SDL_SetWindowSize(_window, _windowedW, _windowedH);
    frameResized();
}

void GLViewSDL::getWindowedSize(int& width, int& height) const
{
    width = _windowedW;
    height = _windowedH;
}

void GLViewSDL::frameResized()
{
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(_window, &dw, &dh);
    resizeFrame(float(dw), float(dh)); // the next scene lays itself out for the new shape
}

GLViewSDL::~GLViewSDL()
{
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
}

void GLViewSDL::makeCurrent()
{
    SDL_GL_MakeCurrent(_window, _context);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GLViewSDL::swapBuffers()
{
    // Called only for frames that were drawn: an unchanged frame is neither
    // drawn nor swapped, so the window keeps showing the last one presented.
    // After a swap the back buffer's content is undefined: read it first.
    if (_keepLastFrame) _lastFrame = GLView::readPixels(_lastW, _lastH);
    SDL_GL_SwapWindow(_window);
}

std::vector<uint8_t> GLViewSDL::readPixels(int& width, int& height) const
{
    if (!_lastFrame.empty()) {
        width = _lastW;
        height = _lastH;
        return _lastFrame;
    }
    return GLView::readPixels(width, height);
}

void GLViewSDL::pollEvents()
{
    SDL_Event e;
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(_window, &ww, &wh);
    SDL_GL_GetDrawableSize(_window, &dw, &dh);
    float sx = float(dw) / float(ww), sy = float(dh) / float(wh);
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: _shouldClose = true; break;
        case SDL_APP_LOWMEMORY: handleLowMemory(); break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                _mouseDown = true;
                handleTouch(EventTouch::EventCode::BEGAN, 0, pixelToDesign(e.button.x * sx, e.button.y * sy));
            }
            break;
        case SDL_MOUSEMOTION:
            if (_mouseDown) handleTouch(EventTouch::EventCode::MOVED, 0, pixelToDesign(e.motion.x * sx, e.motion.y * sy));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && _mouseDown) {
                _mouseDown = false;
                handleTouch(EventTouch::EventCode::ENDED, 0, pixelToDesign(e.button.x * sx, e.button.y * sy));
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool pressed = e.type == SDL_KEYDOWN;
            if (e.key.repeat) break;
            SDL_Keycode k = e.key.keysym.sym;
            bool enter = k == SDLK_RETURN || k == SDLK_KP_ENTER;
            if (k == SDLK_F11 || (enter && (e.key.keysym.mod & KMOD_ALT))) {
                if (pressed) setFullScreen(!isFullScreen());
            } else if (k == SDLK_ESCAPE || k == SDLK_AC_BACK || k == SDLK_BACKSPACE)
                handleKey(EventKeyboard::KeyCode::KEY_BACK, pressed);
            else if (k == SDLK_F1 || k == SDLK_MENU)
                handleKey(EventKeyboard::KeyCode::KEY_MENU, pressed);
            break;
        }
        case SDL_WINDOWEVENT:
            // What the window showed may be gone: draw it again even when nothing moved.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESTORED)
                invalidate();
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                if (!isFullScreen()) SDL_GetWindowSize(_window, &_windowedW, &_windowedH);
                frameResized();
            }
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && onEnterBackground) onEnterBackground();
            if (e.window.event == SDL_WINDOWEVENT_RESTORED && onEnterForeground) onEnterForeground();
            break;
        default: break;
        }
    }
}

} // namespace eng
