// A big atlas cut in pages: each frame lies on the picture of its page, at its
// place there; a page the atlas does not list, or one named outside the
// atlas's folder, holds no frame.
#include "support/HeadlessTest.h"
#include "support/LogCapture.h"
#include <filesystem>
#include <fstream>

using namespace eng;

namespace {

// Writes small atlases to disk, flat-coloured PNG pages plus a plist typed out by the test, and
// loads them through SpriteFrameCache. Giving each page its own colour lets a drawn pixel tell
// which page its frame came from. SetUp creates the folder and points the resource root at pkg/
// before a test calls picture(), so a file written to pkg/img/Big.png is loaded as img/Big.png.
class AtlasPagesTest : public testsupport::HeadlessTest {
protected:
    // A `w` × `h` picture of one colour in the test's folder, as `name`.
    void picture(const std::string& name, int w, int h, Color4B c)
    {
        std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
        for (size_t i = 0; i < px.size(); i += 4) px[i] = c.r, px[i + 1] = c.g, px[i + 2] = c.b, px[i + 3] = c.a;
        Image img;
        img.initWithRawData(px.data(), w, h);
        // A failed ASSERT returns from this helper only, and the calling test runs on; it also
        // requires the helper to return void.
        ASSERT_TRUE(img.saveToPNG(tempDir() + "pkg/img/" + name));
    }
    static std::string frame(const char* name, const char* rect, int page = -1)
    {
        std::string s = std::string("<key>") + name + "</key><dict><key>frame</key><string>" + rect + "</string>";
        // With the default of -1 the key is left out and the frame belongs to the atlas's own
        // picture; page 1 is the first entry of the pages array.
        if (page >= 0) s += "<key>page</key><integer>" + std::to_string(page) + "</integer>";
        return s + "<key>sourceSize</key><string>{4,4}</string></dict>";
    }
    void SetUp() override
    {
        HeadlessTest::SetUp();
        std::filesystem::create_directories(tempDir() + "pkg/img");
        FileUtils::getInstance().setResourceRoot(tempDir() + "pkg/");
    }
};

TEST_F(AtlasPagesTest, EachFrameLiesOnItsPagesPictureAtItsPlaceThere)
{
    picture("Big.png", 8, 8, Color4B(255, 0, 0, 255));
    picture("Big-1.png", 16, 4, Color4B(0, 255, 0, 255));
    picture("Big-2.png", 4, 4, Color4B(0, 0, 255, 255));
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // plist before anything loads it. second.png spans x 12 to 16, which fits the 16-wide
    // Big-1.png but not the 8-wide Big.png.
    std::ofstream(tempDir() + "pkg/img/Big.plist")
        << "<plist><dict><key>frames</key><dict>" << frame("first.png", "{{4,4},{4,4}}") << frame("second.png", "{{12,0},{4,4}}", 1)
        << frame("third.png", "{{0,0},{4,4}}", 2) << frame("beyond.png", "{{0,0},{4,4}}", 3)
        << frame("outside.png", "{{10,0},{4,4}}", 2)
        << "</dict><key>metadata</key><dict><key>pages</key><array><string>Big-1.png</string><string>Big-2.png</string></array>"
           "<key>textureFileName</key><string>Big.png</string></dict></dict></plist>";
    auto* frames = SpriteFrameCache::getInstance();
    // The atlas's own picture comes first, so a position in this list equals the page number a
    // frame gives.
    EXPECT_EQ(frames->atlasPictures("img/Big.plist"), (std::vector<std::string>{"img/Big.png", "img/Big-1.png", "img/Big-2.png"}));
    testsupport::LogCapture logged;
    auto* cache = Director::getInstance()->getTextureCache();
    // Three of five frames count: beyond.png asks for page 3 where the list ends at 2, and
    // outside.png spans x 10 to 14 on a picture 4 wide.
    EXPECT_EQ(frames->addSpriteFramesWithFile("img/Big.plist", cache->addImage("img/Big.png")), 3);

    struct Expect {
        const char* name;
        const char* page;
        Rect rect;
        testsupport::Pixel colour;
    } const expected[] = {{"first.png", "img/Big.png", Rect(4, 4, 4, 4), {255, 0, 0, 255}},
                          {"second.png", "img/Big-1.png", Rect(12, 0, 4, 4), {0, 255, 0, 255}},
                          {"third.png", "img/Big-2.png", Rect(0, 0, 4, 4), {0, 0, 255, 255}}};
    Scene* scene = Scene::create();
    float x = 100;
    for (const auto& e : expected) {
        SpriteFrame* f = frames->getSpriteFrameByName(e.name);
        ASSERT_NE(f, nullptr) << e.name;
        // Compares pointers: the frame must use the very texture cached under its page's name.
        EXPECT_EQ(f->getTexture(), cache->getTextureForKey(e.page)) << e.name;
        EXPECT_EQ(f->getRect(), e.rect) << e.name;
        Sprite* s = Sprite::createWithSpriteFrame(f);
        // Each 4-unit frame becomes 40 wide, and with positions 100 apart the three never overlap
        // at the sampled points.
        s->setScale(10);
        s->setPosition(Vec2(x, 100));
        scene->addChild(s);
        x += 100;
    }
    runScene(scene);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pixelAt(100.0f + 100.0f * float(i), 100), expected[i].colour) << expected[i].name;
    EXPECT_EQ(frames->getSpriteFrameByName("beyond.png"), nullptr) << "a page the atlas does not list";
    EXPECT_EQ(frames->getSpriteFrameByName("outside.png"), nullptr) << "outside its page's picture";
    EXPECT_TRUE(logged.mentions("beyond.png"));
}

TEST_F(AtlasPagesTest, APageNamedOutsideTheAtlasFolderOrMissingHoldsNoFrame)
{
    picture("Big.png", 8, 8, Color4B(255, 0, 0, 255));
    // Both rects would fit an 8 by 8 picture, so it is the page entry that decides; Big-2.png is
    // listed but never written.
    std::ofstream(tempDir() + "pkg/img/Big.plist")
        << "<plist><dict><key>frames</key><dict>" << frame("first.png", "{{0,0},{4,4}}") << frame("climbs.png", "{{0,0},{4,4}}", 1)
        << frame("gone.png", "{{0,0},{4,4}}", 2)
        << "</dict><key>metadata</key><dict><key>pages</key><array><string>../../secret.png</string><string>Big-2.png</string>"
           "</array><key>textureFileName</key><string>Big.png</string></dict></dict></plist>";
    picture("secret.png", 8, 8, Color4B(1, 2, 3, 255)); // in img/, reachable only by climbing from img/img
    testsupport::LogCapture logged;
    auto* frames = SpriteFrameCache::getInstance();
    auto* cache = Director::getInstance()->getTextureCache();
    // A page that cannot be used costs only its own frames; first.png still loads.
    EXPECT_EQ(frames->addSpriteFramesWithFile("img/Big.plist", cache->addImage("img/Big.png")), 1);
    EXPECT_NE(frames->getSpriteFrameByName("first.png"), nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName("climbs.png"), nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName("gone.png"), nullptr);
    EXPECT_TRUE(logged.mentions("../../secret.png"));
    EXPECT_TRUE(logged.mentions("img/Big-2.png"));
}

} // namespace
