// 1,000 rubs (small brush, radius 30) on a 512 × 512 canvas with a top
// picture attached: per rub an eraser disc into the canvas plus a disc into
// the reveal mask and a flush. Compare with EraseDisc_bench, the same 1,000
// bare eraser discs on the same stroke into a target of the same size;
// BM_RubPlain is the canvas with no top picture. Each iteration ends with
// glFinish so the software rasteriser's work is counted.
// Run with a fixed LP_NUM_THREADS (llvmpipe's speed depends on it).
#include "engine/engine.h"
#include "engine/render/GL.h"
#include "gui/CanvasNode.h"
#include "bench/BenchView.h"
#include <benchmark/benchmark.h>
#include <vector>

using namespace eng;

namespace {

constexpr int kSide = 512;
constexpr int kRubs = 1000;

void setUpView() { benchView(); }

Texture2D* solidTexture(Color4B c)
{
    std::vector<uint8_t> px(size_t(kSide) * kSide * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    auto* t = new Texture2D();
    t->initWithData(px.data(), kSide, kSide);
    t->autorelease();
    return t;
}

// The zig-zag stroke of EraseDisc_bench, so the two figures compare.
Vec2 rubPoint(int i) { return Vec2(float((i * 7) % kSide), float((i * 13) % kSide)); }

void BM_RubWithTopImage(benchmark::State& state)
{
    setUpView();
    RefPtr<CanvasNode> canvas(CanvasNode::create(Sprite::createWithTexture(solidTexture(Color4B(255, 0, 0, 255))), 2));
    RefPtr<Texture2D> top(solidTexture(Color4B(0, 255, 0, 255)));
    for (auto _ : state) {
        canvas->setTopImage(Sprite::createWithTexture(top.get())); // clears the mask, builds the brush
        for (int i = 0; i < kRubs; ++i) canvas->rub(rubPoint(i));
        glFinish();
        state.PauseTiming();
        canvas->renderToImg();
        glFinish();
        AutoreleasePool::instance().clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRubs);
}
BENCHMARK(BM_RubWithTopImage)->Unit(benchmark::kMillisecond);

void BM_RubPlain(benchmark::State& state)
{
    setUpView();
    RefPtr<CanvasNode> canvas(CanvasNode::create(Sprite::createWithTexture(solidTexture(Color4B(255, 0, 0, 255))), 2));
    for (auto _ : state) {
        for (int i = 0; i < kRubs; ++i) canvas->rub(rubPoint(i));
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kRubs);
}
BENCHMARK(BM_RubPlain)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
