#include "engine/base/Director.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Trace.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/nodes/StatsOverlay.h"
#include "engine/platform/GLView.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include <algorithm>
#include <cxxabi.h>
#include <typeinfo>

namespace eng {

Director* Director::getInstance()
{
    static Director* director = new Director(); // lives until the process ends
    return director;
}

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()),
      _actionManager(std::make_unique<ActionManager>()),
      _eventDispatcher(std::make_unique<EventDispatcher>()),
      _renderer(std::make_unique<Renderer>()),
      _textureCache(std::make_unique<TextureCache>())
{
    // The lambda keeps `this`, which stays valid because getInstance() never deletes the director.
    Trace::instance().setTimeSource([this] { return getGameTime(); });
}

void Director::setOpenGLView(GLView* view)
{
    // Setting the same view again keeps the remembered frame.
    if (_view.get() != view) _renderer->forgetLastFrame(); // the new framebuffer holds nothing of it
    _view = view;
}

Size Director::getWinSize() const { return _view ? _view->getDesignResolutionSize() : Size::ZERO; }
Size Director::getWinSizeInPixels() const { return _view ? _view->getFrameSize() : Size::ZERO; }
Size Director::getVisibleSize() const { return _view ? _view->getVisibleSize() : Size::ZERO; }
Vec2 Director::getVisibleOrigin() const { return _view ? _view->getVisibleOrigin() : Vec2::ZERO; }

void Director::setClock(Clock* clock)
{
    _clock = clock;
    // Readings of two clocks need not share a start, so the next frame measures 0 instead of their
    // difference.
    _lastTime = -1;
}

std::string Director::className(const void*, const std::type_info& type)
{
    int status = 0;
    // The returned buffer is allocated with malloc and has to be freed here; freeing null after a
    // failure is allowed. "N3eng5SceneE" becomes "eng::Scene", and a name that cannot be demangled
    // is returned as it is.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    std::free(demangled);
    return name;
}

std::string Director::getRunningSceneClassName() const
{
    if (!_runningScene) return "";
    const Scene& scene = *_runningScene; // typeid of a plain reference: no call inside typeid
    return className(&scene, typeid(scene));
}

void Director::replaceScene(Scene* scene)
{
    if (!scene) return;
    _decodeNextScene = false;
    if (_scenes.empty())
        _scenes.emplace_back(scene);
    else
        _scenes.back() = scene;
    _nextScene = scene;
}

void Director::replaceSceneWhenDecoded(Scene* scene)
{
    if (!scene) return;
    replaceScene(scene);
    _decodeNextScene = true;
}

void Director::pushScene(Scene* scene)
{
    if (!scene) return;
    _scenes.emplace_back(scene);
    _nextScene = scene;
    _decodeNextScene = false;
}

void Director::popScene()
{
    if (_scenes.empty()) return;
    _decodeNextScene = false;
    _scenes.pop_back();
    if (_scenes.empty())
        end();
    else
        _nextScene = _scenes.back();
}

void Director::setNextScene()
{
    RefPtr<Scene> old = _runningScene;
    RefPtr<Scene> next = _nextScene;
    _nextScene = nullptr;
    const bool decode = _decodeNextScene;
    _decodeNextScene = false;
    _holding = false; // a scene still waited for is replaced in turn
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        // A popped or replaced scene is finished with; a pushed-over one keeps its state.
        bool stillStacked = std::any_of(_scenes.begin(), _scenes.end(), [&](const RefPtr<Scene>& s) { return s == old.get(); });
        if (!stillStacked) old->cleanup();
    }
    _runningScene = next;
    _eventDispatcher->setSceneRoot(next.get());
    if (next && _view && _view->takeFrameResize() && _onFrameResized) {
        // A scene enters: the moment the game may lay out for a new frame
        // (scenes build their nodes when they enter).
        _onFrameResized();
    }
    if (next) {
        const Scene& scene = *next;
        Trace::instance().record("scene", {{"class", className(&scene, typeid(scene))}});
        if (decode) _textureCache->beginDeferredLoads();
        next->onEnter();
        next->onEnterTransitionDidFinish();
        if (decode) {
            _textureCache->endDeferredLoads();
            if (_deterministic) {
                _textureCache->finishDeferredLoads();
            } else if (_textureCache->deferredLoadsPending() > 0) {
                _holding = true;
                _eventDispatcher->setSceneRoot(nullptr);
            }
        }
    }
    _releaseAfterFrame = true;
}

void Director::endHold()
{
    _holding = false;
    _eventDispatcher->setSceneRoot(_runningScene.get());
}

void Director::releaseUnusedTextures()
{
    _releaseAfterFrame = false;
    const size_t released = _textureCache->removeUnusedTextures();
    Trace::instance().record("textures", {{"bytes", (long long)Texture2D::liveBytes()},
                                          {"released", (long long)released},
                                          {"cached", (long long)_textureCache->size()}});
}

void Director::purgeCachedData()
{
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    const size_t released = _textureCache->removeUnusedTextures(true);
    Trace::instance().record("textures", {{"bytes", (long long)Texture2D::liveBytes()},
                                          {"released", (long long)released},
                                          {"cached", (long long)_textureCache->size()},
                                          {"lowMemory", true}});
}

void Director::startAnimation()
{
    _animating = true;
    _lastTime = -1; // no time jump over the stop
    _renderer->forgetLastFrame(); // a surface back from the background may have lost its pixels
}

void Director::stopAnimation()
{
    // The check keeps a repeated stop from cancelling touches again.
    if (_animating) GLView::cancelAllTouches(); // a finger on the glass ends with the foreground
    _animating = false;
}

void Director::mainLoop()
{
    Clock* clock = _clock ? _clock : &_realClock;
    double now = clock->now();
    // A last time of 10.0 and a reading of 10.5 give 0.5, which the clamp below cuts to 0.25. A
    // clock that went backwards gives 0.
    float dt = _lastTime < 0 ? 0.0f : float(now - _lastTime);
    _lastTime = now;
    // A long stall (debugger, dragged window) must not fast-forward the game.
    mainLoop(std::clamp(dt, 0.0f, 0.25f));
}

void Director::mainLoop(float dt)
{
    if (_purgeRequested) {
        purge();
        return;
    }
    auto& queue = MainThreadQueue::instance();
    if (_deterministic) queue.waitForIdle();
    queue.drain();
    if (!_animating) {
        // Nothing is drawn in the background, but what the drained jobs made goes.
        AutoreleasePool::instance().clear();
        return;
    }

    _deltaTime = dt;
    _gameTime.store(_gameTime.load(std::memory_order_relaxed) + dt, std::memory_order_relaxed);
    _scheduler->update(dt);
    _actionManager->update(dt);
    if (_nextScene) setNextScene();
    // A scene waited for shows once its pictures are in; till then the screen
    // keeps the last frame. The frame they are all in lets the old scene's
    // pictures go, drawing nothing still; the next one shows the scene.
    if (_holding && _textureCache->deferredLoadsPending() == 0) {
        if (_releaseAfterFrame) {
            _renderer->forgetLastFrame(); // the screen keeps its pixels; the renderer lets go of what it drew
            releaseUnusedTextures();
        } else {
            endHold();
        }
    }
    if (!_holding) drawFrame();
    ++_totalFrames;
    AutoreleasePool::instance().clear();
    if (_releaseAfterFrame && !_holding) releaseUnusedTextures();
    if (_purgeRequested) purge();
}

void Director::drawFrame()
{
    // Without a usable view only the drawing is skipped; time, updates and the frame count still
    // move on.
    if (!_view || !_view->isOpenGLReady()) return;
    _view->makeCurrent();
    Size frame = _view->getFrameSize();
    Rect vp = _view->getViewportRect();
    FrameTarget target;
    target.clearColor = _clearColor;
    target.viewport[0] = GLint(vp.origin.x);
    target.viewport[1] = GLint(vp.origin.y);
    // Adding 0.5 rounds the size to the nearest pixel: 719.6 becomes 720, where a plain cast would
    // give 719.
    target.viewport[2] = GLsizei(vp.size.width + 0.5f);
    target.viewport[3] = GLsizei(vp.size.height + 0.5f);
    target.frameWidth = int(frame.width);
    target.frameHeight = int(frame.height);
    // State only: render targets drawn during the frame save and restore it.
    glViewport(target.viewport[0], target.viewport[1], target.viewport[2], target.viewport[3]);
    Size win = getWinSize();
    _renderer->resetStats();
    _renderer->beginFrame(target);
    _renderer->setProjection(0, win.width, 0, win.height);
    if (_runningScene) _runningScene->visit(_renderer.get(), AffineTransform::IDENTITY);
    _renderer->flush();
    if (_overlay) {
        _overlay(_renderer.get());
        _renderer->flush();
    }
    // The corner shows the frame's own figures, not its own draw call.
    int drawCalls = _renderer->getDrawCalls(), quads = _renderer->getQuadsDrawn();
    if (_stats) {
        _stats->visit(_renderer.get(), AffineTransform::IDENTITY);
        _renderer->flush();
    }
    bool submitted = _renderer->endFrame(_view->takeDamage());
    // Swapping without a submission would present a buffer that this frame was not drawn into.
    if (submitted) _view->swapBuffers();
    if (_stats) _stats->frameDone(getGameTime(), submitted, drawCalls, quads, _renderer->getFrameTextureBytes());
}

void Director::setStatsShown(bool on)
{
    if (on == bool(_stats)) return;
    _stats = on ? StatsOverlay::create() : nullptr; // drawn over the frame, never on stage
}

void Director::dropScenes()
{
    if (_runningScene) {
        _runningScene->onExit();
        _runningScene->cleanup();
    }
    _runningScene = nullptr;
    _nextScene = nullptr;
    _holding = false;
    _scenes.clear();
    _eventDispatcher->setSceneRoot(nullptr);
    AutoreleasePool::instance().clear();
}

void Director::purge()
{
    _purgeRequested = false;
    dropScenes();
    _ended = true;
    if (_view) _view->end();
}

void Director::reset()
{
    dropScenes();
    _scheduler->unscheduleAll();
    _actionManager->removeAllActions();
    // Listeners not tied to a node (fixed priorities) would outlive whoever added them.
    _eventDispatcher->removeAllEventListeners();
    _purgeRequested = false;
    _ended = false;
    _decodeNextScene = _holding = _releaseAfterFrame = false;
    _animating = true;
    _gameTime = 0;
    _totalFrames = 0;
    _lastTime = -1;
    _overlay = nullptr;
    _onFrameResized = nullptr;
    _stats = nullptr;
    _renderer->forgetLastFrame();
}

} // namespace eng
