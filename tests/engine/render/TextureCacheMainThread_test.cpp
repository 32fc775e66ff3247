// The texture cache without threads: the main thread decodes the queued
// pictures itself, one a frame and the largest first, so the frames between
// them still come; no frame waits for a load, and a synchronous load still
// takes a file that is queued.
#include "scenes/front/LoadingScene.h"
#include "support/HeadlessTest.h"
#include "support/WithoutThreads.h"
#include <map>
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

using namespace eng;

namespace {

class TextureCacheWithoutThreadsTest : public testsupport::HeadlessTest {
protected:
    testsupport::WithoutThreads noThreads;
};

size_t pixelsOf(const std::string& file)
{
    int w = 0, h = 0;
    Image::peekSize(FileUtils::getInstance().fullPathForFilename(file), w, h);
    return size_t(w) * size_t(h);
}

TEST_F(TextureCacheWithoutThreadsTest, PicturesArriveOneAFrameLargestFirstAndNoFrameWaits)
{
    auto* cache = Director::getInstance()->getTextureCache();
    const std::vector<std::string> files(std::begin(LoadingScene::kTextures), std::end(LoadingScene::kTextures));
    std::vector<std::pair<std::string, Texture2D*>> done;
    for (const auto& f : files) cache->addImageAsync(f, [&, f](Texture2D* t) { done.emplace_back(f, t); });
    EXPECT_EQ(MainThreadQueue::instance().pendingWork(), 0) << "no background work to wait for";
    for (size_t frame = 0; done.size() < files.size() && frame < 2 * files.size(); ++frame) {
        size_t before = done.size();
        step();
        EXPECT_LE(done.size(), before + 1) << "frame " << frame;
    }
    ASSERT_EQ(done.size(), files.size());
    for (size_t k = 0; k < done.size(); ++k) {
        EXPECT_NE(done[k].second, nullptr) << done[k].first;
        EXPECT_EQ(cache->getTextureForKey(done[k].first), done[k].second) << done[k].first;
        if (k > 0) {
            EXPECT_GE(pixelsOf(done[k - 1].first), pixelsOf(done[k].first)) << done[k].first;
        }
    }
    EXPECT_EQ(cache->pendingAsyncLoads(), 0);
}

// A queued file taken synchronously is decoded once, at once; its callbacks
// still come on a frame, with that very texture. A missing one is null for both.
TEST_F(TextureCacheWithoutThreadsTest, ASynchronousLoadTakesAQueuedFileAndBothGetOneAnswer)
{
    auto* cache = Director::getInstance()->getTextureCache();
    std::map<std::string, std::vector<Texture2D*>> completed;
    const std::vector<std::string> files = {"img/Spa.png", "img/Dialog.png", "img/no_such_picture.png"};
    for (const auto& f : files) cache->addImageAsync(f, [&, f](Texture2D* t) { completed[f].push_back(t); });
    Texture2D* taken = cache->addImage("img/Dialog.png");
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(cache->addImage("img/no_such_picture.png"), nullptr);
    EXPECT_TRUE(completed.empty()) << "callbacks wait for a frame";
    step(files.size() + 1);
    EXPECT_EQ(completed["img/Dialog.png"], std::vector<Texture2D*>{taken});
    EXPECT_EQ(completed["img/no_such_picture.png"], std::vector<Texture2D*>{nullptr});
    ASSERT_EQ(completed["img/Spa.png"].size(), 1u);
    EXPECT_NE(completed["img/Spa.png"][0], nullptr);
    EXPECT_EQ(cache->pendingAsyncLoads(), 0);
    EXPECT_EQ(MainThreadQueue::instance().pendingWork(), 0);
}

} // namespace
