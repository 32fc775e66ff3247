/*
 * Gives each test a clean engine that draws off-screen, moves time by fixed frames, and takes
 * input and pixel reads in code. SetUp() and TearDown() both reset the director, finish queued
 * main-thread work and reset the singletons, so little passes from test to test but the shared
 * view. Touches, keys and time go through the same view and director entry points, and the frame
 * drawn last is what the pixel readers see.
 */
#include "support/HeadlessTest.h"
#include "support/Singletons.h"
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <unistd.h>
#include "engine/render/internal/GL.h"
#include "engine/base/AssetPacks.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Trace.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/GLView.h"
#include "engine/platform/GLViewHeadless.h"
#include "engine/render/TextureCache.h"

using namespace eng;

namespace eng {
// These printers sit in the types' own namespace because gtest finds PrintTo by argument-dependent
// lookup.
void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
void PrintTo(const Size& s, std::ostream* os) { *os << s.width << "x" << s.height; }
void PrintTo(const Rect& r, std::ostream* os)
{
    *os << r.size.width << "x" << r.size.height << " at (" << r.origin.x << ", " << r.origin.y << ")";
}
// The casts to int print channels as numbers; a byte would be streamed as a character.
void PrintTo(const Color3B& c, std::ostream* os) { *os << "rgb(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")"; }
void PrintTo(const Color4B& c, std::ostream* os)
{
    *os << "rgba(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
void PrintTo(const Color4F& c, std::ostream* os) { *os << "rgba(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")"; }
} // namespace eng

namespace testsupport {

namespace {
RefPtr<GLViewHeadless>& sharedView()
{
    // One context and view for the whole test binary: GL objects cached in the
    // engine stay valid from test to test.
    static RefPtr<GLViewHeadless> view;
    return view;
}
} // namespace

std::ostream& operator<<(std::ostream& os, const Pixel& p)
{
    return os << "rgba(" << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a) << ")";
}

// The tolerance is inclusive and holds for each channel by itself, alpha too: with t = 2, 10
// matches 12 but not 13.
bool near(const Pixel& a, const Pixel& b, int t)
{
    return std::abs(a.r - b.r) <= t && std::abs(a.g - b.g) <= t && std::abs(a.b - b.b) <= t && std::abs(a.a - b.a) <= t;
}

std::string HeadlessTest::assetDir() const
{
#ifdef SALON_ASSET_DIR
    return SALON_ASSET_DIR;
#else
    return "build/assets";
#endif
}

GLView* HeadlessTest::view() const { return sharedView().get(); }

void HeadlessTest::SetUp()
{
    setLogQuiet(true);
    auto* d = Director::getInstance();
    d->reset();
    // Waiting comes before draining, so callbacks queued during the wait are dealt with here and
    // not inside the coming test.
    MainThreadQueue::instance().waitForIdle();
    MainThreadQueue::instance().drain();
    resetSingletons(); // whatever ran before in this process
    auto& view = sharedView();
    if (!view) {
        // Made by the first test that needs it; if that fails the pointer stays null and the next
        // SetUp() tries again.
        view = GLViewHeadless::create(720, 1280);
        ASSERT_TRUE(view) << "no headless GL context";
    }
    d->setOpenGLView(view.get());
    d->setDeterministic(true);
    // The view outlives each test, so a size set by an earlier one has to be undone here.
    setFrame(720, 1280);

    auto& fu = FileUtils::getInstance();
    fu.setResourceRoot(assetDir());
    fu.setSearchPaths({});
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterised tests have slashes in their names, which would make nested folders:
    // "Sizes/Fit.Draws/0" becomes "Sizes_Fit.Draws_0".
    for (auto& ch : name)
        if (ch == '/') ch = '_';
    // The process id keeps test binaries running side by side apart. The closing slash lets
    // callers append a file name directly.
    _tempDir = (std::filesystem::temp_directory_path() / ("salon-test-" + std::to_string(getpid())) / name).string() + "/";
    std::filesystem::remove_all(_tempDir);
    std::filesystem::create_directories(_tempDir);
    fu.setWritablePath(_tempDir);

    Trace::instance().setCapture(true);
    Trace::instance().clearCaptured();
}

void HeadlessTest::TearDown()
{
    auto* d = Director::getInstance();
    d->reset();
    MainThreadQueue::instance().waitForIdle();
    MainThreadQueue::instance().drain();
    resetSingletons();
    d->getTextureCache()->removeAllTextures();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    AssetPacks::instance().reset();
    Label::removeFallbackFonts();
    Label::setMissingCharacterHandler(nullptr);
    sharedView()->takeFrameResize();
    AutoreleasePool::instance().clear();
    Trace::instance().setCapture(false);
    Trace::instance().clearCaptured();
    // With an error code, a folder that can't be deleted doesn't throw out of TearDown().
    std::error_code ec;
    std::filesystem::remove_all(_tempDir, ec);
}

void HeadlessTest::setFrame(int width, int height, float designW, float designH)
{
    auto* v = sharedView().get();
    v->setFrameSize(float(width), float(height));
    // Each design side that isn't positive falls back to the frame's own, so by default one design
    // point is one pixel. A 720 x 1280 frame with a 360 x 640 design gives a scale of 2.
    v->setDesignResolutionSize(designW > 0 ? designW : float(width), designH > 0 ? designH : float(height),
                               ResolutionPolicy::SHOW_ALL);
}

void HeadlessTest::runScene(Scene* scene)
{
    Director::getInstance()->replaceScene(scene);
    step();
}

int HeadlessTest::drawCalls() const { return eng::Director::getInstance()->getRenderer()->getDrawCalls(); }

void HeadlessTest::step(int frames)
{
    for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop(1.0f / 60.0f);
}

// Rounds to the nearest whole frame: 0.1 seconds is 6 frames, and less than half a frame runs
// none.
void HeadlessTest::advance(double seconds) { step(int(std::lround(seconds * 60.0))); }

void HeadlessTest::touchDown(float x, float y, int id) { GLView::handleTouch(EventTouch::EventCode::BEGAN, id, Vec2(x, y)); }
void HeadlessTest::touchMove(float x, float y, int id) { GLView::handleTouch(EventTouch::EventCode::MOVED, id, Vec2(x, y)); }
void HeadlessTest::touchUp(float x, float y, int id) { GLView::handleTouch(EventTouch::EventCode::ENDED, id, Vec2(x, y)); }
void HeadlessTest::touchCancel(float x, float y, int id) { GLView::handleTouch(EventTouch::EventCode::CANCELLED, id, Vec2(x, y)); }

void HeadlessTest::tap(float x, float y)
{
    // The frame between down and up lets the game run once with the finger held.
    touchDown(x, y);
    step();
    touchUp(x, y);
    step();
}

void HeadlessTest::drag(float x1, float y1, float x2, float y2, double seconds)
{
    touchDown(x1, y1);
    step();
    // At least one move is sent, even for zero seconds. A drag from x = 100 to 160 over 0.1
    // seconds moves to 110, 120 and so on up to 160, and takes 8 frames with those for down and
    // up.
    int steps = std::max(1, int(std::lround(seconds * 60.0)));
    for (int i = 1; i <= steps; ++i) {
        float f = float(i) / float(steps);
        touchMove(x1 + (x2 - x1) * f, y1 + (y2 - y1) * f);
        step();
    }
    touchUp(x2, y2);
    step();
}

void HeadlessTest::key(EventKeyboard::KeyCode code)
{
    GLView::handleKey(code, true);
    GLView::handleKey(code, false);
}

Pixel HeadlessTest::framePixel(int px, int py) const
{
    auto* v = sharedView().get();
    int h = int(v->getFrameSize().height);
    uint8_t rgba[4] = {0, 0, 0, 0};
    v->makeCurrent();
    // Here py counts from the top while GL counts rows from the bottom: in a frame 1280 high, py =
    // 0 reads row 1279.
    glReadPixels(px, h - 1 - py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

Pixel HeadlessTest::pixelAt(float x, float y) const
{
    auto* v = sharedView().get();
    Rect vp = v->getViewportRect();
    float px = vp.origin.x + x * v->getScaleX();
    float pyFromBottom = vp.origin.y + y * v->getScaleY();
    int h = int(v->getFrameSize().height);
    // Floor, unlike a cast, keeps -0.5 outside the frame at -1. The row is flipped because
    // framePixel() flips it back: at scale 2 with no border, y = 10.3 is row 20 from the bottom,
    // passed as 1259 in a frame 1280 high.
    return framePixel(int(std::floor(px)), h - 1 - int(std::floor(pyFromBottom)));
}

} // namespace testsupport
