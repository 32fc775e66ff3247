// The rub canvas against bare eraser discs, in one process, as a ratio.
//
// The baseline is the stroke of EraseDisc_bench with two bare discs per rub
// (radius 30, 50 segments, blend ONE/ZERO, each with its own begin/end into one
// 512 × 512 target): an eraser disc and a reveal disc, what a rub with a top
// picture drew in the first design (a rub wholly inside a premultiplied
// picture now draws its reveal only). BM_RubAgainstBareDiscs rubs the same stroke
// on a 512 × 512 canvas with a top picture, `rubs a frame` rubs between
// frame ends (a finger gives several touch moves a frame), and reports
// rubMs, bareMs (both per 1,000 rubs) and ratio = rub / two bare discs.
// twoTargetMs draws the same discs into two bare targets, each once a frame:
// the least a canvas that kept its reveal in a second target would cost, since
// the rasteriser pays for every switch of target; the canvas draws both discs
// into its one target. BM_RubWithTopImage and BM_RubPlain give the
// absolute times (plain: no top picture). Each timed part ends with glFinish
// so the software rasteriser's work is counted.
// Run with a fixed LP_NUM_THREADS (llvmpipe's speed depends on it).
#include "engine/engine.h"
#include "engine/render/GL.h"
#include "gui/CanvasNode.h"
#include "bench/BenchView.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <vector>

using namespace eng;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSide = 512;
constexpr int kRubs = 1000;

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

// The zig-zag stroke of EraseDisc_bench, so the figures compare.
Vec2 rubPoint(int i) { return Vec2(float((i * 7) % kSide), float((i * 13) % kSide)); }

CanvasNode* redCanvas() { return CanvasNode::create(Sprite::createWithTexture(solidTexture(Color4B(255, 0, 0, 255))), 2); }

// 1,000 rubs, `perFrame` between frame ends (where the frame draws the
// queued rubs), finished on the GPU.
void rubStroke(CanvasNode* canvas, int perFrame)
{
    for (int i = 0; i < kRubs; ++i) {
        canvas->rub(rubPoint(i));
        if ((i + 1) % perFrame == 0) canvas->flushRubs();
    }
    canvas->flushRubs();
    glFinish();
}

double millisSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

void BM_RubAgainstBareDiscs(benchmark::State& state)
{
    benchView();
    const int perFrame = int(state.range(0));
    auto* renderer = Director::getInstance()->getRenderer();
    RefPtr<RenderTexture> target = RenderTexture::create(kSide, kSide);
    RefPtr<DrawNode> eraser = DrawNode::create();
    eraser->drawSolidCircle(Vec2::ZERO, 30, 0, 50, Color4F(0, 0, 0, 0));
    eraser->setBlendFunc({GL_ONE, GL_ZERO});
    RefPtr<RenderTexture> second = RenderTexture::create(kSide, kSide);
    RefPtr<CanvasNode> canvas(redCanvas());
    RefPtr<Texture2D> top(solidTexture(Color4B(0, 255, 0, 255)));
    double bare = 0, rub = 0, twoTargets = 0;
    for (auto _ : state) {
        target->clear(1, 1, 1, 1);
        glFinish();
        auto t0 = Clock::now();
        for (int i = 0; i < kRubs; ++i)
            for (int k = 0; k < 2; ++k) {
                eraser->setPosition(rubPoint(i));
                target->begin();
                eraser->visit(renderer, AffineTransform::IDENTITY);
                target->end();
            }
        glFinish();
        bare += millisSince(t0);

        // The same discs as a frame's rubs draw them at the least: each
        // target once, a disc a rub, with nothing of the canvas around them.
        t0 = Clock::now();
        for (int first = 0; first < kRubs; first += perFrame)
            for (RenderTexture* rt : {target.get(), second.get()}) {
                rt->begin();
                for (int i = first; i < std::min(kRubs, first + perFrame); ++i) {
                    eraser->setPosition(rubPoint(i));
                    eraser->visit(renderer, AffineTransform::IDENTITY);
                }
                rt->end();
            }
        glFinish();
        twoTargets += millisSince(t0);

        canvas->setTopImage(Sprite::createWithTexture(top.get()));
        glFinish();
        t0 = Clock::now();
        rubStroke(canvas.get(), perFrame);
        rub += millisSince(t0);
        canvas->renderToImg();
        glFinish();
        AutoreleasePool::instance().clear();
    }
    const double n = double(state.iterations());
    state.counters["bareMs"] = bare / n;
    state.counters["rubMs"] = rub / n;
    state.counters["twoTargetMs"] = twoTargets / n;
    state.counters["ratio"] = rub / bare;
}
BENCHMARK(BM_RubAgainstBareDiscs)->ArgName("rubsAFrame")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_RubWithTopImage(benchmark::State& state)
{
    benchView();
    RefPtr<CanvasNode> canvas(redCanvas());
    RefPtr<Texture2D> top(solidTexture(Color4B(0, 255, 0, 255)));
    auto* renderer = Director::getInstance()->getRenderer();
    int drawCalls = 0;
    for (auto _ : state) {
        canvas->setTopImage(Sprite::createWithTexture(top.get())); // clears the mask, builds the brush
        renderer->resetStats();
        rubStroke(canvas.get(), 4);
        drawCalls += renderer->getDrawCalls();
        state.PauseTiming();
        canvas->renderToImg();
        glFinish();
        AutoreleasePool::instance().clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRubs);
    // A frame's discs are one draw call a target: 2 a frame here.
    state.counters["drawCallsAFrame"] = double(drawCalls) / double(state.iterations()) / (kRubs / 4.0);
}
BENCHMARK(BM_RubWithTopImage)->Unit(benchmark::kMillisecond);

void BM_RubPlain(benchmark::State& state)
{
    benchView();
    RefPtr<CanvasNode> canvas(redCanvas());
    for (auto _ : state) rubStroke(canvas.get(), 4);
    state.SetItemsProcessed(state.iterations() * kRubs);
}
BENCHMARK(BM_RubPlain)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
