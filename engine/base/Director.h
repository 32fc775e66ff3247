#pragma once
// Runs the game, one frame at a time:
//   main-thread queue → scheduler → actions → scene switch → draw → autorelease pool.
// Owns the scheduler, action manager, event dispatcher, renderer and texture
// cache; shows one running scene (scenes are replaced between frames, never
// mid-frame). Main thread only.
//
// A frame that would draw exactly what the frame on screen shows is built
// but not submitted: the view keeps its pixels and is not presented again.
#include "engine/base/Clock.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class ActionManager;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;
class StatsOverlay;
class TextureCache;

class Director {
public:
    static Director* getInstance();

    Scheduler* getScheduler() { return _scheduler.get(); }
    ActionManager* getActionManager() { return _actionManager.get(); }
    EventDispatcher* getEventDispatcher() { return _eventDispatcher.get(); }
    Renderer* getRenderer() { return _renderer.get(); }
    TextureCache* getTextureCache() { return _textureCache.get(); }

    // The view frames are drawn into (retained). Null until the platform or the game sets one.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return _view.get(); }
    // The design resolution (what scenes lay out in), in design points.
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    // Called when a scene is about to enter after the view's frame changed size
    // (GLView::resizeFrame): the application sets the design resolution for the
    // new frame there, and the entering scene lays itself out in it.
    void setFrameResizeHandler(std::function<void()> adapt) { _onFrameResized = std::move(adapt); }

    // Time source (not owned); the real clock when none is set.
    void setClock(Clock* clock);
    // Headless runs wait for background work each frame instead of racing it.
    void setDeterministic(bool on) { _deterministic = on; }
    bool isDeterministic() const { return _deterministic; }

    // ---- scenes ----
    // The first scene, or a replacement: takes effect at the next frame.
    void runWithScene(Scene* scene) { replaceScene(scene); }
    void replaceScene(Scene* scene);
    // As replaceScene, but the pictures the scene loads as it is built are
    // decoded on the loader threads: the screen keeps the last frame (and
    // touches and keys wait) until they are all in, a few frames at most,
    // and one frame more in which the old scene's pictures go; then it shows
    // the scene. Deterministic runs finish them within the frame.
    void replaceSceneWhenDecoded(Scene* scene);
    void pushScene(Scene* scene);
    // Pops the running scene; with one scene left, ends the game.
    void popScene();
    Scene* getRunningScene() const { return _runningScene.get(); }
    Scene* getNextScene() const { return _nextScene.get(); }
    // Class name of the running scene ("" when none).
    std::string getRunningSceneClassName() const;
    // While a scene waits for its pictures, the frame still shows the one it replaces.
    bool isHoldingScene() const { return _holding; }

    // ---- memory ----
    // The platform is short of memory (a phone's low-memory signal, a hidden
    // page): releases every texture and atlas nothing on screen uses, the
    // pictures kept for later scenes too. What is needed again loads again.
    void purgeCachedData();
    static std::string className(const void* object, const std::type_info& type);

    // Ends the game after the current frame.
    void end() { _purgeRequested = true; }
    bool isEnded() const { return _ended; }

    // Frame animation: while stopped, frames draw nothing and time stands still.
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return _animating; }

    // One frame with the clock's elapsed time (a virtual clock: advance it first).
    void mainLoop();
    // One frame of exactly `dt` seconds (tests and headless runs).
    void mainLoop(float dt);

    unsigned getTotalFrames() const { return _totalFrames; }
    // Game seconds elapsed over all frames so far.
    double getGameTime() const { return _gameTime.load(std::memory_order_relaxed); }
    float getDeltaTime() const { return _deltaTime; }
    // Draws over each finished frame (the toolkit's ad placeholders); never part of the scene.
    void setOverlayDrawer(std::function<void(Renderer*)> drawer) { _overlay = std::move(drawer); }
    // A corner of figures over every frame (frames a second, draw calls, quads,
    // texture memory), also traced once a second as "stats".
    void setStatsShown(bool on);
    StatsOverlay* getStatsOverlay() const { return _stats.get(); }
    // Colour the frame is cleared to before the scene draws.
    void setClearColor(const Color4F& c) { _clearColor = c; }

    // Forgets every scene and resets the clock and caches (tests).
    void reset();

private:
    Director();
    void setNextScene();
    void drawFrame();
    void purge();
    // Takes the running scene off stage and forgets every scene.
    void dropScenes();
    // The scene waited for is shown from this frame on: touches and keys reach it.
    void endHold();
    // After the frame that first showed a new scene (or, for a scene waited
    // for, in the held frame its pictures are all in): the pictures only the
    // scene before it used go, and the trace gets what is left.
    void releaseUnusedTextures();

    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<EventDispatcher> _eventDispatcher;
    std::unique_ptr<Renderer> _renderer;
    std::unique_ptr<TextureCache> _textureCache;
    RefPtr<GLView> _view;
    RefPtr<Scene> _runningScene, _nextScene;
    std::vector<RefPtr<Scene>> _scenes;
    RealClock _realClock;
    Clock* _clock = nullptr;
    double _lastTime = -1;
    // Read by the trace from any thread (toolkit callbacks, HTTP workers).
    std::atomic<double> _gameTime{0};
    float _deltaTime = 0;
    unsigned _totalFrames = 0;
    bool _deterministic = false;
    bool _animating = true;
    bool _purgeRequested = false;
    bool _ended = false;
    bool _decodeNextScene = false, _holding = false, _releaseAfterFrame = false;
    std::function<void(Renderer*)> _overlay;
    std::function<void()> _onFrameResized;
    RefPtr<StatsOverlay> _stats;
    Color4F _clearColor{0, 0, 0, 1};
};

} // namespace eng
