// Loading the eleven atlases (decode, upload, frame registration) against
// decoding the same PNGs alone; and a frame of 500 atlas sprites.
// Run with a fixed LP_NUM_THREADS (llvmpipe's speed depends on it).
#include "engine/engine.h"
#include "engine/render/GL.h"
#include "scenes/front/LoadingScene.h"
#include "bench/BenchView.h"
#include <benchmark/benchmark.h>

using namespace eng;

namespace {

void BM_DecodeAtlasPngs(benchmark::State& state)
{
    benchView();
    auto& fu = FileUtils::getInstance();
    std::vector<std::vector<uint8_t>> files;
    for (const char* t : LoadingScene::kTextures) files.push_back(fu.getDataFromFile(t));
    for (auto _ : state) {
        for (auto& bytes : files) {
            Image img;
            img.initWithData(bytes.data(), bytes.size());
            benchmark::DoNotOptimize(img.getData().data());
        }
    }
}
BENCHMARK(BM_DecodeAtlasPngs)->Unit(benchmark::kMillisecond);

void BM_LoadAtlases(benchmark::State& state)
{
    benchView();
    auto* cache = Director::getInstance()->getTextureCache();
    auto* frames = SpriteFrameCache::getInstance();
    for (auto _ : state) {
        cache->removeAllTextures();
        frames->removeSpriteFrames();
        int loaded = 0;
        for (const char* t : LoadingScene::kTextures) cache->addImageAsync(t, [&](Texture2D*) { ++loaded; });
        while (loaded < 11) {
            MainThreadQueue::instance().waitForIdle();
            MainThreadQueue::instance().drain();
        }
        for (const char* a : LoadingScene::kAtlases) {
            std::string tex(a);
            tex.replace(tex.size() - 6, 6, ".png");
            frames->addSpriteFramesWithFile(a, cache->getTextureForKey(tex));
        }
        glFinish();
        AutoreleasePool::instance().clear();
    }
    state.counters["frames"] = double(frames->size());
}
BENCHMARK(BM_LoadAtlases)->Unit(benchmark::kMillisecond);

void BM_Frame500Sprites(benchmark::State& state)
{
    benchView();
    auto* director = Director::getInstance();
    auto* cache = director->getTextureCache();
    Texture2D* tex = cache->addImage("img/Spa.png");
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("img/Spa.plist", tex);
    auto* scene = Scene::create();
    for (int i = 0; i < 500; ++i) {
        auto* s = tex ? Sprite::createWithTexture(tex, Rect(0, 0, 64, 64)) : Sprite::create();
        s->setPosition(Vec2(float((i * 37) % 720), float((i * 53) % 1280)));
        scene->addChild(s);
    }
    director->replaceScene(scene);
    director->mainLoop(1 / 60.f);
    for (auto _ : state) {
        director->mainLoop(1 / 60.f);
        glFinish();
    }
    state.counters["drawCalls"] = director->getRenderer()->getDrawCalls();
    director->reset();
}
BENCHMARK(BM_Frame500Sprites)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
