/*
 * Publishes the most recently constructed application through a static pointer, null before the
 * first.
 */
#include "engine/platform/Application.h"

namespace eng {

Application* Application::s_instance = nullptr;

Application::Application() { s_instance = this; }

Application::~Application()
{
    // An older object destroyed late must not unregister a newer one.
    if (s_instance == this) s_instance = nullptr;
}

Application* Application::getInstance() { return s_instance; }

} // namespace eng
