// What a scene change does with pictures: those only the replaced scene used
// go (those the next one shares and those kept for later stay), the trace
// says what is left; a low-memory signal lets go of everything not on
// screen, atlases too, which come back when a frame of them is asked for; a
// scene replaced "when decoded" is shown once its pictures are in, the screen
// keeping the last frame and input waiting meanwhile.
#include "support/HeadlessTest.h"
#include "support/LogCapture.h"
#include <fstream>
#include "engine/base/Director.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Trace.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/GLView.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/events/EventDispatcher.h"

using namespace eng;

namespace {

// A scene that builds its view when it is entered, as the game's scenes do.
struct Builds : Scene {
    std::function<void(Scene*)> build;
    void onEnter() override
    {
        Scene::onEnter();
        if (build) build(this);
    }
    static Builds* create(std::function<void(Scene*)> build)
    {
        auto* s = new Builds();
        s->init();
        s->autorelease();
        s->build = std::move(build);
        return s;
    }
};

class SceneTexturesTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        Trace::instance().clearCaptured();
    }
    void TearDown() override
    {
        Director::getInstance()->setDeterministic(true);
        HeadlessTest::TearDown();
    }
    // A `w` × `h` picture of one colour, written as a PNG in the test's folder.
    std::string picture(const std::string& name, int w, int h, Color4B c)
    {
        std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
        for (size_t i = 0; i < px.size(); i += 4) px[i] = c.r, px[i + 1] = c.g, px[i + 2] = c.b, px[i + 3] = c.a;
        Image img;
        img.initWithRawData(px.data(), w, h);
        const std::string path = tempDir() + name;
        EXPECT_TRUE(img.saveToPNG(path));
        return path;
    }
    // A scene of full-screen sprites of `files`, the last on top.
    static Scene* sceneOf(std::initializer_list<std::string> files)
    {
        Scene* s = Scene::create();
        for (const auto& f : files) {
            Sprite* sprite = Sprite::create(f);
            sprite->setAnchorPoint(Vec2::ZERO);
            sprite->setScale(720.0f / std::max(1.0f, sprite->getContentSize().width));
            s->addChild(sprite);
        }
        return s;
    }
    static TextureCache* cache() { return Director::getInstance()->getTextureCache(); }
    static size_t bytes(const std::string& file)
    {
        Texture2D* t = cache()->getTextureForKey(file);
        return t ? size_t(t->getPixelsWide()) * size_t(t->getPixelsHigh()) * 4 : 0;
    }
};

TEST_F(SceneTexturesTest, AReplacedScenesOwnPicturesGoThoseSharedOrKeptStay)
{
    const std::string a = picture("a.png", 64, 64, Color4B(255, 0, 0, 255));
    const std::string b = picture("b.png", 32, 32, Color4B(0, 255, 0, 255));
    const std::string c = picture("c.png", 16, 16, Color4B(0, 0, 255, 255));
    const std::string kept = picture("kept.png", 8, 8, Color4B(9, 9, 9, 255));
    ASSERT_NE(cache()->addImage(kept), nullptr);
    cache()->keepTexture(kept);
    RefPtr<Texture2D> made(new Texture2D());
    made->release();
    made->initWithData(nullptr, 4, 4);
    cache()->addTexture(made.get(), "made-in-memory"); // no file to load it from again
    made = nullptr;

    runScene(sceneOf({a, b}));
    ASSERT_NE(cache()->getTextureForKey(a), nullptr);
    const size_t before = Texture2D::liveBytes();
    Trace::instance().clearCaptured();
    runScene(sceneOf({b, c}));

    EXPECT_EQ(cache()->getTextureForKey(a), nullptr) << "only the old scene used it";
    EXPECT_NE(cache()->getTextureForKey(b), nullptr) << "the next scene shares it";
    EXPECT_NE(cache()->getTextureForKey(c), nullptr);
    EXPECT_NE(cache()->getTextureForKey(kept), nullptr) << "kept for scenes to come";
    EXPECT_NE(cache()->getTextureForKey("made-in-memory"), nullptr) << "cannot be loaded again";
    EXPECT_EQ(Texture2D::liveBytes(), before - 64 * 64 * 4 + 16 * 16 * 4);
    auto lines = Trace::instance().captured("textures");
    ASSERT_EQ(lines.size(), 1u) << "one figure a scene change";
    EXPECT_NE(lines[0].find("\"bytes\":" + std::to_string(Texture2D::liveBytes())), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"released\":" + std::to_string(64 * 64 * 4)), std::string::npos) << lines[0];
    // The new scene draws what it did before the release.
    EXPECT_EQ(pixelAt(360, 360), (testsupport::Pixel{0, 0, 255, 255}));
}

TEST_F(SceneTexturesTest, LowMemoryLetsGoOfEverythingNotOnScreenAndAnAtlasComesBackWhenAsked)
{
    auto* frames = SpriteFrameCache::getInstance();
    ASSERT_GT(frames->addSpriteFramesWithFile("img/Photo.plist", cache()->addImage("img/Photo.png")), 0);
    ASSERT_GT(frames->addSpriteFramesWithFile("img/Dialog.plist", cache()->addImage("img/Dialog.png")), 0);
    const std::string kept = picture("kept.png", 8, 8, Color4B(9, 9, 9, 255));
    cache()->addImage(kept);
    cache()->keepTexture(kept);
    const std::string shown = picture("shown.png", 8, 8, Color4B(200, 10, 10, 255));
    // On screen: a sprite of a Dialog frame and a picture.
    Scene* scene = sceneOf({shown});
    const std::string dialogFrame = "AD_btn.png";
    SpriteFrame* onScreen = frames->getSpriteFrameByName(dialogFrame);
    ASSERT_NE(onScreen, nullptr) << "a frame of Dialog.plist";
    scene->addChild(Sprite::createWithSpriteFrame(onScreen));
    runScene(scene);
    const size_t photoBytes = bytes("img/Photo.png");

    const size_t before = Texture2D::liveBytes();
    Trace::instance().clearCaptured();
    GLView::handleLowMemory();

    EXPECT_EQ(cache()->getTextureForKey("img/Photo.png"), nullptr) << "no node uses the Photo atlas";
    EXPECT_EQ(cache()->getTextureForKey(kept), nullptr) << "kept only through scene changes";
    EXPECT_NE(cache()->getTextureForKey("img/Dialog.png"), nullptr) << "on screen";
    EXPECT_NE(cache()->getTextureForKey(shown), nullptr) << "on screen";
    EXPECT_EQ(Texture2D::liveBytes(), before - photoBytes - 8 * 8 * 4);
    ASSERT_EQ(Trace::instance().captured("textures").size(), 1u);
    EXPECT_NE(Trace::instance().captured("textures")[0].find("\"lowMemory\":true"), std::string::npos);
    step();
    EXPECT_EQ(pixelAt(700, 700), (testsupport::Pixel{200, 10, 10, 255})) << "the screen is drawn as before";

    // A frame of the released atlas asked for: the atlas loads again.
    EXPECT_TRUE(frames->hasSpriteFrame("Photo/photo_icon.png"));
    SpriteFrame* f = frames->getSpriteFrameByName("Photo/photo_icon.png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getTexture(), cache()->getTextureForKey("img/Photo.png"));
    EXPECT_EQ(f->getRect(), Rect(642, 0, 150, 150)) << "as the atlas places it";
    EXPECT_NE(frames->getSpriteFrameByName("Photo/paizhaodi.png"), nullptr) << "and all its frames";
}

// Without waiting for the loaders (a window), the screen keeps the last
// frame and input waits until the scene's pictures are in.
TEST_F(SceneTexturesTest, AScenePlacedWhenDecodedShowsOnceItsPicturesAreIn)
{
    const std::string red = picture("red.png", 16, 16, Color4B(255, 0, 0, 255));
    const std::string green = picture("green.png", 512, 512, Color4B(0, 255, 0, 255));
    runScene(sceneOf({red}));
    EXPECT_EQ(pixelAt(360, 640), (testsupport::Pixel{255, 0, 0, 255}));

    Director* director = Director::getInstance();
    director->setDeterministic(false);
    int touches = 0;
    Scene* next = Builds::create([&](Scene* s) {
        Sprite* sprite = Sprite::create(green);
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setScale(720.0f / 512);
        s->addChild(sprite);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [&](Touch*, Event*) { return ++touches, true; };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, sprite);
    });
    director->replaceSceneWhenDecoded(next);
    step();
    EXPECT_TRUE(director->isHoldingScene());
    EXPECT_EQ(director->getRunningScene(), next);
    EXPECT_EQ(pixelAt(360, 640), (testsupport::Pixel{255, 0, 0, 255})) << "the last frame stays";
    tap(360, 640);
    EXPECT_EQ(touches, 0) << "nothing the player cannot see takes a touch";

    MainThreadQueue::instance().waitForIdle(); // the loaders are done
    step();
    EXPECT_TRUE(director->isHoldingScene()) << "a frame more, drawing nothing, for the old scene's pictures to go";
    EXPECT_EQ(cache()->getTextureForKey(red), nullptr);
    EXPECT_EQ(pixelAt(360, 640), (testsupport::Pixel{255, 0, 0, 255})) << "the last frame stays";
    step();
    EXPECT_FALSE(director->isHoldingScene());
    EXPECT_EQ(pixelAt(360, 640), (testsupport::Pixel{0, 255, 0, 255}));
    tap(360, 640);
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(cache()->getTextureForKey(red), nullptr) << "the old scene's picture went once the new one showed";
}

TEST_F(SceneTexturesTest, DeterministicRunsShowASceneWhenDecodedInItsFirstFrame)
{
    const std::string green = picture("green.png", 512, 512, Color4B(0, 255, 0, 255));
    const std::string hidden = picture("hidden.png", 256, 256, Color4B(0, 0, 255, 255));
    Director::getInstance()->replaceSceneWhenDecoded(Builds::create([&](Scene* s) {
        Sprite* sprite = Sprite::create(green);
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setScale(720.0f / 512);
        s->addChild(sprite);
        Sprite* later = Sprite::create(hidden); // shown later: decoded all the same
        later->setVisible(false);
        s->addChild(later);
    }));
    step();
    EXPECT_TRUE(cache()->getTextureForKey(green)) << "loaded as the scene was built";
    EXPECT_FALSE(Director::getInstance()->isHoldingScene());
    EXPECT_EQ(pixelAt(360, 640), (testsupport::Pixel{0, 255, 0, 255}));
    EXPECT_EQ(cache()->deferredLoadsPending(), 0);
}

// A scene that draws a picture into a render target while it is built (the
// rub canvas does) gets the picture's pixels, not an empty texture.
class DrawsWhileBuilt : public Scene {
public:
    std::string file;
    RefPtr<RenderTexture> target;
    void onEnter() override
    {
        Scene::onEnter();
        Sprite* s = Sprite::create(file);
        s->setAnchorPoint(Vec2::ZERO);
        target = RenderTexture::create(64, 64);
        target->begin();
        s->visit(Director::getInstance()->getRenderer(), AffineTransform::IDENTITY);
        target->end();
        target->setPosition(Vec2(32, 32));
        addChild(target.get());
    }
};

TEST_F(SceneTexturesTest, APictureDrawnWhileTheSceneIsBuiltIsFinishedFirst)
{
    runScene(Scene::create());
    Director::getInstance()->setDeterministic(false);
    auto* scene = new DrawsWhileBuilt();
    scene->init();
    scene->autorelease();
    scene->file = picture("blue.png", 64, 64, Color4B(0, 0, 255, 255));
    Director::getInstance()->replaceSceneWhenDecoded(scene);
    step();
    MainThreadQueue::instance().waitForIdle();
    step(2);
    ASSERT_FALSE(Director::getInstance()->isHoldingScene());
    EXPECT_EQ(pixelAt(32, 32), (testsupport::Pixel{0, 0, 255, 255}));
}

// A picture whose header reads but whose pixels do not is transparent; one
// that is missing gives no texture at all, as a synchronous load would.
TEST_F(SceneTexturesTest, ABrokenPictureLoadedWhenDecodedIsTransparentAndAMissingOneEmpty)
{
    const std::string bad = picture("bad.png", 64, 64, Color4B(255, 255, 255, 255));
    {
        std::vector<uint8_t> bytes;
        std::ifstream in(bad, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        bytes.resize(60); // the header and a little: the pixels are cut off
        std::ofstream(bad, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    const std::string red = picture("red.png", 16, 16, Color4B(255, 0, 0, 255));
    testsupport::LogCapture logged;
    Sprite* broken = nullptr;
    Sprite* missing = nullptr;
    Builds* s = Builds::create([&](Scene* self) {
        Sprite* under = Sprite::create(red);
        under->setAnchorPoint(Vec2::ZERO);
        under->setScale(720.0f / 16);
        self->addChild(under);
        broken = Sprite::create(bad);
        broken->setAnchorPoint(Vec2::ZERO);
        broken->setScale(720.0f / 64);
        self->addChild(broken);
        missing = Sprite::create(tempDir() + "nowhere.png");
        self->addChild(missing);
    });
    Director::getInstance()->replaceSceneWhenDecoded(s);
    step();
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->getContentSize(), Size(64, 64));
    EXPECT_EQ(pixelAt(360, 640), (testsupport::Pixel{255, 0, 0, 255})) << "the broken picture is transparent";
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getTexture(), nullptr);
    EXPECT_TRUE(logged.mentions("nowhere.png"));
}

} // namespace
