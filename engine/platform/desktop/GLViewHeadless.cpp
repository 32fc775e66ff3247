/*
 * Renders without a window by pairing one process-wide EGL context with a framebuffer per view.
 * Creating a view makes the context current, then goes through setFrameSize, so first setup and
 * later resizing build the buffers the same way. Whether that worked is read from _fbo, which is 0
 * after an incomplete framebuffer.
 */
#include "engine/platform/GLViewHeadless.h"
#include "engine/base/Log.h"
#include "engine/render/internal/GL.h"
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <cstring>

namespace eng {

namespace {
// Shared by the views and kept once made. A context still at EGL_NO_CONTEXT makes the next
// makeHeadlessContextCurrent() try createContext() again.
EGLDisplay g_display = EGL_NO_DISPLAY;
EGLContext g_context = EGL_NO_CONTEXT;

bool createContext()
{
    auto getPlatformDisplay = (PFNEGLGETPLATFORMDISPLAYEXTPROC)eglGetProcAddress("eglGetPlatformDisplayEXT");
    // The surfaceless platform needs no display server; the default display is the fallback when
    // the entry point is missing or yields nothing.
    if (getPlatformDisplay) g_display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (g_display == EGL_NO_DISPLAY) g_display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (g_display == EGL_NO_DISPLAY || !eglInitialize(g_display, nullptr, nullptr)) {
        log("headless: no EGL display — install Mesa's EGL (libegl1-mesa-dev, libgl1-mesa-dri)");
        return false;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint configAttrs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(g_display, configAttrs, &config, 1, &count);
    const EGLint ctxAttrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    // With no matching config, count stays 0 and the context is requested without one, which works
    // only where EGL supports config-less contexts.
    g_context = eglCreateContext(g_display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, ctxAttrs);
    if (g_context == EGL_NO_CONTEXT) {
        log("headless: cannot create a GLES 2 context (EGL error 0x%x)", eglGetError());
        return false;
    }
    bumpGLContextGeneration();
    return true;
}
} // namespace

bool makeHeadlessContextCurrent()
{
    if (g_context == EGL_NO_CONTEXT && !createContext()) return false;
    // No surface is bound, so there is no default framebuffer to draw into: a view must bind its
    // own.
    return eglMakeCurrent(g_display, EGL_NO_SURFACE, EGL_NO_SURFACE, g_context) == EGL_TRUE;
}

GLViewHeadless* GLViewHeadless::create(int width, int height)
{
    return twoPhaseCreate(new GLViewHeadless(), &GLViewHeadless::init, width, height);
}

GLViewHeadless::~GLViewHeadless() { destroyFramebuffer(); }

bool GLViewHeadless::init(int width, int height)
{
    if (width <= 0 || height <= 0 || !makeHeadlessContextCurrent()) return false;
    _frameSize = Size(float(width), float(height));
    setFrameSize(float(width), float(height));
    // setFrameSize returns nothing, so its outcome is taken from _fbo.
    return _fbo != 0;
}

void GLViewHeadless::destroyFramebuffer()
{
    if (_fbo) glDeleteFramebuffers(1, &_fbo);
    if (_color) glDeleteRenderbuffers(1, &_color);
    if (_depthStencil) glDeleteRenderbuffers(1, &_depthStencil);
    // Zeroed names let this run again without deleting twice, as when the destructor follows an
    // incomplete setFrameSize.
    _fbo = _color = _depthStencil = 0;
}

void GLViewHeadless::setFrameSize(float width, float height)
{
    GLView::setFrameSize(width, height);
    if (!makeHeadlessContextCurrent()) return;
    // Old buffers go first, so a resize discards the drawn image. Sizes are truncated: 640.9 gives
    // 640 pixels.
    destroyFramebuffer();
    int w = int(width), h = int(height);
    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glGenRenderbuffers(1, &_color);
    glBindRenderbuffer(GL_RENDERBUFFER, _color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
    // GLES2 has no combined attachment point: one packed buffer on both.
    glGenRenderbuffers(1, &_depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, _depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log("headless: framebuffer %dx%d incomplete", w, h);
        destroyFramebuffer();
    }
}

void GLViewHeadless::makeCurrent()
{
    makeHeadlessContextCurrent();
    // Views share the context and its binding, so another view's framebuffer may still be bound
    // here.
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
}

void GLViewHeadless::swapBuffers()
{
    // Nothing to present; finish so readbacks see the whole frame.
    glFinish();
}

} // namespace eng
