// The rub canvas, read back from the frame: rubs punch transparent discs of
// the brush radius, an attached top picture shows exactly in them, commits
// merge it for good, onChangeTopImage throws it away, and the edge rules.
#include "engine/render/internal/GL.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/render/Image.h"
#include "engine/ui/ScrollView.h"
#include "gui/CanvasNode.h"
#include "guilib/Classes/gui/GuiTestSupport.h"
#include "support/HeadlessTest.h"
#include "support/ParamName.h"
#include <ostream>

using namespace eng;
using testsupport::Pixel;

namespace {

const Pixel kBlue{0, 0, 255, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kYellow{255, 255, 0, 255},
    kWhite{255, 255, 255, 255};

class CanvasNodeTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        guitest::solidTexture("test/base.png", 200, 200, Color4B(255, 0, 0, 255));
        guitest::solidTexture("test/green.png", 200, 200, Color4B(0, 255, 0, 255));
        guitest::solidTexture("test/small-green.png", 100, 100, Color4B(0, 255, 0, 255));
        guitest::solidTexture("test/yellow.png", 200, 200, Color4B(255, 255, 0, 255));
        guitest::solidTexture("test/white.png", 200, 200, Color4B(255, 255, 255, 255));
        scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)), -1); // what lies behind the canvas
        runScene(scene);
    }
    // A red 200 × 200 canvas with its bottom-left corner at (100, 100).
    CanvasNode* add(int type)
    {
        auto* c = CanvasNode::create(Sprite::create("test/base.png"), type);
        c->setPosition(Vec2(100, 100));
        scene->addChild(c);
        return c;
    }
    // The frame's pixel at the canvas's local point (after drawing a frame).
    Pixel at(float x, float y) const { return pixelAt(100 + x, 100 + y); }
    Scene* scene = nullptr;
};

struct BrushCase {
    int type;
    float radius;
};

void PrintTo(const BrushCase& c, std::ostream* os) { *os << "brush type " << c.type << ", radius " << c.radius; }

class CanvasNodeBrushTest : public CanvasNodeTest, public ::testing::WithParamInterface<BrushCase> {};

TEST_P(CanvasNodeBrushTest, ARubMakesATransparentDiscOfTheBrushRadius)
{
    const BrushCase c = GetParam();
    auto* canvas = add(c.type);
    EXPECT_EQ(canvas->getContentSize(), Size(200, 200));
    canvas->rub(Vec2(100, 100));
    step();
    EXPECT_EQ(at(100, 100), kBlue);
    for (auto [dx, dy] : {std::pair{1.f, 0.f}, {0.f, 1.f}, {-1.f, 0.f}, {0.f, -1.f}, {0.7f, 0.7f}}) {
        EXPECT_EQ(at(100 + dx * (c.radius - 3), 100 + dy * (c.radius - 3)), kBlue) << dx << "," << dy;
        EXPECT_EQ(at(100 + dx * (c.radius + 3), 100 + dy * (c.radius + 3)), kRed) << dx << "," << dy;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, CanvasNodeBrushTest,
                         ::testing::Values(BrushCase{1, 60}, BrushCase{2, 30}, BrushCase{0, 30}),
                         [](const ::testing::TestParamInfo<BrushCase>& i) {
                             return "Type" + std::to_string(i.param.type) + "Radius" + testsupport::numberName(i.param.radius);
                         });

TEST_F(CanvasNodeTest, WithATopPictureTheDiscShowsItExactlyThere)
{
    auto* canvas = add(1);
    canvas->setTopImage(Sprite::create("test/small-green.png")); // centred: local 50..150
    step();
    EXPECT_EQ(at(100, 100), kRed) << "nothing shows before a rub";
    canvas->rub(Vec2(60, 60));
    step();
    EXPECT_EQ(at(60, 60), kGreen);
    EXPECT_EQ(at(100, 100), kGreen);
    EXPECT_EQ(at(30, 60), kBlue) << "in the disc but off the top picture: transparent";
    EXPECT_EQ(at(60, 124), kRed) << "outside the disc";
    EXPECT_EQ(at(140, 140), kRed);
}

// The canvas's 200 × 200 pixels as the frame shows them, bottom row first
// (the frame is the design size, so a point is a pixel).
std::vector<Pixel> canvasPixels()
{
    std::vector<Pixel> px(200 * 200);
    glReadPixels(100, 100, 200, 200, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

// Inside the top picture, just poking out of it or across its edge, at whole
// or fractional points: the picture shows in exactly the pixels that the same
// rub without a picture wipes.
TEST_F(CanvasNodeTest, ARevealCoversExactlyThePixelsABareRubWipes)
{
    // Brush radius 30; the picture covers local 50..150.
    for (const Vec2 p : {Vec2(100, 100), Vec2(100.5f, 99.25f), Vec2(121, 100), Vec2(100, 79), Vec2(60, 60),
                         Vec2(137.3f, 101.7f)}) {
        auto* bare = add(2);
        bare->rub(p);
        step();
        const std::vector<Pixel> wiped = canvasPixels();
        bare->removeFromParent();
        auto* revealed = add(2);
        revealed->setTopImage(Sprite::create("test/small-green.png"));
        revealed->rub(p);
        step();
        const std::vector<Pixel> shown = canvasPixels();
        revealed->removeFromParent();
        int wipedCount = 0, mismatches = 0;
        for (size_t i = 0; i < wiped.size(); ++i) {
            wipedCount += wiped[i] == kBlue;
            mismatches += (wiped[i] == kBlue) != (shown[i] != kRed);
        }
        EXPECT_GT(wipedCount, 2500) << p.x << "," << p.y;
        EXPECT_EQ(mismatches, 0) << p.x << "," << p.y;
    }
}

// A 100 × 100 top picture of four 50 × 50 quarters, given as a whole texture,
// as a frame stored turned in an atlas with junk around it, or mirrored: a
// rub shows each quarter where it lies and never the atlas around the frame.
enum class TopSource { Texture, TurnedFrame, Mirrored };

void PrintTo(TopSource s, std::ostream* os)
{
    *os << (s == TopSource::Texture ? "texture" : s == TopSource::TurnedFrame ? "turned atlas frame" : "mirrored");
}

class CanvasNodeTopSourceTest : public CanvasNodeTest, public ::testing::WithParamInterface<TopSource> {
protected:
    static constexpr int kSide = 100;
    // The picture's pixel at (x, y) from its top-left corner.
    static Pixel quarter(int x, int y)
    {
        const Pixel cells[2][2] = {{kGreen, kYellow}, {kWhite, Pixel{0, 255, 255, 255}}};
        return cells[y / 50][x / 50];
    }
    static Sprite* top(TopSource source)
    {
        const bool turned = source == TopSource::TurnedFrame;
        const int pad = turned ? 6 : 0, w = kSide + 2 * pad, h = kSide + 2 * pad;
        std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int sx = x - pad, sy = y - pad;
                Pixel p{255, 0, 255, 255}; // junk around the frame
                if (sx >= 0 && sy >= 0 && sx < kSide && sy < kSide)
                    // Turned storage: stored pixel (sx, sy) is picture pixel (sy, side − 1 − sx).
                    p = turned ? quarter(sy, kSide - 1 - sx) : quarter(sx, sy);
                uint8_t* d = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
                d[0] = p.r; d[1] = p.g; d[2] = p.b; d[3] = p.a;
            }
        auto* tex = new Texture2D();
        tex->initWithData(px.data(), w, h);
        tex->autorelease();
        Sprite* s = Sprite::createWithTexture(tex, Rect(float(pad), float(pad), kSide, kSide), turned);
        s->setFlippedX(source == TopSource::Mirrored);
        return s;
    }
};

TEST_P(CanvasNodeTopSourceTest, EachQuarterShowsWhereItLies)
{
    const TopSource source = GetParam();
    auto* canvas = add(2);
    canvas->setTopImage(top(source)); // local 50..150 both ways
    // One rub a quarter, centred in it; each reaches 5 points past the picture's edges.
    const Vec2 rubs[] = {{75, 125}, {125, 125}, {75, 75}, {125, 75}};
    for (const Vec2& p : rubs) canvas->rub(p);
    step();
    for (const Vec2& p : rubs) {
        // Picture coordinates from its top-left corner, mirrored when it is.
        int px = int(p.x) - 50, py = 150 - int(p.y);
        if (source == TopSource::Mirrored) px = kSide - 1 - px;
        EXPECT_EQ(at(p.x, p.y), quarter(px, py)) << p.x << "," << p.y;
        // Just inside the picture's outer edges, still in the disc: the quarter, not the atlas's junk.
        const float inX = p.x < 100 ? 51 : 149, inY = p.y < 100 ? 51 : 149;
        EXPECT_EQ(at(inX, p.y), at(p.x, p.y)) << "x edge at " << p.x << "," << p.y;
        EXPECT_EQ(at(p.x, inY), at(p.x, p.y)) << "y edge at " << p.x << "," << p.y;
        // Just outside them: wiped, with nothing to show.
        EXPECT_EQ(at(p.x < 100 ? 48 : 152, p.y), kBlue) << p.x << "," << p.y;
    }
    canvas->renderToImg();
    step();
    EXPECT_EQ(at(75, 125), quarter(source == TopSource::Mirrored ? 75 : 25, 25)) << "kept after the commit";
}

INSTANTIATE_TEST_SUITE_P(Sources, CanvasNodeTopSourceTest,
                         ::testing::Values(TopSource::Texture, TopSource::TurnedFrame, TopSource::Mirrored),
                         [](const auto& info) {
                             return info.param == TopSource::Texture ? "Texture"
                                    : info.param == TopSource::TurnedFrame ? "TurnedFrame" : "Mirrored";
                         });

// Half-transparent top pictures, premultiplied or blended straight: a rub
// shows the picture as the same picture drawn straight over what lies behind
// the canvas looks, and where two rubs overlap it shows once.
TEST_F(CanvasNodeTest, AHalfTransparentTopPictureShowsAsItselfAndOnceWhereRubsOverlap)
{
    guitest::solidTexture("test/half-green.png", 200, 200, Color4B(0, 255, 0, 128));
    for (BlendFunc blend : {BlendFunc::ALPHA_PREMULTIPLIED, BlendFunc::ALPHA_NON_PREMULTIPLIED}) {
        const bool straight = blend == BlendFunc::ALPHA_NON_PREMULTIPLIED;
        auto* canvas = add(2);
        Sprite* top = Sprite::create("test/half-green.png");
        top->setBlendFunc(blend);
        canvas->setTopImage(top);
        // The same picture on the background beside the canvas: 350..550.
        Sprite* beside = Sprite::create("test/half-green.png");
        beside->setBlendFunc(blend);
        beside->setPosition(Vec2(450, 450));
        scene->addChild(beside);
        canvas->rub(Vec2(80, 100));
        canvas->rub(Vec2(120, 100));
        step();
        const Pixel itself = pixelAt(450, 450), once = at(60, 100), twice = at(100, 100);
        EXPECT_EQ(twice, once) << (straight ? "straight" : "premultiplied");
        // Colour only: a straight blend leaves the frame's own alpha below opaque.
        EXPECT_TRUE(testsupport::near(Pixel{once.r, once.g, once.b, 255}, Pixel{itself.r, itself.g, itself.b, 255}, 1))
            << once << " against " << itself << (straight ? ", straight" : "");
        EXPECT_GT(once.g, 30) << "green shows";
        EXPECT_GT(once.b, 60) << "over what lies behind the canvas";
        canvas->removeFromParent();
        beside->removeFromParent();
    }
}

TEST_F(CanvasNodeTest, ASecondTopPictureMergesTheFirstsStrokesAndCommittingTwiceIsHarmless)
{
    auto* canvas = add(2);
    canvas->setTopImage(Sprite::create("test/green.png"));
    canvas->rub(Vec2(50, 50));
    canvas->setTopImage(Sprite::create("test/yellow.png"));
    canvas->rub(Vec2(150, 150));
    step();
    EXPECT_EQ(at(50, 50), kGreen) << "merged into the canvas";
    EXPECT_EQ(at(150, 150), kYellow);
    EXPECT_EQ(at(100, 100), kRed);

    canvas->renderToImg();
    canvas->renderToImg();
    canvas->removeTopImage();
    EXPECT_EQ(canvas->getTopSprite(), nullptr);
    step();
    EXPECT_EQ(at(50, 50), kGreen);
    EXPECT_EQ(at(150, 150), kYellow);
    EXPECT_EQ(at(100, 100), kRed);
    canvas->rub(Vec2(150, 150));
    step();
    EXPECT_EQ(at(150, 150), kBlue) << "plain again: a rub only erases";
}

TEST_F(CanvasNodeTest, ChangingTheBaseDiscardsTheRevealedStrokes)
{
    auto* canvas = add(2);
    canvas->setTopImage(Sprite::create("test/green.png"));
    EXPECT_FALSE(canvas->getIsRender());
    canvas->rub(Vec2(50, 50));
    canvas->onChangeTopImage(Sprite::create("test/white.png"));
    EXPECT_EQ(canvas->getTopSprite(), nullptr);
    step();
    EXPECT_EQ(at(50, 50), kWhite);
    canvas->renderToImg(); // nothing left to commit
    step();
    EXPECT_EQ(at(50, 50), kWhite);
}

struct EdgeCase {
    Vec2 rub;
    Vec2 probe; // a point the disc reaches when it is drawn
    bool drawn;
};

void PrintTo(const EdgeCase& c, std::ostream* os)
{
    *os << "rub at (" << c.rub.x << ", " << c.rub.y << "), probe (" << c.probe.x << ", " << c.probe.y << "), "
        << (c.drawn ? "drawn" : "ignored");
}

class CanvasNodeEdgeTest : public CanvasNodeTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(CanvasNodeEdgeTest, OnlyPointsPastTheRightOrTopEdgeAreIgnored)
{
    const EdgeCase c = GetParam();
    auto* canvas = add(2);
    canvas->rub(c.rub);
    step();
    EXPECT_EQ(at(c.probe.x, c.probe.y), c.drawn ? kBlue : kRed);
}

INSTANTIATE_TEST_SUITE_P(Edges, CanvasNodeEdgeTest,
                         ::testing::Values(EdgeCase{{200, 100}, {190, 100}, true}, EdgeCase{{201, 100}, {190, 100}, false},
                                           EdgeCase{{100, 200}, {100, 190}, true}, EdgeCase{{100, 201}, {100, 190}, false},
                                           EdgeCase{{-10, 100}, {10, 100}, true}, EdgeCase{{100, -10}, {100, 10}, true}),
                         [](const ::testing::TestParamInfo<EdgeCase>& i) {
                             return "RubAt" + testsupport::numberName(i.param.rub.x) + "x" + testsupport::numberName(i.param.rub.y);
                         });

TEST_F(CanvasNodeTest, AZeroSizeBaseGivesACanvasThatDrawsNothing)
{
    auto* canvas = CanvasNode::create(Sprite::create("test/not-there.png"), 1);
    ASSERT_NE(canvas, nullptr);
    canvas->setPosition(Vec2(100, 100));
    scene->addChild(canvas);
    canvas->rub(Vec2(0, 0));
    canvas->setTopImage(Sprite::create("test/green.png"));
    canvas->rub(Vec2(0, 0));
    canvas->renderToImg();
    step();
    EXPECT_EQ(at(0, 0), kBlue);
}

// Rubs are drawn once a frame; whatever reads the canvas before that frame
// draws must still find every one of them, in the order rubbed.
enum class Reader { Target, Snapshot };

class CanvasNodeReaderTest : public CanvasNodeTest, public ::testing::WithParamInterface<Reader> {
protected:
    // Alpha of the canvas's own pixel at local (x, y), read without a frame.
    static int alphaAt(const Image& img, int x, int y)
    {
        return img.getData()[(size_t(img.getHeight() - 1 - y) * size_t(img.getWidth()) + size_t(x)) * 4 + 3];
    }
};

TEST_P(CanvasNodeReaderTest, SeveralRubsThenAnImmediateReadFindThemAll)
{
    auto* canvas = add(2);
    step(); // what follows happens between two frames
    const Vec2 rubs[] = {{40, 40}, {100, 100}, {160, 160}};
    for (const Vec2& p : rubs) canvas->rub(p);
    std::unique_ptr<Image> img;
    if (GetParam() == Reader::Target) {
        img = canvas->getCanvas()->newImage();
    } else {
        // A photo of the node taken mid-frame, as the game's snapshots are.
        RefPtr<RenderTexture> shot = RenderTexture::create(200, 200);
        canvas->setPosition(Vec2::ZERO);
        shot->beginWithClear(0, 0, 0, 0);
        canvas->visit(Director::getInstance()->getRenderer(), AffineTransform::IDENTITY);
        shot->end();
        canvas->setPosition(Vec2(100, 100));
        img = shot->newImage();
    }
    ASSERT_TRUE(img);
    for (const Vec2& p : rubs) EXPECT_EQ(alphaAt(*img, int(p.x), int(p.y)), 0) << p.x;
    EXPECT_EQ(alphaAt(*img, 40, 160), 255);
    EXPECT_EQ(alphaAt(*img, 160, 40), 255);
}

INSTANTIATE_TEST_SUITE_P(Readers, CanvasNodeReaderTest, ::testing::Values(Reader::Target, Reader::Snapshot),
                         [](const auto& info) { return info.param == Reader::Target ? "Target" : "Snapshot"; });

TEST_F(CanvasNodeTest, RubsOnACanvasTakenOffStageShowWhenItComesBack)
{
    RefPtr<CanvasNode> canvas(add(2));
    step();
    canvas->rub(Vec2(50, 50));
    canvas->removeFromParent();
    step();
    scene->addChild(canvas.get());
    step();
    EXPECT_EQ(at(50, 50), kBlue);
    EXPECT_EQ(at(150, 150), kRed);
}

TEST_F(CanvasNodeTest, ACanvasDestroyedWithRubsQueuedLeavesNothingForTheFrame)
{
    auto* gone = add(1);
    auto* kept = add(2);
    kept->setPosition(Vec2(400, 400));
    step(); // the autorelease pool lets go: the scene holds the only references
    gone->setTopImage(Sprite::create("test/green.png"));
    gone->rub(Vec2(100, 100));
    kept->rub(Vec2(100, 100));
    gone->removeFromParent(); // destroyed here, before the frame draws the queued rubs
    step();
    EXPECT_EQ(at(100, 100), kBlue);
    EXPECT_EQ(pixelAt(500, 500), kBlue) << "the other canvas's rub is drawn";
    EXPECT_EQ(pixelAt(500, 580), kRed);
}

TEST_F(CanvasNodeTest, ARubMadeAfterTheFramesTimersIsNotCutByAScrollingListsWindow)
{
    // A list window over screen 300..600: the canvas's own pixels at 50,50
    // lie left of it in target coordinates but on screen inside it.
    auto* list = ScrollView::create(Size(300, 300));
    list->setPosition(Vec2(300, 300));
    scene->addChild(list);
    auto* canvas = CanvasNode::create(Sprite::create("test/base.png"), 2);
    list->getContainer()->addChild(canvas);
    step();
    // Actions run after the scheduler: this rub is drawn while the list draws.
    canvas->runAction(CallFunc::create([canvas] { canvas->rub(Vec2(50, 50)); }));
    step();
    EXPECT_EQ(pixelAt(350, 350), kBlue);
    EXPECT_EQ(pixelAt(350, 420), kRed);
}

} // namespace
