// The figures corner: sampled once a second of game time, traced as "stats",
// drawn over the frame, and changing at most once a second so a still screen
// stays mostly undrawn.
#include "support/HeadlessTest.h"
#include <string>
#include "engine/base/Director.h"
#include "engine/base/Trace.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/StatsOverlay.h"
#include "engine/render/Texture2D.h"

using namespace eng;
using testsupport::HeadlessTest;
using testsupport::Pixel;

namespace {

class StatsOverlayTest : public HeadlessTest {
protected:
    unsigned submitted() const { return Director::getInstance()->getRenderer()->getSubmittedFrames(); }
    // A white 100 × 100 square at (x, y) over a black frame.
    static Scene* stillScene()
    {
        auto* scene = Scene::create();
        auto* s = Sprite::createWithTexture(Texture2D::getWhite());
        s->setScale(100);
        s->setPosition(Vec2(360, 640));
        scene->addChild(s);
        return scene;
    }
    static std::string field(const std::string& line, const std::string& key)
    {
        auto at = line.find("\"" + key + "\":");
        if (at == std::string::npos) return "";
        at += key.size() + 3;
        return line.substr(at, line.find_first_of(",}", at) - at);
    }
};

TEST_F(StatsOverlayTest, OnceASecondTheFiguresOfTheFrameAreTracedWithoutTheCornerItself)
{
    Director::getInstance()->setStatsShown(true);
    runScene(stillScene());
    step(59);
    EXPECT_TRUE(Trace::instance().captured("stats").empty());
    step(1);
    auto lines = Trace::instance().captured("stats");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(field(lines[0], "frames"), "60");
    EXPECT_EQ(field(lines[0], "drawCalls"), "1");
    EXPECT_EQ(field(lines[0], "quads"), "1");
    EXPECT_EQ(field(lines[0], "textureBytes"), "4"); // the 1 × 1 white texture
    // The square was drawn once; the corner has not appeared yet, so nothing else changed.
    EXPECT_EQ(field(lines[0], "drawn"), "0");
    auto* overlay = Director::getInstance()->getStatsOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getText(), StatsOverlay::format(overlay->getFigures()));
    step(120);
    EXPECT_EQ(Trace::instance().captured("stats").size(), 3u);
}

TEST_F(StatsOverlayTest, TheCornerDrawsOverTheFrameAndChangesAtMostOnceASecond)
{
    auto* scene = stillScene();
    auto* back = LayerColor::create(Color4B(255, 255, 255, 255));
    scene->addChild(back, -1);
    runScene(scene);
    Size win = Director::getInstance()->getWinSize();
    EXPECT_EQ(pixelAt(4, win.height - 4), (Pixel{255, 255, 255, 255}));

    Director::getInstance()->setStatsShown(true);
    step(62); // a second of frames, then the first frame that shows the figures
    Pixel corner = pixelAt(4, win.height - 4);
    EXPECT_LT(corner.r, 128) << corner << ": the corner's dark back over the white frame";
    EXPECT_EQ(pixelAt(360, 200), (Pixel{255, 255, 255, 255})) << "the rest of the frame is untouched";

    unsigned before = submitted();
    step(300);
    EXPECT_LE(submitted() - before, 5u) << "five seconds of a still scene: at most one frame a second";
    Director::getInstance()->setStatsShown(false);
    step(1);
    EXPECT_EQ(pixelAt(4, win.height - 4), (Pixel{255, 255, 255, 255}));
}

} // namespace
