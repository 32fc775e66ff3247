// Pictures decoded in strips: the same premultiplied bytes as the whole-picture
// decoder for every atlas and every kind of PNG taken, the strips landing at
// their rows of the texture, and a file broken off mid-way loading as null.
#include "engine/render/internal/PngRowReader.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "scenes/front/LoadingScene.h"
#include "support/HeadlessTest.h"
#include "support/LogCapture.h"
#include <cstring>
#include <filesystem>
#include <fstream>
#include <png.h>
#include "engine/render/TextureCache.h"

using namespace eng;

namespace {

// `bytes` decoded `stripRows` rows at a time; empty when the reader turns it down or fails.
std::vector<uint8_t> decodeInStrips(const std::vector<uint8_t>& bytes, int stripRows, int& w, int& h)
{
    PngRowReader png;
    if (!png.open(bytes.data(), bytes.size(), "test")) return {};
    w = png.width(), h = png.height();
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; y += stripRows)
        if (!png.readRows(out.data() + size_t(y) * size_t(w) * 4, std::min(stripRows, h - y))) return {};
    return out;
}

// The first byte at which the two decoders differ, or -1.
long firstDifference(const std::vector<uint8_t>& bytes, int stripRows)
{
    Image whole;
    if (!whole.initWithData(bytes.data(), bytes.size(), "test", true)) return 0;
    int w = 0, h = 0;
    auto strips = decodeInStrips(bytes, stripRows, w, h);
    if (w != whole.getWidth() || h != whole.getHeight() || strips.size() != whole.getData().size()) return 0;
    auto at = std::mismatch(strips.begin(), strips.end(), whole.getData().begin());
    return at.first == strips.end() ? -1 : long(at.first - strips.begin());
}

class PngRowReaderTest : public testsupport::HeadlessTest {};

TEST_F(PngRowReaderTest, EveryAtlasDecodesToTheBytesOfTheWholePictureDecoder)
{
    for (const char* t : LoadingScene::kTextures) {
        auto bytes = FileUtils::getInstance().getDataFromFile(t);
        ASSERT_FALSE(bytes.empty()) << t;
        int w = 0, h = 0;
        EXPECT_FALSE(decodeInStrips(bytes, 64, w, h).empty()) << t << " is taken in strips";
        for (int rows : {64, 7}) EXPECT_EQ(firstDifference(bytes, rows), -1) << t << " in strips of " << rows;
    }
}

// Every kind taken, written with partly transparent pixels of every shade.
TEST(PngRowReaderKinds, EachKindDecodesToTheBytesOfTheWholePictureDecoder)
{
    struct Kind {
        const char* name;
        png_uint_32 format;
        int channels;
    } kinds[] = {
        {"rgba", PNG_FORMAT_RGBA, 4},
        {"rgb", PNG_FORMAT_RGB, 3},
        {"grey", PNG_FORMAT_GRAY, 1},
        {"grey and alpha", PNG_FORMAT_GA, 2},
        {"palette with transparency", PNG_FORMAT_RGBA | PNG_FORMAT_FLAG_COLORMAP, 4},
    };
    const int w = 37, h = 70;
    for (const auto& k : kinds) {
        std::vector<uint8_t> px(size_t(w) * h * 4), colormap;
        for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 7 + i / 5);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = w;
        image.height = h;
        image.format = k.format;
        std::vector<uint8_t> indices;
        const void* buffer = px.data();
        if (k.format & PNG_FORMAT_FLAG_COLORMAP) {
            // 256 entries, every alpha among them, each pixel one of them.
            colormap.resize(256 * 4);
            for (int e = 0; e < 256; ++e) {
                colormap[e * 4] = uint8_t(e), colormap[e * 4 + 1] = uint8_t(255 - e);
                colormap[e * 4 + 2] = uint8_t(e * 3), colormap[e * 4 + 3] = uint8_t(e * 5);
            }
            image.colormap_entries = 256;
            indices.resize(size_t(w) * h);
            for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint8_t(i * 13);
            buffer = indices.data();
        }
        png_alloc_size_t size = 0;
        const void* cmap = colormap.empty() ? nullptr : colormap.data();
        ASSERT_TRUE(png_image_write_get_memory_size(image, size, 0, buffer, 0, cmap)) << k.name;
        std::vector<uint8_t> file(size);
        ASSERT_TRUE(png_image_write_to_memory(&image, file.data(), &size, 0, buffer, 0, cmap)) << k.name;
        file.resize(size);
        int rw = 0, rh = 0;
        EXPECT_FALSE(decodeInStrips(file, 64, rw, rh).empty()) << k.name << " is taken in strips";
        EXPECT_EQ(firstDifference(file, 9), -1) << k.name;
    }
}

// Written as PNG of 150 rows, each a colour of its own: every strip's first
// and last row are drawn where they belong.
TEST_F(PngRowReaderTest, EachStripLandsAtItsRowsOfTheTexture)
{
    const int w = 8, h = 150;
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[size_t(y * w + x) * 4];
            p[0] = uint8_t(y), p[1] = uint8_t(255 - y), p[2] = uint8_t(y * 3), p[3] = 255;
        }
    Image img;
    ASSERT_TRUE(img.initWithRawData(px.data(), w, h));
    std::string root = tempDir() + "rows/";
    std::filesystem::create_directories(root);
    ASSERT_TRUE(img.saveToPNG(root + "bands.png"));
    FileUtils::getInstance().setResourceRoot(root);

    Texture2D* loaded = nullptr;
    Director::getInstance()->getTextureCache()->addImageAsync("bands.png", [&](Texture2D* t) { loaded = t; });
    step();
    ASSERT_NE(loaded, nullptr);
    auto* scene = Scene::create();
    auto* sprite = Sprite::createWithTexture(loaded);
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(Vec2(0, 0));
    scene->addChild(sprite);
    runScene(scene);
    step();
    for (int y : {0, 63, 64, 127, 128, 149})
        EXPECT_EQ(pixelAt(4.5f, float(h - y) - 0.5f), (testsupport::Pixel{uint8_t(y), uint8_t(255 - y), uint8_t(y * 3), 255}))
            << "row " << y;
}

// An atlas cut off in its pixel data: the header reads, a later strip fails.
// The load completes with null and a log line, and no texture is left.
TEST_F(PngRowReaderTest, AFileBrokenOffMidWayLoadsAsNullAndKeepsNoTexture)
{
    auto bytes = FileUtils::getInstance().getDataFromFile("img/MakeUp3.png");
    ASSERT_GT(bytes.size(), 1000u);
    bytes.resize(bytes.size() / 2);
    int w = 0, h = 0;
    {
        testsupport::LogCapture logged;
        EXPECT_TRUE(decodeInStrips(bytes, 64, w, h).empty());
        EXPECT_TRUE(logged.mentions("test")) << "the reader names the file it cannot decode";
    }
    std::string root = tempDir() + "cut/";
    std::filesystem::create_directories(root + "img");
    std::ofstream(root + "img/MakeUp3.png", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    FileUtils::getInstance().setResourceRoot(root);

    testsupport::LogCapture logged;
    auto* cache = Director::getInstance()->getTextureCache();
    int calls = 0;
    Texture2D* got = Texture2D::getWhite();
    const size_t before = Texture2D::liveBytes();
    cache->addImageAsync("img/MakeUp3.png", [&](Texture2D* t) { ++calls, got = t; });
    step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(cache->getTextureForKey("img/MakeUp3.png"), nullptr);
    EXPECT_EQ(cache->pendingAsyncLoads(), 0);
    EXPECT_EQ(Texture2D::liveBytes(), before) << "the storage made for it is gone";
    EXPECT_TRUE(logged.mentions("img/MakeUp3.png"));
}

} // namespace
