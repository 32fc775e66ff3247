// Pictures in lossless WebP under their PNG names (the web build's packs):
// recognised by their bytes, decoded to the very pixels of the PNG, also on
// the loader threads; a damaged one fails like a damaged PNG, without a crash.
#include "support/HeadlessTest.h"
#include <filesystem>
#include <fstream>
#include <webp/encode.h>
#include "engine/base/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

using namespace eng;

namespace {

class WebPImageTest : public testsupport::HeadlessTest {
protected:
    // 16 × 8 pixels: opaque colours, half-transparent ones, and colour under full transparency.
    std::vector<uint8_t> picture() const
    {
        std::vector<uint8_t> px(16 * 8 * 4);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) {
                uint8_t* p = &px[size_t(y * 16 + x) * 4];
                p[0] = uint8_t(x * 16);
                p[1] = uint8_t(y * 32);
                p[2] = uint8_t(255 - x * 8);
                p[3] = x < 4 ? 255 : x < 8 ? 128 : x < 12 ? 1 : 0;
            }
        return px;
    }
    // The picture as lossless WebP with the colour under transparency kept, as the packer writes it.
    std::vector<uint8_t> webp() const
    {
        auto px = picture();
        WebPConfig config;
        WebPConfigInit(&config);
        config.lossless = 1;
        config.exact = 1;
        WebPPicture pic;
        WebPPictureInit(&pic);
        pic.use_argb = 1;
        pic.width = 16;
        pic.height = 8;
        WebPPictureImportRGBA(&pic, px.data(), 16 * 4);
        WebPMemoryWriter writer;
        WebPMemoryWriterInit(&writer);
        pic.writer = WebPMemoryWrite;
        pic.custom_ptr = &writer;
        EXPECT_TRUE(WebPEncode(&config, &pic));
        std::vector<uint8_t> out(writer.mem, writer.mem + writer.size);
        WebPMemoryWriterClear(&writer);
        WebPPictureFree(&pic);
        return out;
    }
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::string path = tempDir() + name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
};

TEST_F(WebPImageTest, ALosslessWebPNamedPngDecodesToTheSamePixels)
{
    const std::string path = write("picture.png", webp());
    Image img;
    ASSERT_TRUE(img.initWithImageFile(path));
    ASSERT_EQ(img.getWidth(), 16);
    ASSERT_EQ(img.getHeight(), 8);
    EXPECT_FALSE(img.isPremultiplied());
    auto want = picture();
    ASSERT_EQ(img.getData().size(), want.size());
    EXPECT_TRUE(std::equal(want.begin(), want.end(), img.getData().begin())) << "every channel, every pixel";
    int w = 0, h = 0;
    EXPECT_TRUE(Image::peekSize(path, w, h));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
}

TEST_F(WebPImageTest, TheLoaderThreadsDecodeItAndTheSpriteShowsItsColours)
{
    const std::string path = write("sheet.png", webp());
    Texture2D* loaded = nullptr;
    bool done = false;
    Director::getInstance()->getTextureCache()->addImageAsync(path, [&](Texture2D* t) { loaded = t; done = true; });
    step();
    ASSERT_TRUE(done);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getPixelsWide(), 16);
    EXPECT_EQ(loaded->getPixelsHigh(), 8);

    auto* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B::BLACK));
    auto* sprite = Sprite::createWithTexture(loaded);
    sprite->setScale(40);
    sprite->setPosition(Vec2(360, 640));
    scene->addChild(sprite);
    runScene(scene);
    // The opaque left quarter: x = 1 (16, 32 × row, 247); the 8th row from the top is y = 7: green 224.
    auto p = pixelAt(360 - 8 * 40 + 1.5f * 40, 640 - 4 * 40 + 0.5f * 40);
    EXPECT_TRUE(testsupport::near(p, {16, 224, 247, 255}, 2)) << p;
    // Fully transparent: the black behind shows, whatever colour lies under it.
    EXPECT_TRUE(testsupport::near(pixelAt(360 + 7.5f * 40, 640), {0, 0, 0, 255}, 1)) << pixelAt(360 + 7.5f * 40, 640);
}

TEST_F(WebPImageTest, ADamagedWebPFailsAsADamagedPngDoes)
{
    auto bytes = webp();
    bytes.resize(bytes.size() / 2);
    Image img;
    EXPECT_FALSE(img.initWithData(bytes.data(), bytes.size(), "half.png"));
    bytes.resize(14); // the RIFF header and hardly more
    EXPECT_FALSE(img.initWithData(bytes.data(), bytes.size(), "header.png"));
    const std::string path = write("half.png", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 14));
    bool done = false;
    Texture2D* loaded = reinterpret_cast<Texture2D*>(1);
    Director::getInstance()->getTextureCache()->addImageAsync(path, [&](Texture2D* t) { loaded = t; done = true; });
    step();
    EXPECT_TRUE(done);
    EXPECT_EQ(loaded, nullptr);
}

} // namespace
