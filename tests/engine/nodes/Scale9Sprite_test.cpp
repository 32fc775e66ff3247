// Nine-slice sprites: corners keep their size, edges and centre stretch, one draw call.
#include "support/HeadlessTest.h"
#include "engine/base/Director.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/SpriteFrameCache.h"

using namespace eng;
using testsupport::HeadlessTest;
using testsupport::Pixel;

namespace {

// The test picture: 30 × 30 pixels in nine 10 × 10 cells of distinct colours.
constexpr int CELL = 10, SIDE = 3 * CELL;
const Pixel CELLS[3][3] = {
    // top row: left corner, edge, right corner
    {{255, 0, 0, 255}, {0, 255, 255, 255}, {0, 255, 0, 255}},
    {{255, 128, 0, 255}, {255, 255, 255, 255}, {128, 0, 255, 255}},
    {{0, 0, 255, 255}, {255, 0, 255, 255}, {255, 255, 0, 255}},
};
const Pixel JUNK{40, 40, 40, 255}; // atlas pixels around the picture, never to be seen

Pixel picture(int x, int y) { return CELLS[y / CELL][x / CELL]; }

enum class Source { TEXTURE, ATLAS_FRAME, ROTATED_FRAME };

// A texture holding the picture as a whole texture, as a frame inside an atlas,
// or as a frame stored turned 90° clockwise; returns the frame.
SpriteFrame* makePicture(Source source)
{
    int w = SIDE, h = SIDE, ox = 0, oy = 0;
    if (source != Source::TEXTURE) { w = SIDE + 14; h = SIDE + 9; ox = 7; oy = 4; }
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Pixel p = JUNK;
            int sx = x - ox, sy = y - oy;
            if (sx >= 0 && sy >= 0 && sx < SIDE && sy < SIDE)
                // Rotated storage: stored pixel (sx, sy) is picture pixel (sy, SIDE − 1 − sx).
                p = source == Source::ROTATED_FRAME ? picture(sy, SIDE - 1 - sx) : picture(sx, sy);
            uint8_t* d = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            d[0] = p.r; d[1] = p.g; d[2] = p.b; d[3] = p.a;
        }
    auto* tex = new Texture2D();
    tex->initWithData(px.data(), w, h);
    tex->autorelease();
    return SpriteFrame::createWithTexture(tex, Rect(float(ox), float(oy), SIDE, SIDE), source == Source::ROTATED_FRAME);
}

class Scale9SpriteTest : public HeadlessTest {
protected:
    // Shows `s` with its bottom-left corner at (100, 100).
    void show(Node* s)
    {
        auto* scene = Scene::create();
        s->setAnchorPoint(Vec2::ZERO);
        s->setPosition(Vec2(100, 100));
        scene->addChild(s);
        runScene(scene);
    }
    // The pixel at (x, y) points from the sprite's bottom-left corner.
    Pixel at(float x, float y) const { return pixelAt(100 + x, 100 + y); }
};

TEST_F(Scale9SpriteTest, TwiceThePictureKeepsCornersAndStretchesTheMiddle)
{
    struct Case {
        const char* what;
        Source source;
        Rect insets;
    };
    const Case cases[] = {
        {"texture, explicit insets", Source::TEXTURE, Rect(10, 10, 10, 10)},
        {"texture, default insets (middle third)", Source::TEXTURE, Rect::ZERO},
        {"atlas frame", Source::ATLAS_FRAME, Rect(10, 10, 10, 10)},
        {"rotated atlas frame", Source::ROTATED_FRAME, Rect::ZERO},
    };
    const float S = 2 * SIDE; // preferred size 60 × 60
    // Probes as (x, y) from the bottom-left, with the picture cell (row from top, column) expected there.
    struct Probe {
        float x, y;
        int row, col;
    };
    const Probe probes[] = {
        // Corners, right up to their inner edge: still 10 points, not 20.
        {0.5f, S - 0.5f, 0, 0}, {9.5f, S - 9.5f, 0, 0},   {S - 9.5f, S - 9.5f, 0, 2}, {S - 0.5f, S - 0.5f, 0, 2},
        {0.5f, 0.5f, 2, 0},     {9.5f, 9.5f, 2, 0},       {S - 9.5f, 9.5f, 2, 2},     {S - 0.5f, 0.5f, 2, 2},
        // Edges stretched along their length, the centre both ways: just past the caps and mid-way.
        {12.5f, S - 5, 0, 1},   {S / 2, S - 5, 0, 1},     {S - 12.5f, S - 5, 0, 1},
        {5, 12.5f, 1, 0},       {5, S / 2, 1, 0},         {S - 5, S / 2, 1, 2},       {S / 2, 5, 2, 1},
        {12.5f, 12.5f, 1, 1},   {S / 2, S / 2, 1, 1},     {S - 12.5f, S - 12.5f, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* s = Scale9Sprite::createWithSpriteFrame(makePicture(c.source), c.insets);
        EXPECT_EQ(s->getContentSize(), Size(SIDE, SIDE));
        s->setPreferredSize(Size(S, S));
        EXPECT_EQ(s->getContentSize(), Size(S, S));
        EXPECT_EQ(s->getPreferredSize(), Size(S, S));
        show(s);
        EXPECT_EQ(drawCalls(), 1);
        for (const Probe& p : probes)
            EXPECT_TRUE(testsupport::near(at(p.x, p.y), CELLS[p.row][p.col], 2))
                << "at (" << p.x << ", " << p.y << "): " << at(p.x, p.y) << ", expected " << CELLS[p.row][p.col];
        EXPECT_FALSE(testsupport::near(at(-0.5f, S / 2), CELLS[1][0], 60)) << "drawn outside its box";
        EXPECT_FALSE(testsupport::near(at(S + 0.5f, S / 2), CELLS[1][2], 60)) << "drawn outside its box";
    }
}

TEST_F(Scale9SpriteTest, SmallerThanTwoCapsShrinksTheCapsTogether)
{
    auto* s = Scale9Sprite::createWithSpriteFrame(makePicture(Source::TEXTURE), Rect(10, 10, 10, 10));
    s->setPreferredSize(Size(10, 40)); // half the caps across, full caps up and down
    show(s);
    const struct {
        float x, y;
        int row, col;
    } probes[] = {{1.5f, 38.5f, 0, 0}, {8.5f, 38.5f, 0, 2}, {1.5f, 20, 1, 0}, {8.5f, 20, 1, 2}, {1.5f, 1.5f, 2, 0},
                  {8.5f, 1.5f, 2, 2}};
    for (const auto& p : probes)
        EXPECT_TRUE(testsupport::near(at(p.x, p.y), CELLS[p.row][p.col], 2)) << "at (" << p.x << ", " << p.y << ")";
}

TEST_F(Scale9SpriteTest, BatchesWithSpritesOfTheSameTexture)
{
    SpriteFrame* frame = makePicture(Source::ATLAS_FRAME);
    SpriteFrameCache::getInstance()->addSpriteFrame(frame, "panel.png");
    auto* scene = Scene::create();
    auto* a = Scale9Sprite::createWithSpriteFrameName("panel.png", Rect(10, 10, 10, 10));
    a->setPreferredSize(Size(200, 120));
    a->setPosition(Vec2(200, 300));
    auto* b = Sprite::createWithSpriteFrame(frame);
    b->setPosition(Vec2(400, 300));
    auto* c = Scale9Sprite::createWithSpriteFrame(frame);
    c->setPreferredSize(Size(90, 300));
    c->setPosition(Vec2(550, 300));
    scene->addChild(a);
    scene->addChild(b);
    scene->addChild(c);
    runScene(scene);
    EXPECT_EQ(drawCalls(), 1);
    EXPECT_EQ(Director::getInstance()->getRenderer()->getQuadsDrawn(), 9 + 1 + 9);
}

TEST_F(Scale9SpriteTest, MissingPicturesGiveAnEmptySpriteThatDrawsNothing)
{
    Scale9Sprite* sprites[] = {Scale9Sprite::create("img/no-such-panel.png"),
                               Scale9Sprite::createWithSpriteFrameName("no-such-frame.png", Rect(1, 1, 1, 1)),
                               Scale9Sprite::createWithSpriteFrame(nullptr), Scale9Sprite::create()};
    auto* scene = Scene::create();
    for (Scale9Sprite* s : sprites) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), Size::ZERO);
        s->setPreferredSize(Size(300, 200));
        scene->addChild(s);
    }
    runScene(scene);
    EXPECT_EQ(drawCalls(), 0);

    // An empty one takes a picture later and draws at the size it was given.
    sprites[3]->setSpriteFrame(makePicture(Source::TEXTURE));
    EXPECT_EQ(sprites[3]->getContentSize(), Size(300, 200));
    step();
    EXPECT_EQ(drawCalls(), 1);
}

} // namespace
