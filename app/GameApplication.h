#pragma once
// The game's application object: seeds the random generator, asks for the GL
// context it needs, runs the launch sequence, and tells the scenes when the
// game goes to the background and comes back ("pause" / "resume").
#include "engine/platform/Application.h"

class GameApplication : public eng::Application {
public:
    GameApplication();
    ~GameApplication() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
