#pragma once
// Draws off-screen through EGL (surfaceless Mesa) into a framebuffer of the
// frame size with a combined depth24/stencil8 buffer; screenshots read it back.
// One EGL context serves the whole process; each view owns its framebuffer.
#include "engine/platform/GLView.h"

namespace eng {

class GLViewHeadless : public GLView {
public:
    // Null (and a log line saying what to install) when no EGL context can be made.
    static GLViewHeadless* create(int width, int height);
    ~GLViewHeadless() override;
    bool isOpenGLReady() const override { return _fbo != 0; }
    void makeCurrent() override;
    void swapBuffers() override;
    bool isHeadless() const override { return true; }
    void setFrameSize(float width, float height) override;
    unsigned getFramebuffer() const { return _fbo; }

private:
    bool init(int width, int height);
    void destroyFramebuffer();
    unsigned _fbo = 0, _color = 0, _depthStencil = 0;
};

// Makes the process's EGL context current (creating it once). False when EGL is unusable.
bool makeHeadlessContextCurrent();

} // namespace eng
