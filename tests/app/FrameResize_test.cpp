// A frame that changes size while the game runs (a rotated phone, a browser's
// address bar, a resized window): the running scene shows whole, with bands
// where the aspect differs; the next scene lays itself out for the new frame
// as a launch at that size would, with no band.
#include "app/GameConfig.h"
#include "scenes/front/HomeScene.h"
#include "support/GameTest.h"
#include "engine/base/Director.h"
#include "engine/platform/GLView.h"

using namespace eng;

namespace {

class FrameResizeTest : public testsupport::GameTest {
protected:
    // The home menu, reached from the selection's start button.
    void toHome()
    {
        Size w = Director::getInstance()->getWinSize();
        tap(w.width * 0.5f, w.height * 0.18f);
        ASSERT_TRUE(runUntilScene("HomeScene", 1.0));
        advance(1.0);
    }
    // Columns and rows along the frame's edges drawn in the clear colour: a band.
    int bandPixels() const
    {
        Size f = view()->getFrameSize();
        int w = int(f.width), h = int(f.height), band = 0;
        for (int y = 0; y < h; y += 4)
            for (int x : {0, 1, w - 2, w - 1}) band += framePixel(x, y) == testsupport::Pixel{0, 0, 0, 255};
        for (int x = 0; x < w; x += 4)
            for (int y : {0, 1, h - 2, h - 1}) band += framePixel(x, y) == testsupport::Pixel{0, 0, 0, 255};
        return band;
    }
    std::vector<uint8_t> frame() const
    {
        int w = 0, h = 0;
        view()->makeCurrent();
        return view()->readPixels(w, h);
    }
};

struct Resize {
    int w, h;
    const char* what;
};

void PrintTo(const Resize& r, std::ostream* os) { *os << r.what << " " << r.w << "x" << r.h; }

class FrameResizeCases : public FrameResizeTest, public ::testing::WithParamInterface<Resize> {};

TEST_P(FrameResizeCases, TheNextSceneFillsTheNewFrameAsALaunchAtThatSizeWould)
{
    const Resize r = GetParam();
    // What a launch at the new size shows.
    setFrame(r.w, r.h);
    launch();
    ASSERT_TRUE(runUntilScene("ChooseScene"));
    advance(3.0);
    toHome();
    const Size launchedDesign = Director::getInstance()->getWinSize();
    const auto launched = frame();
    const int launchedBands = bandPixels(); // none, but where the scene's own art leaves the edge dark
    quit();

    // The same game launched at 360 × 640, then resized on the selection.
    setFrame(360, 640);
    launch();
    ASSERT_TRUE(runUntilScene("ChooseScene"));
    advance(3.0);
    view()->resizeFrame(float(r.w), float(r.h));
    step();
    EXPECT_EQ(view()->getFrameSize(), Size(float(r.w), float(r.h)));
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(720, 1280)) << "the selection keeps its layout";
    EXPECT_GT(bandPixels(), 0) << "shown whole, with bands, until the next scene";
    toHome();
    EXPECT_EQ(Director::getInstance()->getWinSize(), launchedDesign);
    // The background covers the new design area: the larger of its two ratios to 720 × 1280.
    const float wr = float(r.w) / 720, hr = float(r.h) / 1280;
    const float cover = wr > hr ? (float(r.w) / hr) / 720 : (float(r.h) / wr) / 1280;
    EXPECT_EQ(GameConfig::getInstance()->getBgScale(), cover);
    EXPECT_EQ(bandPixels(), launchedBands);
    if (r.w < r.h) EXPECT_EQ(bandPixels(), 0);
    EXPECT_TRUE(frame() == launched) << "the home menu as a launch at " << r.w << "x" << r.h << " draws it";
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameResizeCases,
                         ::testing::Values(Resize{600, 800, "tablet"}, Resize{360, 780, "phone_bar_hidden"},
                                           Resize{640, 360, "landscape"}),
                         [](const ::testing::TestParamInfo<Resize>& i) { return std::string(i.param.what); });

TEST_F(FrameResizeTest, AFrameBackToItsSizeBeforeTheNextSceneChangesNothing)
{
    launch();
    ASSERT_TRUE(runUntilScene("ChooseScene"));
    advance(3.0);
    const Size design = Director::getInstance()->getWinSize();
    view()->resizeFrame(640, 360);
    step();
    view()->resizeFrame(360, 640);
    step();
    EXPECT_EQ(bandPixels(), 0);
    toHome();
    EXPECT_EQ(Director::getInstance()->getWinSize(), design);
    EXPECT_EQ(bandPixels(), 0);
}

} // namespace
