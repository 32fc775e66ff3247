// Draw node: filled shapes land where they are drawn, in premultiplied colour,
// and the eraser brush (blend ONE/ZERO, colour 0) punches exact discs.
#include "support/HeadlessTest.h"
#include "engine/render/internal/GL.h"
#include "engine/base/Director.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Scene.h"
#include "engine/render/Image.h"

using namespace eng;
using testsupport::HeadlessTest;
using testsupport::Pixel;
using testsupport::near;

namespace {

class DrawNodeTest : public HeadlessTest {};

constexpr Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlack{0, 0, 0, 255};

// The rub canvas's eraser: an opaque target loses exactly one disc, off-centre
// so that a vertical flip of the target would show.
TEST_F(DrawNodeTest, EraserDiscMakesExactlyThatDiscTransparentInARenderTexture)
{
    auto* rt = RenderTexture::create(200, 200);
    ASSERT_NE(rt, nullptr);
    rt->clear(1, 0, 0, 1);
    auto* eraser = DrawNode::create();
    const float radius = 30;
    eraser->drawSolidCircle(Vec2::ZERO, radius, 0, 50, Color4F(0, 0, 0, 0));
    eraser->setBlendFunc({GL_ONE, GL_ZERO});
    eraser->setPosition(Vec2(60, 140));
    rt->begin();
    eraser->visit(Director::getInstance()->getRenderer(), AffineTransform::IDENTITY);
    rt->end();

    // Shown over green at (300, 500): the target spans 200..400 × 400..600.
    auto* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 255, 0, 255)));
    rt->setPosition(Vec2(300, 500));
    scene->addChild(rt);
    runScene(scene);

    struct Probe {
        float dx, dy; // from the disc centre, in points
        bool erased;
    } probes[] = {
        {0, 0, true},
        {radius - 2, 0, true},
        {0, -(radius - 2), true},
        {radius + 2, 0, false},
        {0, radius + 2, false},
        {-(radius * 0.72f + 2), radius * 0.72f + 2, false}, // just outside, on the diagonal
        {0, 200 - 2 * 140, false}, // where the disc would be if the target were upside down
    };
    auto image = rt->newImage();
    ASSERT_TRUE(image);
    for (const auto& p : probes) {
        float x = 60 + p.dx, y = 140 + p.dy;
        EXPECT_EQ(pixelAt(200 + x, 400 + y), p.erased ? kGreen : kRed) << "probe " << p.dx << "," << p.dy;
        // The target's own pixels: rows of the image run top to bottom.
        const uint8_t* px = &image->getData()[(size_t(199 - int(y)) * 200 + size_t(x)) * 4];
        EXPECT_EQ(int(px[3]), p.erased ? 0 : 255) << "probe " << p.dx << "," << p.dy;
    }
}

TEST_F(DrawNodeTest, ShapesFillTheirAreaInPremultipliedColourInOneDrawCall)
{
    auto* scene = Scene::create();
    auto* node = DrawNode::create();
    node->drawSolidRect(Vec2(10, 10), Vec2(110, 60), Color4F(1, 0, 0, 1));
    const Vec2 tri[] = {{200, 10}, {300, 10}, {250, 110}};
    node->drawPolygon(tri, 3, Color4F(0, 1, 0, 1));
    node->drawSegment(Vec2(400, 50), Vec2(600, 50), 10, Color4F(0, 0, 1, 1));
    node->drawDot(Vec2(100, 300), 20, Color4F(1, 1, 1, 0.5f));
    node->setPosition(Vec2(0, 100)); // shapes are in the node's own coordinates
    scene->addChild(node);
    runScene(scene);
    EXPECT_EQ(drawCalls(), 1);

    struct Case {
        float x, y;
        Pixel expected;
    } cases[] = {
        {60, 135, kRed},    {115, 135, kBlack},             // rectangle and just right of it
        {250, 150, kGreen}, {210, 190, kBlack},             // inside the triangle, outside its slope
        {500, 155, {0, 0, 255, 255}}, {500, 165, kBlack},   // segment body, beyond its radius
        {395, 150, {0, 0, 255, 255}},                       // the round cap past the end point
        {100, 400, {128, 128, 128, 255}},                   // half-transparent white over black
    };
    for (const auto& c : cases)
        EXPECT_TRUE(near(pixelAt(c.x, c.y), c.expected, 2)) << c.x << "," << c.y << " " << pixelAt(c.x, c.y);

    node->clear();
    step();
    EXPECT_EQ(pixelAt(60, 135), kBlack);
    EXPECT_EQ(drawCalls(), 0);
}

} // namespace
