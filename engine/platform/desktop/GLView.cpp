// The desktop's view: a window when there is a display to open one on, else
// (or when it cannot open) the headless view.
#include "engine/platform/GLView.h"
#include "engine/base/Log.h"
#include "engine/platform/GLViewHeadless.h"
#include "engine/platform/GLViewSDL.h"
#include <cstdlib>

namespace eng {

GLView* GLView::createWithRect(const std::string& title, const Rect& rect)
{
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((display && *display) || (wayland && *wayland)) {
        if (auto* v = GLViewSDL::create(title, int(rect.size.width), int(rect.size.height))) return v;
        log("view: no window could be opened; drawing headless instead");
    }
    return GLViewHeadless::create(int(rect.size.width), int(rect.size.height));
}

} // namespace eng
