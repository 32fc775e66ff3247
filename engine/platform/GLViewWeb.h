#pragma once
// The browser page's canvas with a WebGL 1 context (GLES 2.0). The canvas
// fills the window at the device's pixel ratio and follows its size; the mouse
// and each finger on the glass are touches; Escape, Backspace and the
// browser's back button are the back key, F1 the menu key; a hidden page sends
// the game to the background and a shown one brings it back. So does the
// page's prompt to turn the phone upright (its element "#turn", shown by the
// page's own rule): the game waits behind it, its music paused.
//
// Input arrives between frames from the browser; it is queued and handed on at
// the start of the next frame (pollEvents), as the desktop window does.
#include "engine/platform/GLView.h"
#include <functional>

namespace eng {

class GLViewWeb : public GLView {
public:
    // Null (with a log line) when the page has no canvas `selector` or no WebGL.
    static GLViewWeb* create(const std::string& selector = "#canvas");
    ~GLViewWeb() override;
    bool isOpenGLReady() const override { return _context != 0; }
    void makeCurrent() override;
    void swapBuffers() override;
    void pollEvents() override;
    bool isHeadless() const override { return false; }
    // Runs once after the frame has been drawn and before the browser shows
    // it (the drawing buffer is not kept after that): reads of the frame go here.
    void afterNextFrame(std::function<void()> job) { _afterFrame.push_back(std::move(job)); }
    // The browser's back button, seen by the page.
    void backButton();

    struct Input;

private:
    bool init(const std::string& selector);
    // Matches the canvas's drawing buffer to its shown size; true when it changed.
    bool followCanvasSize();
    void installCallbacks();
    void setCallbacks(bool on);
    // The game goes to the background while the page is hidden or asks for
    // the phone upright, and comes back once neither holds.
    void setAway(bool hidden, bool turned);
    bool _hidden = false, _turned = false, _promptLookedAt = false;
    std::string _selector;
    int _context = 0;
    std::vector<std::function<void()>> _afterFrame;
    Input* _input = nullptr;
};

} // namespace eng
