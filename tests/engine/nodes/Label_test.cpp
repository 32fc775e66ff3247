// Labels: where the ink lands, wrapping, colour, fonts and fallbacks, read back as pixels.
#include "support/HeadlessTest.h"
#include <algorithm>
#include <cstring>
#include "engine/base/RefPtr.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/GLView.h"
#include "engine/render/Texture2D.h"

using namespace eng;
using testsupport::HeadlessTest;
using testsupport::Pixel;

namespace {

// Bounding box (design points) of the lit pixels of the last frame, and its brightest pixel.
struct Ink {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    int count = 0;
    Pixel brightest{0, 0, 0, 0};
    float width() const { return maxX - minX; }
    float height() const { return maxY - minY; }
    float midX() const { return (minX + maxX) / 2; }
    float midY() const { return (minY + maxY) / 2; }
};

class LabelTest : public HeadlessTest {
protected:
    // A black scene holding `node` at the window centre; runs one frame.
    void show(Node* node)
    {
        auto* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B::BLACK));
        node->setPosition(Vec2(360, 640));
        scene->addChild(node);
        runScene(scene);
    }

    Ink ink() const
    {
        int w = 0, h = 0;
        view()->makeCurrent();
        auto px = view()->readPixels(w, h);
        Rect vp = view()->getViewportRect();
        float sx = view()->getScaleX(), sy = view()->getScaleY();
        Ink out;
        int best = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
                int lit = std::max({p[0], p[1], p[2]});
                if (lit < 96) continue;
                float dx = (float(x) + 0.5f - vp.origin.x) / sx;
                float dy = (float(h - 1 - y) + 0.5f - vp.origin.y) / sy;
                out.minX = std::min(out.minX, dx); out.maxX = std::max(out.maxX, dx);
                out.minY = std::min(out.minY, dy); out.maxY = std::max(out.maxY, dy);
                ++out.count;
                if (p[0] + p[1] + p[2] > best) {
                    best = p[0] + p[1] + p[2];
                    out.brightest = {p[0], p[1], p[2], p[3]};
                }
            }
        return out;
    }
};

// The label's content box in world (design) coordinates.
Rect box(Label* l) { return l->getBoundingBox(); }

TEST_F(LabelTest, InkStaysInsideTheBoxAndFollowsTheAlignment)
{
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
    };
    const Case cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP},      {TextHAlignment::CENTER, TextVAlignment::TOP},
        {TextHAlignment::RIGHT, TextVAlignment::TOP},     {TextHAlignment::LEFT, TextVAlignment::CENTER},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("h=" + std::to_string(int(c.h)) + " v=" + std::to_string(int(c.v)));
        auto* l = Label::createWithSystemFont("Hello", "Arial", 40, Size(400, 200), c.h, c.v);
        EXPECT_EQ(l->getContentSize(), Size(400, 200));
        EXPECT_EQ(l->getAnchorPoint(), Vec2(0.5f, 0.5f));
        show(l);
        Ink k = ink();
        Rect b = box(l);
        ASSERT_GT(k.count, 50);
        EXPECT_GE(k.minX, b.getMinX()); EXPECT_LE(k.maxX, b.getMaxX());
        EXPECT_GE(k.minY, b.getMinY()); EXPECT_LE(k.maxY, b.getMaxY());
        // "Hello" at 40 points is about 90 wide and 30 high: well away from the other side.
        switch (c.h) {
        case TextHAlignment::LEFT: EXPECT_LT(k.minX - b.getMinX(), 6); break;
        case TextHAlignment::CENTER: EXPECT_NEAR(k.midX(), b.getMidX(), 4); break;
        case TextHAlignment::RIGHT: EXPECT_LT(b.getMaxX() - k.maxX, 6); break;
        }
        switch (c.v) {
        case TextVAlignment::TOP: EXPECT_LT(b.getMaxY() - k.maxY, 14); break;
        case TextVAlignment::CENTER: EXPECT_NEAR(k.midY(), b.getMidY(), 6); break;
        case TextVAlignment::BOTTOM: EXPECT_LT(k.minY - b.getMinY(), 14); break;
        }
    }
}

TEST_F(LabelTest, WithoutDimensionsTheBoxIsTheMeasuredText)
{
    auto* l = Label::createWithSystemFont("Hello", "Arial", 40);
    Size one = l->getContentSize();
    EXPECT_GT(one.width, 60); EXPECT_LT(one.width, 130);
    EXPECT_GT(one.height, 35); EXPECT_LT(one.height, 60);
    // The size is right as soon as the text changes, before any frame.
    l->setString("Hello\nHello");
    EXPECT_EQ(l->getLineCount(), 2);
    EXPECT_NEAR(l->getContentSize().height, 2 * one.height, 1);
    EXPECT_NEAR(l->getContentSize().width, one.width, 1);
    show(l);
    Ink k = ink();
    Rect b = box(l);
    EXPECT_GE(k.minX, b.getMinX() - 1); EXPECT_LE(k.maxX, b.getMaxX() + 1);
    EXPECT_GE(k.minY, b.getMinY()); EXPECT_LE(k.maxY, b.getMaxY());
    EXPECT_GT(k.height(), one.height); // two lines of ink

    // At two pixels per point the same text measures the same in design points and
    // is rasterised at twice the resolution, so it stays crisp.
    setFrame(720, 1280, 360, 640);
    auto* crisp = Label::createWithSystemFont("Hello", "Arial", 40);
    EXPECT_NEAR(crisp->getContentSize().width, one.width, 1.5);
    EXPECT_NEAR(crisp->getContentSize().height, one.height, 1.5);
    show(crisp);
    ASSERT_NE(crisp->getTexture(), nullptr);
    EXPECT_NEAR(crisp->getTexture()->getPixelsWide(), 2 * crisp->getContentSize().width, 1);
    EXPECT_NEAR(crisp->getTexture()->getPixelsHigh(), 2 * crisp->getContentSize().height, 1);
}

TEST_F(LabelTest, WrappingMakesMoreLinesWithinTheWidth)
{
    struct Case {
        const char* text;
        const char* font;
        float width;
        int minLines;
    };
    const Case cases[] = {
        {"the quick brown fox jumps over the lazy dog", "Arial", 200, 3},
        {"supercalifragilisticexpialidocious", "Arial", 150, 3}, // one word longer than the width
        {"保存成功保存成功保存成功", "DengXian", 100, 4},        // CJK breaks between characters
        {"保存成功 saved", "Arial", 90, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto* single = Label::createWithSystemFont(c.text, c.font, 30);
        EXPECT_EQ(single->getLineCount(), 1);
        const float lineHigh = single->getContentSize().height; // `single` goes with this frame's pool
        auto* l = Label::createWithSystemFont(c.text, c.font, 30, Size(c.width, 0));
        EXPECT_GE(l->getLineCount(), c.minLines);
        EXPECT_EQ(l->getContentSize().width, c.width);
        EXPECT_GT(l->getContentSize().height, lineHigh * (c.minLines - 0.5f));
        show(l);
        Ink k = ink();
        Rect b = box(l);
        EXPECT_GE(k.minX, b.getMinX()); EXPECT_LE(k.maxX, b.getMaxX());
        EXPECT_GT(k.height(), lineHigh * (c.minLines - 1));

        // A maximum line width wraps the same way without fixing the box.
        auto* m = Label::createWithSystemFont(c.text, c.font, 30);
        m->setMaxLineWidth(c.width);
        EXPECT_EQ(m->getLineCount(), l->getLineCount());
        EXPECT_LE(m->getContentSize().width, c.width);
    }
}

TEST_F(LabelTest, TextColourAndNodeColourTintTheGlyphs)
{
    struct Case {
        Color4B text;
        Color3B node;
        Pixel expected;
    };
    const Case cases[] = {
        {Color4B(255, 0, 0, 255), Color3B::WHITE, {255, 0, 0, 255}},
        {Color4B::WHITE, Color3B(0, 255, 0), {0, 255, 0, 255}},
        {Color4B(255, 255, 0, 255), Color3B(0, 255, 255), {0, 255, 0, 255}},
        {Color4B(255, 255, 255, 128), Color3B::WHITE, {128, 128, 128, 255}}, // text alpha over black
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.expected));
        auto* l = Label::createWithSystemFont("IH", "Arial", 120);
        l->setTextColor(c.text);
        l->setColor(c.node);
        show(l);
        Ink k = ink();
        ASSERT_GT(k.count, 100);
        EXPECT_TRUE(testsupport::near(k.brightest, c.expected, 3)) << k.brightest;
    }

    // Tinting reuses the glyph texture; new text rasterises a new one.
    auto* l = Label::createWithSystemFont("IH", "Arial", 120);
    show(l);
    RefPtr<Texture2D> glyphs = l->getTexture(); // kept alive so a new one cannot reuse its address
    ASSERT_NE(glyphs, nullptr);
    l->setTextColor(Color4B(10, 20, 30, 255));
    l->setColor(Color3B(200, 100, 0));
    l->setString("IH"); // unchanged
    step();
    EXPECT_EQ(l->getTexture(), glyphs.get());
    l->setString("HI");
    step();
    EXPECT_NE(l->getTexture(), glyphs.get());
}

TEST_F(LabelTest, FontNamesMapToFilesAndMissingGlyphsComeFromTheCjkFace)
{
    struct Case {
        const char* name;
        const char* file; // the font file the label ends up with
    };
    const Case cases[] = {
        {"Arial", "arial.ttf"},        {"Helvetica", "arial.ttf"},           {"", "arial.ttf"},
        {"Some Unknown Font", "arial.ttf"}, {"DengXian", "jianti.ttf"},       {"微软雅黑", "jianti.ttf"},
        {"fonts/jianti.ttf", "jianti.ttf"}, {"fonts/no-such-font.ttf", "arial.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* l = Label::createWithSystemFont("保存成功", c.name, 30);
        const std::string& f = l->getFontFile();
        ASSERT_GE(f.size(), strlen(c.file));
        EXPECT_EQ(f.substr(f.size() - strlen(c.file)), c.file);
        // Four full-width characters, whichever face drew them.
        EXPECT_NEAR(l->getContentSize().width, 120, 8);
        show(l);
        Ink k = ink();
        EXPECT_GT(k.count, 200);
        EXPECT_GT(k.width(), 100);
    }
    // The CJK face has no Latin letters: they come from the Latin face, not as empty boxes.
    auto* latinInCjk = Label::createWithSystemFont("Hello Wave", "DengXian", 30);
    auto* latin = Label::createWithSystemFont("Hello Wave", "Arial", 30);
    EXPECT_NEAR(latinInCjk->getContentSize().width, latin->getContentSize().width, 1);
}

TEST_F(LabelTest, MissingFontsAndEmptyTextsNeverFail)
{
    auto* missing = Label::createWithTTF("Hello", "fonts/no-such-font.ttf", 30);
    ASSERT_NE(missing, nullptr);
    EXPECT_GT(missing->getContentSize().width, 0); // drawn in the default font
    show(missing);
    EXPECT_GT(ink().count, 20);

    auto* empty = Label::createWithSystemFont("", "Arial", 30);
    EXPECT_EQ(empty->getContentSize(), Size::ZERO);
    EXPECT_EQ(empty->getLineCount(), 0);
    show(empty);
    EXPECT_EQ(ink().count, 0);
    EXPECT_EQ(drawCalls(), 1); // the background only

    // Bytes that are not UTF-8 are skipped, not drawn as garbage or crashed on.
    auto* broken = Label::createWithSystemFont(std::string("A\xff\xfe" "B\xc3", 5), "Arial", 30);
    auto* clean = Label::createWithSystemFont("AB", "Arial", 30);
    EXPECT_EQ(broken->getContentSize(), clean->getContentSize());

    auto* noMap = Label::createWithCharMap("img/no-such-charmap.png", 10, 10, '0');
    ASSERT_NE(noMap, nullptr);
    noMap->setString("123");
    EXPECT_EQ(noMap->getContentSize(), Size::ZERO);
    show(noMap);
}

TEST_F(LabelTest, CharacterMapDrawsOneCellPerCharacterInOneDrawCall)
{
    // Cells of 2×2 pixels: '0' red, '1' green, '2' blue, '3' white, in two rows.
    const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    uint8_t px[4 * 4 * 4];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint8_t* c = colours[(y / 2) * 2 + x / 2];
            uint8_t* p = &px[(y * 4 + x) * 4];
            p[0] = c[0]; p[1] = c[1]; p[2] = c[2]; p[3] = 255;
        }
    auto* tex = new Texture2D();
    ASSERT_TRUE(tex->initWithData(px, 4, 4));
    tex->autorelease();

    auto* l = Label::createWithCharMap(tex, 2, 2, '0');
    l->setString("3120");
    EXPECT_EQ(l->getContentSize(), Size(8, 2));
    l->setScale(20); // cells of 40 × 40 points
    auto* scene = Scene::create();
    l->setPosition(Vec2(360, 640));
    scene->addChild(l);
    runScene(scene);
    EXPECT_EQ(drawCalls(), 1);
    const Pixel expected[] = {{255, 255, 255, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 0, 0, 255}};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(testsupport::near(pixelAt(360 - 80 + 40 * i + 20, 640), expected[i], 2))
            << "cell " << i << ": " << pixelAt(360 - 80 + 40 * i + 20, 640);
}

} // namespace

// The web build's fonts are cut to the game's own texts; a text with a
// character no font has says so (the page then fetches its full font), and a
// font added later supplies it at the label's next draw.
TEST_F(LabelTest, ACharacterNoFontHasIsReportedAndAFontAddedLaterDrawsIt)
{
    // U+203D (the interrobang): DejaVu Sans has it, the Latin and CJK faces do not.
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    int told = 0;
    Label::setMissingCharacterHandler([&] { ++told; });
    RefPtr<Label> known = Label::createWithSystemFont("AB", "Arial", 60); // kept for the last frame
    EXPECT_EQ(told, 0);
    auto* l = Label::createWithSystemFont("A\u203dB", "Arial", 60);
    EXPECT_EQ(told, 1);
    show(l);
    const float before = l->getContentSize().width;

    Label::addFallbackFont(dejavu);
    step();
    EXPECT_GT(l->getContentSize().width, known->getContentSize().width) << "the middle character now has its width";
    EXPECT_NE(l->getContentSize().width, before);
    EXPECT_EQ(told, 1) << "nothing missing any more";
    const Ink drawn = ink();
    auto* fresh = Label::createWithSystemFont("A\u203dB", "Arial", 60);
    EXPECT_EQ(fresh->getContentSize(), l->getContentSize()) << "as a label made after the font came";
    show(known.get());
    EXPECT_GT(drawn.maxX - drawn.minX, ink().maxX - ink().minX + 10) << "its ink spans the third character";
}
