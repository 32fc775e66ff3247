// A page shows no native box: the message is logged and traced.
#include "engine/platform/MessageBox.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"

namespace eng {

void messageBox(const std::string& message, const std::string& title)
{
    log("message box: %s: %s", title.c_str(), message.c_str());
    Trace::instance().record("messagebox", {{"title", title}, {"message", message}});
}

} // namespace eng
