#pragma once
// A headless director for tests: a virtual clock at 60 frames a second, the
// generated assets as resource root, a fresh writable directory per test, the
// trace captured in memory, input in design points and pixels read back.
#include "engine/base/Types.h"
#include "engine/events/Event.h"
#include <gtest/gtest.h>
#include <string>

namespace eng {
class GLView;
class Scene;
} // namespace eng

// Engine values as failures print them, instead of their bytes.
namespace eng {
void PrintTo(const Vec2& v, std::ostream* os);
void PrintTo(const Size& s, std::ostream* os);
void PrintTo(const Rect& r, std::ostream* os);
void PrintTo(const Color3B& c, std::ostream* os);
void PrintTo(const Color4B& c, std::ostream* os);
void PrintTo(const Color4F& c, std::ostream* os);
} // namespace eng

namespace testsupport {

struct Pixel {
    uint8_t r, g, b, a;
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
std::ostream& operator<<(std::ostream& os, const Pixel& p);
// Every channel within `tolerance`.
bool near(const Pixel& a, const Pixel& b, int tolerance = 2);

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Frame size in pixels and design resolution (show-all); defaults 720×1280 both.
    void setFrame(int width, int height, float designW = 0, float designH = 0);
    // Makes `scene` the running scene (it enters on the next frame, which this runs).
    void runScene(eng::Scene* scene);
    // Runs `frames` frames of 1/60 s each.
    void step(int frames = 1);
    // Runs frames for `seconds` of game time.
    void advance(double seconds);

    void touchDown(float x, float y, int id = 0);
    void touchMove(float x, float y, int id = 0);
    void touchUp(float x, float y, int id = 0);
    void touchCancel(float x, float y, int id = 0);
    // Down, a frame, up, a frame.
    void tap(float x, float y);
    // Down at the start, a move every frame over `seconds`, up at the end.
    void drag(float x1, float y1, float x2, float y2, double seconds);
    void key(eng::EventKeyboard::KeyCode code);

    // The last frame's pixel at design point (x, y) (origin bottom-left).
    Pixel pixelAt(float x, float y) const;
    // The last frame's pixel at framebuffer pixel (px, py) (origin top-left).
    Pixel framePixel(int px, int py) const;
    int drawCalls() const;
    std::string tempDir() const { return _tempDir; }
    std::string assetDir() const;
    eng::GLView* view() const;

private:
    std::string _tempDir;
};

} // namespace testsupport
