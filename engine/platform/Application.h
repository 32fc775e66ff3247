#pragma once
// The game's application object: the platform calls it at launch, when the
// game goes to the background and when it comes back. One per process.
namespace eng {

class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    // Called before the GL view is made: set GLView::setGLContextAttrs here.
    virtual void initGLContextAttrs() {}
    // The game builds its first scene; false aborts the start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

private:
    static Application* s_instance;
};

} // namespace eng
