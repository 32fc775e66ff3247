// The rub canvas's inner loop: 1,000 eraser discs (radius 30, 50 segments,
// blend ONE/ZERO) drawn one by one into a 512 × 512 render target, each with
// its own begin/end as a finger stroke does, then one read-back of the result.
// Run with a fixed LP_NUM_THREADS (llvmpipe's speed depends on it).
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/internal/GL.h"
#include "bench/BenchView.h"
#include <benchmark/benchmark.h>

using namespace eng;

namespace {

void BM_EraseDiscs(benchmark::State& state)
{
    benchView();
    auto* renderer = Director::getInstance()->getRenderer();
    RefPtr<RenderTexture> canvas = RenderTexture::create(512, 512);
    RefPtr<DrawNode> eraser = DrawNode::create();
    eraser->drawSolidCircle(Vec2::ZERO, 30, 0, 50, Color4F(0, 0, 0, 0));
    eraser->setBlendFunc({GL_ONE, GL_ZERO});
    for (auto _ : state) {
        state.PauseTiming();
        canvas->clear(1, 1, 1, 1);
        glFinish();
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i) {
            // A zig-zag stroke over the whole canvas.
            eraser->setPosition(Vec2(float((i * 7) % 512), float((i * 13) % 512)));
            canvas->begin();
            eraser->visit(renderer, AffineTransform::IDENTITY);
            canvas->end();
        }
        uint8_t px[4];
        canvas->begin();
        glReadPixels(256, 256, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px); // waits for the GPU to finish
        canvas->end();
        benchmark::DoNotOptimize(px[3]);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_EraseDiscs)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
