// A big picture stored as bands of rows in several files loads as one
// texture with every pixel of the whole, however it is asked for (at once, in
// the background, while a scene is built, without threads); a band missing
// or of another width leaves it empty rather than a part of it; an atlas
// names its picture's bands, even when the picture was loaded before it was read.
#include "support/HeadlessTest.h"
#include "support/LogCapture.h"
#include "support/WithoutThreads.h"
#include <filesystem>
#include <fstream>
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

using namespace eng;

namespace {

// Rows of distinct colours, so a band out of place or missing shows.
Color4B rowColour(int y) { return Color4B(uint8_t(y * 37), uint8_t(255 - y * 11), uint8_t(y * 5 + 40), 255); } // opaque: read back exactly

// Each test starts from the same three files on disk and the same uncut picture in memory. The
// helpers cover the whole trip: rows() makes the pixels, writeRows() stores a slice as PNG, and
// expectWhole() compares a loaded texture byte for byte with the uncut picture.
class PictureBandsTest : public testsupport::HeadlessTest {
protected:
    static constexpr int kW = 70, kH = 150;
    void SetUp() override
    {
        HeadlessTest::SetUp();
        std::filesystem::create_directories(tempDir() + "pkg/img");
        // With the root at pkg/, a key such as img/Big.png finds the files written below, and pkg/
        // itself is still a folder above img/ where a test can put a band.
        FileUtils::getInstance().setResourceRoot(tempDir() + "pkg/");
        // The picture, and it cut at rows 60 and 110 into Big.png, Big-1.png, Big-2.png.
        whole.initWithRawData(rows(0, kH).data(), kW, kH);
        writeRows("Big.png", 0, 60);
        writeRows("Big-1.png", 60, 110);
        writeRows("Big-2.png", 110, kH);
    }
    // RGBA bytes of rows from up to but not including to, top row first, so neighbouring slices
    // share a boundary number without repeating a row.
    static std::vector<uint8_t> rows(int from, int to)
    {
        std::vector<uint8_t> px;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < kW; ++x) {
                Color4B c = rowColour(y);
                // The XOR makes the columns of a row differ too, so a sideways shift shows as
                // well. Row 60, column 3: red is 2220 wrapped to 172, green is -405 wrapped to
                // 107, then 107 ^ 3 = 104.
                px.insert(px.end(), {c.r, uint8_t(c.g ^ x), c.b, c.a});
            }
        return px;
    }
    void writeRows(const std::string& name, int from, int to, int width = kW)
    {
        std::vector<uint8_t> px = rows(from, to);
        // Changes nothing at the default width. For a narrower band it only cuts the byte stream
        // to length: 68 × 40 × 4 = 10880 of 11200 bytes. Pixels then no longer line up in rows, so
        // such a file is good for its size alone.
        px.resize(size_t(width) * size_t(to - from) * 4);
        Image img;
        img.initWithRawData(px.data(), width, to - from);
        ASSERT_TRUE(img.saveToPNG(tempDir() + "pkg/img/" + name));
    }
    // The texture's pixels, read back through a render target (top row first).
    static std::vector<uint8_t> pixelsOf(Texture2D* t)
    {
        RefPtr<RenderTexture> rt = RenderTexture::create(t->getPixelsWide(), t->getPixelsHigh());
        Sprite* s = Sprite::createWithTexture(t);
        s->setAnchorPoint(Vec2::ZERO);
        // The sprite's pixels replace what the target holds instead of mixing with it, which
        // matters because begin() is given no clear colour.
        s->setBlendFunc(BlendFunc::DISABLE);
        rt->begin();
        s->visit(Director::getInstance()->getRenderer(), AffineTransform::IDENTITY);
        rt->end();
        auto img = rt->newImage();
        return img ? std::vector<uint8_t>(img->getData().data(), img->getData().data() + img->getData().size()) : std::vector<uint8_t>();
    }
    void expectWhole(Texture2D* t)
    {
        // The size is settled before the bytes are compared, as the loop below indexes both
        // buffers with one counter.
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->getPixelsWide(), kW);
        ASSERT_EQ(t->getPixelsHigh(), kH);
        const std::vector<uint8_t> got = pixelsOf(t);
        const uint8_t* want = whole.getData().data();
        size_t wrong = 0;
        for (size_t i = 0; i < got.size(); ++i) wrong += got[i] != want[i];
        EXPECT_EQ(wrong, 0u) << "bytes unlike the whole picture's";
    }
    static TextureCache* cache() { return Director::getInstance()->getTextureCache(); }
    // Band names are relative to the picture's own folder, and the picture's own file is the top
    // band, so it is not listed.
    void bands() { cache()->setPictureBands("img/Big.png", {"Big-1.png", "Big-2.png"}); }
    Image whole;
};

TEST_F(PictureBandsTest, LoadsWholeAtOnceInTheBackgroundAndWhileASceneIsBuilt)
{
    bands();
    expectWhole(cache()->addImage("img/Big.png"));

    // Dropped from the cache so that the next way of asking has to load the picture again.
    cache()->removeTextureForKey("img/Big.png");
    Texture2D* async = nullptr;
    int calls = 0;
    cache()->addImageAsync("img/Big.png", [&](Texture2D* t) { async = t, ++calls; });
    step();
    EXPECT_EQ(calls, 1) << "one completion for the picture, not one a band";
    expectWhole(async);

    cache()->removeTextureForKey("img/Big.png");
    Texture2D* deferred = nullptr;
    cache()->beginDeferredLoads();
    deferred = cache()->addImage("img/Big.png");
    cache()->endDeferredLoads();
    ASSERT_NE(deferred, nullptr);
    EXPECT_TRUE(deferred->isPending());
    // 60 + 50 + 40 rows are already counted while the pixels are still pending, so layout can rely
    // on the size before finishDeferredLoads() fills it.
    EXPECT_EQ(deferred->getPixelsHigh(), kH) << "the whole size at once";
    cache()->finishDeferredLoads();
    EXPECT_FALSE(deferred->isPending());
    expectWhole(deferred);
}

TEST_F(PictureBandsTest, LoadsWholeWithoutThreads)
{
    testsupport::WithoutThreads noThreads;
    bands();
    Texture2D* got = nullptr;
    cache()->addImageAsync("img/Big.png", [&](Texture2D* t) { got = t; });
    // Stops at the first result. If five frames bring none, got stays null and expectWhole() fails
    // on its first check.
    for (int i = 0; i < 5 && !got; ++i) step();
    expectWhole(got);
}

TEST_F(PictureBandsTest, ABandMissingOrOfAnotherWidthLeavesThePictureEmpty)
{
    testsupport::LogCapture logged;
    cache()->setPictureBands("img/Big.png", {"Big-1.png", "Nowhere.png"});
    EXPECT_EQ(cache()->addImage("img/Big.png"), nullptr);
    EXPECT_TRUE(logged.mentions("Nowhere.png"));
    // Starts as a real texture, so a null afterwards can only have come from the callback.
    Texture2D* async = Texture2D::getWhite();
    cache()->addImageAsync("img/Big.png", [&](Texture2D* t) { async = t; });
    step();
    EXPECT_EQ(async, nullptr) << "the callback still comes, with nothing";

    // All three files exist now, but the last is 68 pixels wide against 70, so width alone decides
    // the outcome.
    writeRows("Big-2.png", 110, kH, kW - 2);
    bands();
    EXPECT_EQ(cache()->addImage("img/Big.png"), nullptr);
}

TEST_F(PictureBandsTest, AnAtlasNamesItsPicturesBandsEvenWhenThePictureCameFirst)
{
    // The stream is a temporary, closed at the end of this statement, so the atlas is complete on
    // disk before it is read. low.png starts at row 130, inside the third band (rows 110 to 149)
    // and far below the 60 rows of the top file.
    std::ofstream(tempDir() + "pkg/img/Big.plist")
        << "<plist><dict><key>frames</key><dict>"
           "<key>top.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict>"
           "<key>low.png</key><dict><key>frame</key><string>{{0,130},{8,8}}</string></dict>"
           "</dict><key>metadata</key><dict><key>bands</key><array><string>Big-1.png</string><string>Big-2.png</string>"
           "</array><key>size</key><string>{70,150}</string><key>textureFileName</key><string>Big.png</string>"
           "</dict></dict></plist>";
    auto* frames = SpriteFrameCache::getInstance();
    // Asked for before its atlas was read: the top band alone, for now.
    Texture2D* early = cache()->addImage("img/Big.png");
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->getPixelsHigh(), 60);
    EXPECT_EQ(frames->addSpriteFramesWithFile("img/Big.plist", early), 2) << "the frame in the lowest band too";
    SpriteFrame* low = frames->getSpriteFrameByName("low.png");
    ASSERT_NE(low, nullptr);
    expectWhole(low->getTexture());
    // The cache and the frames must share one texture, or later requests by name would still get
    // the short picture.
    EXPECT_EQ(cache()->getTextureForKey("img/Big.png"), low->getTexture());

    // Read first, as the loading scene does: whole from the start.
    cache()->removeAllTextures();
    frames->removeSpriteFrames();
    frames->readAtlas("img/Big.plist");
    expectWhole(cache()->addImage("img/Big.png"));
}

TEST_F(PictureBandsTest, ABandNamedOutsideThePicturesFolderIsRefused)
{
    std::ofstream(tempDir() + "pkg/img/Big.plist")
        << "<plist><dict><key>frames</key><dict><key>top.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict>"
           "</dict><key>metadata</key><dict><key>bands</key><array><string>../Big-1.png</string></array>"
           "<key>textureFileName</key><string>Big.png</string></dict></dict></plist>";
    // The file really is where ../Big-1.png points, so the refusal rests on the name and not on a
    // failed read.
    std::filesystem::copy_file(tempDir() + "pkg/img/Big-1.png", tempDir() + "pkg/Big-1.png");
    testsupport::LogCapture logged;
    SpriteFrameCache::getInstance()->readAtlas("img/Big.plist");
    EXPECT_TRUE(logged.mentions("../Big-1.png"));
    Texture2D* t = cache()->addImage("img/Big.png");
    // Unlike a missing band, a refused one does not empty the picture: it loads as if no bands had
    // been named.
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsHigh(), 60) << "its own file only";
}

} // namespace
