// Clipping: children show only where the stencil draws (inverted: where it
// does not), by whole quad or by the stencil picture's alpha; nested clippers
// intersect; the same works inside a render target with a stencil buffer.
#include "support/HeadlessTest.h"
#include "engine/base/Director.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Scene.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Image.h"

using namespace eng;
using testsupport::HeadlessTest;
using testsupport::Pixel;

namespace {

class ClippingNodeTest : public HeadlessTest {};

constexpr Pixel kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};

// A 40×40 stencil picture: left half fully transparent, right half opaque.
Texture2D* halfOpaqueTexture()
{
    std::vector<uint8_t> px(40 * 40 * 4, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 20; x < 40; ++x)
            for (int c = 0; c < 4; ++c) px[(size_t(y) * 40 + size_t(x)) * 4 + size_t(c)] = 255;
    auto* t = new Texture2D();
    t->initWithData(px.data(), 40, 40);
    t->autorelease();
    return t;
}

// A red child clipped by the picture scaled ×2 at (100, 100): the quad spans
// 60..140 in both axes, its opaque half 100..140 in x.
ClippingNode* redClippedByPicture(bool inverted, float threshold)
{
    auto* stencil = Sprite::createWithTexture(halfOpaqueTexture());
    stencil->setScale(2);
    stencil->setPosition(Vec2(100, 100));
    auto* clip = ClippingNode::create(stencil);
    clip->setInverted(inverted);
    clip->setAlphaThreshold(threshold);
    clip->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 200, 200));
    return clip;
}

struct ClipCase {
    bool inverted;
    float threshold;
    // Expected red at x = 120 (opaque half), 80 (transparent half), 150 (outside the quad); y = 100.
    bool opaqueHalf, transparentHalf, outside;
};
const ClipCase kClipCases[] = {
    {false, 0.0f, true, false, false},
    {true, 0.0f, false, true, true},
    {false, 1.0f, true, true, false},
    {true, 1.0f, false, false, true},
};

TEST_F(ClippingNodeTest, ChildShowsWhereTheStencilPictureCountsOrItsComplementWhenInverted)
{
    for (const auto& c : kClipCases) {
        SCOPED_TRACE(::testing::Message() << "inverted " << c.inverted << " threshold " << c.threshold);
        auto* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
        auto* clip = redClippedByPicture(c.inverted, c.threshold);
        clip->setPosition(Vec2(100, 300));
        scene->addChild(clip);
        auto* after = LayerColor::create(Color4B(0, 0, 255, 255), 20, 20); // drawn after: not clipped
        after->setPosition(Vec2(600, 300));
        scene->addChild(after);
        runScene(scene);
        EXPECT_EQ(pixelAt(100 + 120, 300 + 100), c.opaqueHalf ? kRed : kBlue);
        EXPECT_EQ(pixelAt(100 + 80, 300 + 100), c.transparentHalf ? kRed : kBlue);
        EXPECT_EQ(pixelAt(100 + 150, 300 + 100), c.outside ? kRed : kBlue);
        EXPECT_EQ(pixelAt(610, 310), kBlue);
    }
}

TEST_F(ClippingNodeTest, NestedClippersShowTheIntersectionOfTheirStencils)
{
    auto* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    auto* leftHalf = DrawNode::create();
    leftHalf->drawSolidRect(Vec2(0, 0), Vec2(100, 200), Color4F(1, 1, 1, 1));
    auto* bottomHalf = DrawNode::create();
    bottomHalf->drawSolidRect(Vec2(0, 0), Vec2(200, 100), Color4F(1, 1, 1, 1));
    auto* outer = ClippingNode::create(leftHalf);
    auto* inner = ClippingNode::create(bottomHalf);
    inner->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 200, 200));
    outer->addChild(inner);
    outer->setPosition(Vec2(200, 200));
    scene->addChild(outer);
    runScene(scene);
    EXPECT_EQ(pixelAt(250, 250), kRed);  // left and bottom
    EXPECT_EQ(pixelAt(350, 250), kBlue); // bottom only
    EXPECT_EQ(pixelAt(250, 350), kBlue); // left only
    EXPECT_EQ(pixelAt(350, 350), kBlue);
}

TEST_F(ClippingNodeTest, ClipsInsideARenderTargetWithADepthStencilBuffer)
{
    // The rub canvas's commit: clipped drawing into a target cleared transparent.
    // Run twice into the same target: each pass must start from a fresh stencil.
    auto* rt = RenderTexture::create(200, 200, true);
    ASSERT_TRUE(rt->hasDepthStencil());
    for (const auto& c : {kClipCases[1], kClipCases[0]}) {
        SCOPED_TRACE(::testing::Message() << "inverted " << c.inverted);
        auto* clip = redClippedByPicture(c.inverted, c.threshold);
        rt->beginWithClear(0, 0, 0, 0);
        clip->visit(Director::getInstance()->getRenderer(), AffineTransform::IDENTITY);
        rt->end();
        auto img = rt->newImage();
        ASSERT_TRUE(img);
        auto alphaAt = [&](int x, int y) { return int(img->getData()[(size_t(199 - y) * 200 + size_t(x)) * 4 + 3]); };
        EXPECT_EQ(alphaAt(120, 100), c.opaqueHalf ? 255 : 0);
        EXPECT_EQ(alphaAt(80, 100), c.transparentHalf ? 255 : 0);
        EXPECT_EQ(alphaAt(150, 100), c.outside ? 255 : 0);
    }
}

} // namespace
