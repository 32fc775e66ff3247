#pragma once
// The last frame read back whole, in one glReadPixels: for tests that look at
// thousands of pixels, which one read per pixel (HeadlessTest::pixelAt) makes slow.
#include "engine/base/Types.h"
#include "engine/platform/GLView.h"
#include "support/HeadlessTest.h"
#include <GLES2/gl2.h>
#include <cmath>
#include <vector>

namespace eng {
class GLView;
} // namespace eng

namespace testsupport {

class FramePixels {
public:
    explicit FramePixels(eng::GLView* view) : m_view(view)
    {
        m_w = int(view->getFrameSize().width);
        m_h = int(view->getFrameSize().height);
        m_px.resize(size_t(m_w) * size_t(m_h));
        view->makeCurrent();
        glReadPixels(0, 0, m_w, m_h, GL_RGBA, GL_UNSIGNED_BYTE, m_px.data());
    }
    // The pixel at design point (x, y) (origin bottom-left), as HeadlessTest::pixelAt; black outside the frame.
    Pixel at(float x, float y) const
    {
        const eng::Rect vp = m_view->getViewportRect();
        return pixel(int(std::floor(vp.origin.x + x * m_view->getScaleX())), int(std::floor(vp.origin.y + y * m_view->getScaleY())));
    }
    // Framebuffer pixel (px, py), origin bottom-left.
    Pixel pixel(int px, int py) const
    {
        if (px < 0 || py < 0 || px >= m_w || py >= m_h) return {0, 0, 0, 0};
        return m_px[size_t(py) * size_t(m_w) + size_t(px)];
    }
    int width() const { return m_w; }
    int height() const { return m_h; }
    // Design points a framebuffer pixel covers (the view's scale).
    float pointsPerPixel() const { return 1.0f / m_view->getScaleX(); }

private:
    eng::GLView* m_view;
    int m_w = 0, m_h = 0;
    std::vector<Pixel> m_px;
};

} // namespace testsupport
