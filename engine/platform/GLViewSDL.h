#pragma once
// A desktop window with a GLES 2 context (SDL2, EGL forced under X11 as on a
// phone). The mouse is touch 0; Escape and Backspace are the back key, F1 the
// menu key; minimising and restoring the window send the game to the
// background and back. The window can be resized; F11 and Alt+Enter switch
// between it and full screen (at the desktop's resolution). A new size goes
// to setFrameSize and then onFrameResized.
#include "engine/platform/GLView.h"

struct SDL_Window;

namespace eng {

class GLViewSDL : public GLView {
public:
    // Null (with a log line) when no window or GLES context can be opened.
    static GLViewSDL* create(const std::string& title, int width, int height, bool fullScreen = false);
    ~GLViewSDL() override;
    bool isOpenGLReady() const override { return _context != nullptr; }
    void makeCurrent() override;
    void swapBuffers() override;
    void pollEvents() override;
    bool windowShouldClose() const override { return _shouldClose; }
    void end() override { _shouldClose = true; }
    bool isHeadless() const override { return false; }
    SDL_Window* getWindow() const { return _window; }
    // Keep a copy of each frame before it is swapped away, for screenshots.
    void setKeepLastFrame(bool keep) { _keepLastFrame = keep; }
    std::vector<uint8_t> readPixels(int& width, int& height) const override;
    void setFullScreen(bool on);
    bool isFullScreen() const;
    // The window's size out of full screen, in window units: the size to open it at next time.
    void getWindowedSize(int& width, int& height) const;

private:
    bool init(const std::string& title, int width, int height, bool fullScreen);
    // Takes the drawable's size as the frame size when it changed (the window
    // was resized or went full screen).
    void frameResized();
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _shouldClose = false;
    bool _mouseDown = false;
    bool _keepLastFrame = false;
    std::vector<uint8_t> _lastFrame;
    int _lastW = 0, _lastH = 0;
    int _windowedW = 0, _windowedH = 0;
};

} // namespace eng
