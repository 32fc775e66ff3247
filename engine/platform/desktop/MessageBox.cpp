/*
 * Logs and traces the message first, because SDL's dialog blocks until it is dismissed. The dialog
 * needs the director's view to be a GLViewSDL; for another view the cast gives null and nothing is
 * shown.
 */
#include "engine/platform/MessageBox.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/platform/GLViewSDL.h"
#include <SDL2/SDL.h>

namespace eng {

void messageBox(const std::string& message, const std::string& title)
{
    log("message box: %s: %s", title.c_str(), message.c_str());
    Trace::instance().record("messagebox", {{"title", title}, {"message", message}});
    auto* window = dynamic_cast<GLViewSDL*>(Director::getInstance()->getOpenGLView());
    if (window && window->getWindow())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), window->getWindow());
}

} // namespace eng
