#pragma once
// A native message box: SDL's dialog over the window; headless, a log line
// and a trace line ("messagebox") so tests and scripts can see it.
#include <string>

namespace eng {

void messageBox(const std::string& message, const std::string& title);

} // namespace eng
