// Drawing: batching into draw calls, colours and sprites read back as pixels.
#include "engine/render/internal/GL.h"
#include "engine/base/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "support/HeadlessTest.h"
#include "support/LogCapture.h"
#include <stb/stb_image_write.h>
#include <vector>
#include "engine/nodes/SpriteFrameCache.h"

using namespace eng;
using testsupport::HeadlessTest;
using testsupport::Pixel;

namespace {

// A 4×4 atlas texture: left half red, right half blue, registered as two frames.
Texture2D* makeTwoFrameAtlas()
{
    uint8_t px[4 * 4 * 4];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Row-major RGBA, four bytes a pixel: x = 2, y = 1 gives (1 × 4 + 2) × 4 = 24, the
            // first blue pixel of the second row.
            uint8_t* p = &px[(y * 4 + x) * 4];
            bool left = x < 2;
            p[0] = left ? 255 : 0; p[1] = 0; p[2] = left ? 0 : 255; p[3] = 255;
        }
    auto* tex = new Texture2D();
    tex->initWithData(px, 4, 4);
    // Gives up the reference held since `new`, so callers must not release the returned pointer.
    tex->autorelease();
    auto* cache = SpriteFrameCache::getInstance();
    // The rectangles split the texture at x = 2, where `left` changes: columns 0–1 are red, 2–3
    // blue. Both frames share one texture, so sprites of either colour can go into one batch.
    cache->addSpriteFrame(SpriteFrame::createWithTexture(tex, Rect(0, 0, 2, 4)), "red.png");
    cache->addSpriteFrame(SpriteFrame::createWithTexture(tex, Rect(2, 0, 2, 4)), "blue.png");
    return tex;
}

class RendererTest : public HeadlessTest {};

TEST_F(RendererTest, TwoHundredSpritesOfOneAtlasAreOneDrawCall)
{
    makeTwoFrameAtlas();
    auto* scene = Scene::create();
    for (int i = 0; i < 200; ++i) {
        // Red and blue alternate, so a batch that broke on a change of frame rather than of
        // texture would show up as 200 calls.
        auto* s = Sprite::createWithSpriteFrameName(i % 2 ? "red.png" : "blue.png");
        // Twenty to a row, 30 points apart: sprite 199 is in column 19 of row 9, at (590, 290).
        s->setPosition(Vec2(float(i % 20) * 30 + 20, float(i / 20) * 30 + 20));
        scene->addChild(s);
    }
    runScene(scene);
    EXPECT_EQ(drawCalls(), 1);
    // The quad count rules out a single call that came about because sprites were dropped.
    EXPECT_EQ(Director::getInstance()->getRenderer()->getQuadsDrawn(), 200);
}

// One draw call holds at most 8,192 quads (16-bit indices, four vertices a
// quad): the 8,193rd sprite starts a second call and is drawn like the rest.
TEST_F(RendererTest, TheQuadAfterThe8192ndStartsASecondDrawCallAndIsDrawn)
{
    makeTwoFrameAtlas();
    auto* scene = Scene::create();
    // Eight more than fit in one call: 8,192 quads use 32,768 vertices, and the second call holds
    // the remaining eight.
    const int total = 8200;
    // Steps of 3 and 5 points leave a gap between frames of 2 × 4, so a pixel read at one sprite's
    // place cannot show its neighbour. Index 8191 is in column 191 of row 40, at (593, 220).
    auto place = [](int i) { return Vec2(float(i % 200) * 3 + 20, float(i / 200) * 5 + 20); };
    for (int i = 0; i < total; ++i) {
        // The colour changes exactly where the second call should start. Both frames are of one
        // texture, so the split comes from the quad limit alone, and blue there shows the second
        // call draws its own vertices, not the first ones again.
        auto* s = Sprite::createWithSpriteFrameName(i < 8192 ? "red.png" : "blue.png");
        s->setPosition(place(i));
        scene->addChild(s);
    }
    runScene(scene);
    EXPECT_EQ(drawCalls(), 2);
    EXPECT_EQ(Director::getInstance()->getRenderer()->getQuadsDrawn(), total);
    // The last quad of the first call, then the first and last of the second.
    for (int i : {8191, 8192, total - 1}) {
        const Vec2 p = place(i);
        EXPECT_EQ(pixelAt(p.x, p.y), (i < 8192 ? Pixel{255, 0, 0, 255} : Pixel{0, 0, 255, 255})) << "sprite " << i + 1;
    }
}

TEST_F(RendererTest, ADifferentTextureOrBlendBetweenSpritesBreaksTheBatch)
{
    makeTwoFrameAtlas();
    auto* scene = Scene::create();
    auto* a = Sprite::createWithSpriteFrameName("red.png");
    auto* b = Sprite::createWithSpriteFrameName("red.png");
    // `a` and `c` share a texture and differ from `b` only in blending. Joining them in one call
    // would change the drawing order around `b`, so three calls are needed.
    b->setBlendFunc(BlendFunc::ADDITIVE);
    auto* c = Sprite::createWithSpriteFrameName("blue.png");
    scene->addChild(a);
    scene->addChild(b);
    scene->addChild(c);
    runScene(scene);
    EXPECT_EQ(drawCalls(), 3);
}

TEST_F(RendererTest, SpritesLandWhereTheirAnchorAndPositionPutThem)
{
    makeTwoFrameAtlas();
    auto* scene = Scene::create();
    // White differs from both frames, so a probe that misses a sprite is told from one that hits
    // it.
    auto* bg = LayerColor::create(Color4B(255, 255, 255, 255));
    scene->addChild(bg);
    auto* red = Sprite::createWithSpriteFrameName("red.png");
    red->setScale(50); // 100 × 200 design points
    // With the anchor at its lower left corner the sprite covers x 100–200 and y 300–500. The
    // probes below take its middle, then 5 points left of it and 5 above it.
    red->setAnchorPoint(Vec2(0, 0));
    red->setPosition(Vec2(100, 300));
    scene->addChild(red);
    auto* mirrored = Sprite::createWithSpriteFrameName("blue.png");
    mirrored->setScale(50);
    mirrored->setPosition(Vec2(500, 400));
    // Mirroring also reverses the quad's winding, so the blue probe would fail if back faces were
    // culled.
    mirrored->setRotationSkewY(180); // mirrored left-right: still covers the same area
    scene->addChild(mirrored);
    runScene(scene);
    EXPECT_EQ(pixelAt(150, 400), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(95, 400), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(pixelAt(150, 505), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(pixelAt(500, 400), (Pixel{0, 0, 255, 255}));
}

TEST_F(RendererTest, OpacityAndColourReachChildrenOnlyWhenTheParentCascades)
{
    auto* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));
    auto* plain = Node::create();
    // Neither cascade is switched on here, so the child must stay pure white; inherited opacity
    // would darken it and inherited colour would redden it.
    plain->setOpacity(128);
    plain->setColor(Color3B(255, 0, 0));
    auto* untouched = LayerColor::create(Color4B(255, 255, 255, 255), 100, 100);
    untouched->setPosition(Vec2(10, 10));
    plain->addChild(untouched);
    scene->addChild(plain);
    auto* cascading = Node::create();
    // Only opacity cascades here. White at opacity 128 over the black layer gives 255 × 128 / 255
    // = 128 in each colour channel, with 2 allowed for rounding.
    cascading->setCascadeOpacityEnabled(true);
    cascading->setOpacity(128);
    auto* faded = LayerColor::create(Color4B(255, 255, 255, 255), 100, 100);
    faded->setPosition(Vec2(210, 10));
    cascading->addChild(faded);
    scene->addChild(cascading);
    runScene(scene);
    EXPECT_EQ(pixelAt(50, 50), (Pixel{255, 255, 255, 255}));
    EXPECT_TRUE(testsupport::near(pixelAt(250, 50), Pixel{128, 128, 128, 255}, 2)) << pixelAt(250, 50);
}

TEST_F(RendererTest, MissingImageOrFrameGivesAnEmptySpriteNotACrash)
{
    auto* scene = Scene::create();
    auto* a = Sprite::create("img/does-not-exist.png");
    auto* b = Sprite::createWithSpriteFrameName("no/such/frame.png");
    // Both factories must return a node even when the picture or frame is not found, since callers
    // use the result directly.
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getContentSize(), Size::ZERO);
    EXPECT_EQ(b->getContentSize(), Size::ZERO);
    scene->addChild(a);
    scene->addChild(b);
    runScene(scene);
    // The empty sprites are in the running scene but must submit nothing.
    EXPECT_EQ(drawCalls(), 0);
}

} // namespace

namespace {

// A picture beyond the GPU's texture size is refused with a log line and
// leaves an empty sprite, rather than a black square from a failed upload.
class TextureLimitTest : public HeadlessTest {};

TEST_F(TextureLimitTest, APictureBeyondTheGpusLimitStaysEmptyAndIsReported)
{
    testsupport::LogCapture logged;
    GLint maxSize = 0;
    // The limit differs between GPUs, so it is asked of the current context.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    ASSERT_GT(maxSize, 0);
    // Just past the limit in width and a single row high, which keeps the picture small: for a
    // limit of 16,384 it is 16,400 pixels, 65,600 bytes.
    const int w = int(maxSize) + 16;
    std::vector<unsigned char> px(size_t(w) * 4, 200);
    const std::string path = tempDir() + "wide.png";
    ASSERT_TRUE(stbi_write_png(path.c_str(), w, 1, 4, px.data(), w * 4));
    // Drops what was logged so far, so that a line with "limit" can only come from loading the
    // picture.
    logged.lines.clear();
    Sprite* s = Sprite::create(path);
    EXPECT_EQ(s->getTexture(), nullptr);
    bool said = false;
    for (const auto& line : logged.lines) said = said || line.find("limit") != std::string::npos;
    EXPECT_TRUE(said);
    // GL keeps an error flag until it is read, so an oversized upload that was tried and refused
    // would still show here.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "no error left behind for the next call";
}

} // namespace
