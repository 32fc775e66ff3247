// The texture cache's background loads: uploads overlap the decoding while a
// headless frame waits, a synchronous load takes a file already on its way,
// the decoded pixels are freed once uploaded, and what a texture holds is counted.
#include "scenes/front/LoadingScene.h"
#include "support/HeadlessTest.h"
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include "engine/base/Director.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

using namespace eng;

namespace {

std::vector<std::string> atlasTextures()
{
    return std::vector<std::string>(std::begin(LoadingScene::kTextures), std::end(LoadingScene::kTextures));
}

class TextureCacheTest : public testsupport::HeadlessTest {};

TEST_F(TextureCacheTest, AHeadlessFrameRunsEveryCompletionOfTheLoadsItWaitsFor)
{
    auto* cache = Director::getInstance()->getTextureCache();
    std::vector<Texture2D*> done;
    cache->addImagesAsync(atlasTextures(), [&](Texture2D* t) { done.push_back(t); });
    EXPECT_TRUE(done.empty()) << "completions come on a frame, not during the request";
    step();
    ASSERT_EQ(done.size(), 11u);
    for (auto* t : done) EXPECT_NE(t, nullptr);
    for (const auto& f : atlasTextures()) EXPECT_NE(cache->getTextureForKey(f), nullptr) << f;
    EXPECT_EQ(cache->pendingAsyncLoads(), 0);
}

// Whether the load is still queued, being decoded or decoded when the
// synchronous request comes, it gets the very texture the callbacks get.
TEST_F(TextureCacheTest, ASynchronousLoadTakesTheFileAlreadyOnItsWay)
{
    auto* cache = Director::getInstance()->getTextureCache();
    std::map<std::string, Texture2D*> completed;
    auto files = atlasTextures();
    for (const auto& f : files) cache->addImageAsync(f, [&, f](Texture2D* t) { completed[f] = t; });
    std::map<std::string, Texture2D*> taken;
    // Issue order: the first ones are decoding, the last ones still queued.
    for (const auto& f : files) taken[f] = cache->addImage(f);
    EXPECT_TRUE(completed.empty()) << "callbacks still wait for a frame";
    step();
    ASSERT_EQ(completed.size(), files.size());
    for (const auto& f : files) {
        ASSERT_NE(taken[f], nullptr) << f;
        EXPECT_EQ(completed[f], taken[f]) << f;
        EXPECT_EQ(cache->getTextureForKey(f), taken[f]) << f;
    }
    EXPECT_EQ(cache->pendingAsyncLoads(), 0);
    EXPECT_EQ(MainThreadQueue::instance().pendingWork(), 0);
}

TEST_F(TextureCacheTest, AMissingFileTakenSynchronouslyWhileLoadingIsNullForBoth)
{
    auto* cache = Director::getInstance()->getTextureCache();
    int calls = 0;
    Texture2D* got = Texture2D::getWhite();
    cache->addImageAsync("img/no_such_picture.png", [&](Texture2D* t) { ++calls, got = t; });
    EXPECT_EQ(cache->addImage("img/no_such_picture.png"), nullptr);
    step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, nullptr);
}

// A cache destroyed right after its loads leaves nothing behind and frees
// nothing twice (the sanitizer runs check both), and its textures outlive it.
TEST_F(TextureCacheTest, ACacheDestroyedRightAfterItsLoadsFreesEveryPicture)
{
    size_t before = Texture2D::liveBytes();
    std::vector<RefPtr<Texture2D>> done;
    {
        TextureCache cache;
        cache.addImagesAsync(atlasTextures(), [&](Texture2D* t) { done.emplace_back(t); });
        EXPECT_TRUE(MainThreadQueue::instance().waitForIdle(60));
        MainThreadQueue::instance().drain();
        EXPECT_EQ(cache.pendingAsyncLoads(), 0);
    }
    ASSERT_EQ(done.size(), 11u);
    for (auto& t : done) {
        ASSERT_NE(t, nullptr);
        EXPECT_GT(t->getPixelsWide(), 0);
    }
    EXPECT_GT(Texture2D::liveBytes(), before) << "the textures outlive the cache that loaded them";
}

// Destroyed while its loaders are at work, with loads still queued, strips
// waiting to be copied and completions posted: the frames that wait for the
// loaders do not wait for it, and none of its jobs touches it (the sanitizer
// runs check that). Its callbacks go with it.
TEST_F(TextureCacheTest, ACacheDestroyedWhileLoadingLeavesNoWorkAndNoJobBehind)
{
    auto& queue = MainThreadQueue::instance();
    ASSERT_EQ(queue.pendingWork(), 0);
    int calls = 0;
    {
        TextureCache cache;
        cache.addImagesAsync(atlasTextures(), [&](Texture2D*) { ++calls; });
        // Let some strips and completions reach the queue before the cache goes.
        while (queue.queued() < 2) std::this_thread::yield();
    }
    EXPECT_TRUE(queue.waitForIdle(10)) << "work left counted: " << queue.pendingWork();
    queue.drain();
    EXPECT_EQ(queue.pendingWork(), 0);
    EXPECT_EQ(calls, 0);
}

TEST_F(TextureCacheTest, TexturesCountThePixelsTheyHold)
{
    size_t before = Texture2D::liveBytes();
    {
        RefPtr<Texture2D> a(new Texture2D()), b(new Texture2D());
        a->release();
        b->release();
        ASSERT_TRUE(a->initWithData(nullptr, 16, 8));
        ASSERT_TRUE(b->initWithData(nullptr, 4, 4));
        EXPECT_EQ(Texture2D::liveBytes(), before + 16 * 8 * 4 + 4 * 4 * 4);
        ASSERT_TRUE(a->initWithData(nullptr, 2, 2)); // a new size: only it counts
        EXPECT_EQ(Texture2D::liveBytes(), before + 2 * 2 * 4 + 4 * 4 * 4);
        EXPECT_GE(Texture2D::peakLiveBytes(), before + 16 * 8 * 4 + 4 * 4 * 4);
    }
    EXPECT_EQ(Texture2D::liveBytes(), before);
}

// Every colour at every alpha: colour × alpha / 255, rounded to nearest.
TEST(ImageTest, PremultiplyingRoundsEveryColourAndAlphaToNearest)
{
    std::vector<uint8_t> px(256 * 256 * 4);
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c) {
            uint8_t* p = &px[size_t(a * 256 + c) * 4];
            p[0] = uint8_t(c), p[1] = uint8_t(255 - c), p[2] = uint8_t(c / 2), p[3] = uint8_t(a);
        }
    Image img;
    ASSERT_TRUE(img.initWithRawData(px.data(), 256, 256));
    img.premultiplyAlpha();
    auto expect = [](int c, int a) { return (c * a + 127) / 255; };
    int wrong = 0;
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c) {
            const uint8_t* p = &img.getData()[size_t(a * 256 + c) * 4];
            if (p[0] != expect(c, a) || p[1] != expect(255 - c, a) || p[2] != expect(c / 2, a) || p[3] != a) {
                if (++wrong < 5) ADD_FAILURE() << "colour " << c << " alpha " << a << " gave " << int(p[0]);
            }
        }
    EXPECT_EQ(wrong, 0);
}

// A worker's early job runs on the waiting thread before the worker's work is
// over (it waits for that job here), and an ordinary job waits for drain().
TEST(MainThreadQueueTest, EarlyJobsRunWhileTheMainThreadWaits)
{
    auto& q = MainThreadQueue::instance();
    q.drain();
    std::mutex m;
    std::condition_variable cv;
    bool earlyRan = false, ordinaryRan = false, sawEarlyBeforeEnd = false;
    std::thread::id ranOn;
    auto work = q.countWork();
    std::thread worker([&] {
        q.post([&] { ordinaryRan = true; });
        q.postEarly([&] {
            ranOn = std::this_thread::get_id();
            std::lock_guard<std::mutex> lock(m);
            earlyRan = true;
            cv.notify_all();
        });
        std::unique_lock<std::mutex> lock(m);
        sawEarlyBeforeEnd = cv.wait_for(lock, std::chrono::seconds(10), [&] { return earlyRan; });
        lock.unlock();
        work.end();
    });
    EXPECT_TRUE(q.waitForIdle(30));
    worker.join();
    EXPECT_TRUE(sawEarlyBeforeEnd);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_FALSE(ordinaryRan);
    EXPECT_EQ(q.drain(), 1u);
    EXPECT_TRUE(ordinaryRan);
}

// The rest of a window frame: a worker's early job runs on the main thread
// as it comes and the wait ends once the work is over, long before its
// deadline; a frame whose time is up starts no job, the next drain() has them.
TEST(MainThreadQueueTest, TheRestOfAWindowFrameRunsEarlyJobsUntilTheWorkIsOverOrTheTimeIsUp)
{
    auto& q = MainThreadQueue::instance();
    q.drain();
    std::string order;
    std::thread::id ranOn;
    auto work = q.countWork();
    std::thread worker([&] {
        q.post([&] { order += "a"; });
        q.postEarly([&] {
            ranOn = std::this_thread::get_id();
            order += "E";
        });
        work.end();
    });
    q.runEarlyJobsUntil(std::chrono::steady_clock::now() + std::chrono::hours(1));
    worker.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(order, "E") << "the ordinary job waits for drain()";
    EXPECT_EQ(q.drain(), 1u);
    EXPECT_EQ(order, "Ea");

    order.clear();
    work = q.countWork();
    q.postEarly([&] { order += "F"; });
    q.runEarlyJobsUntil(std::chrono::steady_clock::now() - std::chrono::seconds(1));
    EXPECT_EQ(order, "") << "no job starts after the deadline";
    work.end();
    EXPECT_EQ(q.drain(), 1u);
    EXPECT_EQ(order, "F");
}

TEST(MainThreadQueueTest, DrainRunsEarlyJobsFirst)
{
    auto& q = MainThreadQueue::instance();
    q.drain();
    std::string order;
    q.post([&] { order += "a"; });
    q.postEarly([&] { order += "E"; q.post([&] { order += "c"; }); });
    q.post([&] { order += "b"; });
    EXPECT_EQ(q.drain(), 4u);
    EXPECT_EQ(order, "Eabc");
}

} // namespace
