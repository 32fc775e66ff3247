#pragma once
// Runs the game on the desktop: makes the view (window or headless), launches
// the application, and steps frames — in real time in a window, on a virtual
// clock of 60 frames a second headless — while a script drives the input.
#include "desktop/Options.h"
#include "desktop/Script.h"
#include "engine/base/Clock.h"
#include <memory>
#include <string>

namespace eng { class Application; class GLView; }

class GameRunner {
public:
    static constexpr double kFrame = 1.0 / 60.0;
    // Returns the process exit code (0 on success).
    int run(const Options& options, eng::Application* app);

private:
    bool setUp(const Options& options, eng::Application* app);
    // One frame; false once the game or the window has ended.
    bool frame();
    bool runCommand(const ScriptCommand& c);
    bool runFor(double seconds);
    // Random play (desktop/Monkey.h); false with `error` on a fault of the monkey or its log.
    bool playMonkey(std::string& error);
    double now() const { return _time; }

    Options _options;
    Script _script;
    eng::Application* _app = nullptr;
    eng::GLView* _view = nullptr;
    eng::RealClock _real;
    double _time = 0;      // seconds of frames stepped (virtual or real)
    int _frames = 0;       // frames stepped
    double _lastReal = -1;
    bool _headless = true;
    bool _failed = false;
};
