// Render targets: drawing lands at the target's local coordinates, begin/end
// nest and restore the frame, and saved PNGs hold the picture, written on a
// later frame with the completion on the main thread.
#include "support/HeadlessTest.h"
#include "support/WithoutThreads.h"
#include "engine/render/internal/GL.h"
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include <filesystem>
#include <optional>
#include <thread>

using namespace eng;
using testsupport::HeadlessTest;
using testsupport::Pixel;
using testsupport::near;

namespace {

class RenderTextureTest : public HeadlessTest {};

Pixel imagePixel(const Image& img, int x, int yFromTop)
{
    const uint8_t* p = &img.getData()[(size_t(yFromTop) * size_t(img.getWidth()) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST_F(RenderTextureTest, NestedTargetsEachGetTheirOwnDrawingAndTheFrameIsRestored)
{
    auto* outer = RenderTexture::create(100, 100);
    auto* inner = RenderTexture::create(50, 50);
    auto* red = LayerColor::create(Color4B(255, 0, 0, 255), 20, 20);
    red->setPosition(Vec2(10, 70)); // top-left area of the outer target
    auto* green = LayerColor::create(Color4B(0, 255, 0, 255), 10, 10);
    auto* renderer = Director::getInstance()->getRenderer();

    outer->beginWithClear(0, 0, 1, 1);
    red->visit(renderer, AffineTransform::IDENTITY);
    inner->beginWithClear(0, 0, 0, 0);
    green->visit(renderer, AffineTransform::IDENTITY);
    inner->end();
    green->setPosition(Vec2(80, 10));
    green->visit(renderer, AffineTransform::IDENTITY); // back in the outer target
    outer->end();

    auto o = outer->newImage(), i = inner->newImage();
    ASSERT_TRUE(o && i);
    EXPECT_EQ(o->getWidth(), 100);
    EXPECT_EQ(imagePixel(*o, 15, 100 - 75), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(imagePixel(*o, 85, 100 - 15), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(imagePixel(*o, 5, 100 - 5), (Pixel{0, 0, 255, 255}));   // the inner target's green is not here
    EXPECT_EQ(imagePixel(*i, 5, 50 - 5), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(imagePixel(*i, 30, 50 - 30), (Pixel{0, 0, 0, 0}));       // nor the outer's later drawing here

    // The frame still draws to the screen at the design viewport, and the
    // target's sprite shows its picture upright, centred on its position.
    auto* scene = Scene::create();
    outer->setPosition(Vec2(360, 640));
    scene->addChild(outer);
    runScene(scene);
    EXPECT_EQ(pixelAt(310 + 15, 590 + 75), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(310 + 85, 590 + 15), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(305, 640), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(outer->getContentSize(), Size(100, 100));
    EXPECT_EQ(outer->getSprite()->getTexture()->getPixelsWide(), 100);
}

TEST_F(RenderTextureTest, SavedPngHasTheTargetsSizeAndPixelsAndCompletesOnceOnALaterFrame)
{
    // Bottom half opaque red, top half half-transparent green.
    RefPtr<RenderTexture> rt = RenderTexture::create(64, 32); // kept across frames by the test alone
    auto* bottom = LayerColor::create(Color4B(255, 0, 0, 255), 64, 16);
    auto* top = LayerColor::create(Color4B(0, 255, 0, 128), 64, 16);
    top->setPosition(Vec2(0, 16));
    rt->beginWithClear(0, 0, 0, 0);
    auto* renderer = Director::getInstance()->getRenderer();
    bottom->visit(renderer, AffineTransform::IDENTITY);
    top->visit(renderer, AffineTransform::IDENTITY);
    rt->end();
    runScene(Scene::create());

    struct Case {
        const char* name;
        bool rgba;
        Pixel topPixel; // as the file stores it: straight alpha, or over black without alpha
    } cases[] = {
        {"with_alpha.png", true, {0, 255, 0, 128}},
        {"no_alpha.png", false, {0, 128, 0, 255}},
    };
    // The PNG is encoded on a thread of its own, or, in the build without
    // threads, within the frame: the completion comes on a later frame either way.
    for (bool threads : {true, false}) {
        SCOPED_TRACE(threads ? "threads" : "no threads");
        std::optional<testsupport::WithoutThreads> noThreads;
        if (!threads) noThreads.emplace();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            std::filesystem::remove(tempDir() + c.name); // the other run's
            int calls = 0;
            std::string path;
            unsigned requested = Director::getInstance()->getTotalFrames(), completedAt = 0;
            auto mainThread = std::this_thread::get_id();
            bool onMain = false;
            ASSERT_TRUE(rt->saveToFile(c.name, c.rgba, [&](RenderTexture* self, const std::string& fullPath) {
                ++calls;
                path = fullPath;
                completedAt = Director::getInstance()->getTotalFrames();
                onMain = std::this_thread::get_id() == mainThread && self == rt.get();
            }));
            EXPECT_EQ(calls, 0) << "completion must wait for a later frame";
            step(4);
            ASSERT_EQ(calls, 1);
            EXPECT_TRUE(onMain);
            EXPECT_GT(completedAt, requested);
            EXPECT_EQ(path, tempDir() + c.name);

            Image img;
            ASSERT_TRUE(img.initWithImageFile(path));
            EXPECT_EQ(img.getWidth(), 64);
            EXPECT_EQ(img.getHeight(), 32);
            EXPECT_TRUE(near(imagePixel(img, 10, 4), c.topPixel, 2)) << imagePixel(img, 10, 4);
            EXPECT_EQ(imagePixel(img, 50, 28), (Pixel{255, 0, 0, 255}));
        }
    }
}

TEST_F(RenderTextureTest, SaveRequestsThatCannotBeTakenReturnFalse)
{
    auto* empty = RenderTexture::create(0, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->saveToFile("x.png"));
    EXPECT_FALSE(RenderTexture::create(8, 8)->saveToFile(""));
    EXPECT_EQ(empty->newImage(), nullptr);

    // Drawing "into" a zero-size target never reaches the screen.
    auto* scene = Scene::create();
    auto* white = LayerColor::create(Color4B(255, 255, 255, 255));
    empty->retain();
    white->retain();
    runScene(scene);
    Director::getInstance()->setOverlayDrawer([&](Renderer* r) {
        empty->begin();
        white->visit(r, AffineTransform::IDENTITY);
        empty->end();
    });
    step();
    EXPECT_EQ(pixelAt(360, 640), (Pixel{0, 0, 0, 255}));
    Director::getInstance()->setOverlayDrawer(nullptr);
    empty->release();
    white->release();
}

} // namespace
