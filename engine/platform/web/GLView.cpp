// The web's view: the page's canvas, whatever size it is shown at.
#include "engine/platform/GLView.h"
#include "engine/platform/GLViewWeb.h"

namespace eng {

GLView* GLView::createWithRect(const std::string&, const Rect&) { return GLViewWeb::create(); }

} // namespace eng
