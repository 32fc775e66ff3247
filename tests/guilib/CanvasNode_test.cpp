// The rub canvas, read back from the frame: rubs punch transparent discs of
// the brush radius, an attached top picture shows exactly in them, commits
// merge it for good, onChangeTopImage throws it away, and the edge rules.
#include "gui/CanvasNode.h"
#include "GuiTestSupport.h"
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
