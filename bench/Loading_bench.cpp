// Loading the eleven atlases (decode, upload, frame registration) against
// decoding and premultiplying the same PNGs on as many threads, over and over
// in one process and once each in fresh processes (the game's case: it loads
// once, at start); and a frame of 500 atlas sprites. The cold runs also give
// `ratio_to_share`: the loading against each PNG (every band of a picture
// stored in bands) decoded alone, one after the other, summed and divided by
// the loader threads (the time if the loaders shared the work evenly and
// nothing else cost anything).
//
// BM_LoadingSceneOverDecodeShare is the game's loading as a whole: the
// loading scene from its first frame until the selection runs, frames back to
// back on the real clock with unchanged ones skipped, as in a window, in a
// fresh process; against each file it decodes (its atlases' pictures, all
// their bands, and the selection's pictures) decoded alone, one after the
// other, in another fresh process, summed and divided by the loader threads:
// the time if the loaders shared the work evenly and nothing else cost
// anything. ratio = loading / that share.
// Run with a fixed LP_NUM_THREADS (llvmpipe's speed depends on it).
#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/render/internal/GL.h"
#include "engine/render/internal/PngRowReader.h"
#include "scenes/front/ChooseScene.h"
#include "scenes/front/LoadingScene.h"
#include "bench/BenchView.h"
#include <benchmark/benchmark.h>
#include <stb_image.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace eng;

namespace {

// Reads an atlas ahead where the engine can (a big atlas's picture comes in
// bands the texture cache must know of before it loads); nothing in a build
// from before bands, so that this file measures both.
template <typename Cache> auto readAtlasIfAny(Cache* frames, const char* atlas, int) -> decltype(frames->readAtlas(atlas), void())
{
    frames->readAtlas(atlas);
}
template <typename Cache> void readAtlasIfAny(Cache*, const char*, long) {}

// The atlases' files: each atlas's picture, and the further bands of one
// stored in bands ("<atlas>-<n>.png" beside it).
std::vector<std::string> atlasPictures()
{
    std::vector<std::string> out(std::begin(LoadingScene::kTextures), std::end(LoadingScene::kTextures));
    auto& fu = FileUtils::getInstance();
    for (const char* t : LoadingScene::kTextures) {
        const std::string stem = std::string(t).substr(0, std::strlen(t) - 4);
        for (int page = 1; page < 100; ++page) {
            const std::string p = stem + "-" + std::to_string(page) + ".png";
            if (!fu.isFileExist(p)) break;
            out.push_back(p);
        }
    }
    return out;
}

// The atlases' PNGs' bytes, largest picture first (the best order for a pool).
std::vector<std::vector<uint8_t>> atlasFiles()
{
    auto& fu = FileUtils::getInstance();
    std::vector<std::pair<size_t, std::vector<uint8_t>>> files;
    for (const std::string& t : atlasPictures()) {
        auto bytes = fu.getDataFromFile(t);
        int w = 0, h = 0, comp = 0;
        stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &comp); // no decode: nothing warmed up
        files.emplace_back(size_t(w) * size_t(h), std::move(bytes));
    }
    std::stable_sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::vector<uint8_t>> out;
    for (auto& f : files) out.push_back(std::move(f.second));
    return out;
}

// One file decoded and premultiplied the way the texture cache's loaders do:
// a PNG of the kinds it takes in strips with libpng, a strip of rows at a time into
// one strip buffer filled again and again (the loaders have their strip
// buffers back once the main thread has copied them), anything else whole
// with stb.
void decodeLikeTheLoaders(const std::vector<uint8_t>& bytes)
{
    PngRowReader png;
    if (png.open(bytes.data(), bytes.size(), "bench")) {
        PixelBuffer strip;
        constexpr int kRows = TextureCache::kStripRows;
        strip.allocate(size_t(png.width()) * kRows * 4);
        for (int y = 0; y < png.height(); y += kRows) {
            const int rows = std::min(kRows, png.height() - y);
            png.readRows(strip.data(), rows);
            benchmark::DoNotOptimize(strip.data());
        }
        return;
    }
    Image img;
    img.initWithData(bytes.data(), bytes.size());
    img.premultiplyAlpha();
    benchmark::DoNotOptimize(img.getData().data());
}

// The baseline: the PNGs decoded and premultiplied as the loaders do, by as
// many threads, nothing uploaded.
double parallelDecodeSeconds(const std::vector<std::vector<uint8_t>>& files)
{
    auto start = std::chrono::steady_clock::now();
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < TextureCache::loaderThreads(); ++t)
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < files.size();) decodeLikeTheLoaders(files[i]);
        });
    for (auto& t : pool) t.join();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The loading scene's work: the eleven asynchronous loads run the way the
// headless director runs frames, then the frames registered.
double loadAtlasesSeconds()
{
    auto* cache = Director::getInstance()->getTextureCache();
    auto* frames = SpriteFrameCache::getInstance();
    cache->removeAllTextures();
    frames->removeSpriteFrames();
    AutoreleasePool::instance().clear();
    glFinish();
    auto start = std::chrono::steady_clock::now();
    int loaded = 0;
    // As the loading scene: a big atlas's picture in bands is known by its atlas, read first.
    for (const char* a : LoadingScene::kAtlases) readAtlasIfAny(frames, a, 0);
    const auto read = std::chrono::steady_clock::now();
    cache->addImagesAsync(std::vector<std::string>(std::begin(LoadingScene::kTextures), std::end(LoadingScene::kTextures)),
                          [&](Texture2D*) { ++loaded; });
    frames->preloadFiles(std::vector<std::string>(std::begin(LoadingScene::kAtlases), std::end(LoadingScene::kAtlases)));
    while (loaded < 11) {
        MainThreadQueue::instance().waitForIdle();
        MainThreadQueue::instance().drain();
    }
    const auto decoded = std::chrono::steady_clock::now();
    for (const char* a : LoadingScene::kAtlases) {
        std::string tex(a);
        tex.replace(tex.size() - 6, 6, ".png");
        frames->addSpriteFramesWithFile(a, cache->getTextureForKey(tex));
    }
    glFinish();
    const auto end = std::chrono::steady_clock::now();
    if (std::getenv("SALON_BENCH_VERBOSE")) {
        auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
        fprintf(stderr, "read atlases %.2f ms, loads %.2f ms, frames %.2f ms\n", ms(start, read), ms(read, decoded), ms(decoded, end));
    }
    return std::chrono::duration<double>(end - start).count();
}

// Both in turn each iteration, so a busy machine slows them alike; the time
// reported is the loading's, `ratio` is loading / parallel decode.
void BM_LoadAtlasesOverParallelDecode(benchmark::State& state)
{
    benchView();
    auto files = atlasFiles();
    double decode = 0, load = 0;
    for (auto _ : state) {
        decode += parallelDecodeSeconds(files);
        double l = loadAtlasesSeconds();
        load += l;
        state.SetIterationTime(l);
    }
    state.counters["decode_ms"] = 1e3 * decode / double(state.iterations());
    state.counters["load_ms"] = 1e3 * load / double(state.iterations());
    state.counters["ratio"] = decode > 0 ? load / decode : 0;
    state.counters["frames"] = double(SpriteFrameCache::getInstance()->size());
}
BENCHMARK(BM_LoadAtlasesOverParallelDecode)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

constexpr const char* kColdFlag = "--one-cold-run";

// Every picture the loading scene decodes: the atlases' and the selection's.
std::vector<std::string> loadingScenePictures()
{
    std::vector<std::string> out = atlasPictures();
    out.insert(out.end(), std::begin(ChooseScene::kPictures), std::end(ChooseScene::kPictures));
    return out;
}

// Each of `pictures` decoded alone, as the loaders decode, one after the other: the seconds summed.
double decodeSumSeconds(const std::vector<std::string>& pictures)
{
    auto& fu = FileUtils::getInstance();
    std::vector<std::vector<uint8_t>> files;
    for (const auto& p : pictures) files.push_back(fu.getDataFromFile(p));
    double sum = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        auto t0 = std::chrono::steady_clock::now();
        decodeLikeTheLoaders(files[i]);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (std::getenv("SALON_BENCH_VERBOSE")) fprintf(stderr, "%s %.2f ms\n", pictures[i].c_str(), 1e3 * s);
        sum += s;
    }
    return sum;
}

// The loading scene from its first frame to the selection's.
double loadingSceneSeconds()
{
    auto* director = Director::getInstance();
    director->getRenderer()->setSkipUnchangedFrames(true);
    glFinish();
    auto start = std::chrono::steady_clock::now();
    director->replaceScene(LoadingScene::create());
    while (director->getRunningSceneClassName() != "ChooseScene" &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        const auto f0 = std::chrono::steady_clock::now();
        director->mainLoop(1 / 60.f);
        if (std::getenv("SALON_BENCH_VERBOSE"))
            fprintf(stderr, "frame at %.2f ms took %.2f ms (%s)\n", std::chrono::duration<double, std::milli>(f0 - start).count(),
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - f0).count(),
                    director->getRunningSceneClassName().c_str());
    }
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One measurement in a fresh process of this program, as the game loads once
// when it starts: nothing decoded or uploaded before, no memory to reuse.
double coldRunSeconds(const char* what)
{
    std::error_code ec;
    std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    std::string cmd = "'" + self + "' " + kColdFlag + " " + what;
    FILE* child = popen(cmd.c_str(), "r");
    if (!child) return 0;
    double seconds = 0;
    if (fscanf(child, "%lf", &seconds) != 1) seconds = 0;
    pclose(child);
    return seconds;
}

// The same pair, each run in its own fresh process, in turn.
void BM_ColdLoadAtlasesOverParallelDecode(benchmark::State& state)
{
    double decode = 0, load = 0, share = 0;
    for (auto _ : state) {
        share += coldRunSeconds("atlas-sum") / TextureCache::loaderThreads();
        decode += coldRunSeconds("decode");
        double l = coldRunSeconds("load");
        load += l;
        state.SetIterationTime(l);
    }
    if (decode <= 0 || load <= 0) state.SkipWithError("a child run failed");
    state.counters["decode_ms"] = 1e3 * decode / double(state.iterations());
    state.counters["load_ms"] = 1e3 * load / double(state.iterations());
    state.counters["ratio"] = decode > 0 ? load / decode : 0;
    state.counters["share_ms"] = 1e3 * share / double(state.iterations());
    state.counters["ratio_to_share"] = share > 0 ? load / share : 0;
}
BENCHMARK(BM_ColdLoadAtlasesOverParallelDecode)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(12);

void BM_LoadingSceneOverDecodeShare(benchmark::State& state)
{
    double share = 0, load = 0;
    for (auto _ : state) {
        share += coldRunSeconds("decode-sum") / TextureCache::loaderThreads();
        double l = coldRunSeconds("scene");
        load += l;
        state.SetIterationTime(l);
    }
    if (share <= 0 || load <= 0) state.SkipWithError("a child run failed");
    state.counters["share_ms"] = 1e3 * share / double(state.iterations());
    state.counters["load_ms"] = 1e3 * load / double(state.iterations());
    state.counters["ratio"] = share > 0 ? load / share : 0;
    state.counters["loaders"] = TextureCache::loaderThreads();
}
BENCHMARK(BM_LoadingSceneOverDecodeShare)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(12);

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

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], kColdFlag) == 0) {
        benchView();
        const std::string what = argv[2];
        double seconds = what == "load"         ? loadAtlasesSeconds()
                         : what == "scene"      ? loadingSceneSeconds()
                         : what == "decode-sum" ? decodeSumSeconds(loadingScenePictures())
                         : what == "atlas-sum"  ? decodeSumSeconds(atlasPictures())
                                                : parallelDecodeSeconds(atlasFiles());
        printf("%.9f\n", seconds);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
