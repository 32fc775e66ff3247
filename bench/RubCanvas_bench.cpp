// The rub canvas against the same discs drawn the least way, in one process,
// as a ratio.
//
// BM_RubAgainstLeastDiscs rubs a zig-zag stroke (that of EraseDisc_bench) on a
// 512 × 512 canvas under a 512 × 512 top picture, `rubs a frame` rubs between
// frame ends (a finger gives several touch moves a frame). The baseline draws
// exactly the discs that stroke makes the canvas draw (a reveal disc of the
// picture for every rub, and an eraser disc for every rub that reaches past
// the picture's edge) the least way there is: made beforehand, nothing but
// one begin and end of the one target a frame, the frame's erasers as one
// draw node and its reveals as one batch of quads. It reports rubMs and
// leastMs (both per 1,000 rubs) and ratio = rub / least: what the canvas's
// own work (queueing, the frame's timer, clipping each reveal to the picture,
// its texture coordinates, the state it saves) costs over the drawing itself.
// firstDesignMs is the first design's two bare discs a rub, each with its own
// begin and end. BM_RubWithTopImage and BM_RubPlain give the absolute times
// (plain: no top picture). Each timed part ends with glFinish so the software
// rasteriser's work is counted.
// Run with a fixed LP_NUM_THREADS (llvmpipe's speed depends on it).
#include "engine/engine.h"
#include "engine/render/GL.h"
#include "gui/CanvasNode.h"
#include "bench/BenchView.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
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

// The discs of one frame's rubs, made beforehand: the erasers in one draw
// node, the reveals as the canvas clips them to the picture, in quads.
struct FrameDiscs {
    RefPtr<DrawNode> erasers;
    std::vector<Quad> reveals;
};

// The convex polygon `poly` cut to the side x >= lo (axis 0) or y >= lo
// (axis 1), or x <= hi / y <= hi, cuts landing exactly on the line.
void clipAxis(std::vector<Vec2>& poly, int axis, float edge, bool keepAbove)
{
    std::vector<Vec2> out;
    const size_t n = poly.size();
    auto inside = [&](const Vec2& p) { return keepAbove ? (axis ? p.y : p.x) >= edge : (axis ? p.y : p.x) <= edge; };
    for (size_t i = 0; i < n; ++i) {
        const Vec2& prev = poly[(i + n - 1) % n];
        const Vec2& cur = poly[i];
        if (inside(prev) != inside(cur)) {
            const float a = axis ? prev.y : prev.x, b = axis ? cur.y : cur.x;
            Vec2 cut = prev + (cur - prev) * ((edge - a) / (b - a));
            (axis ? cut.y : cut.x) = edge;
            out.push_back(cut);
        }
        if (inside(cur)) out.push_back(cur);
    }
    poly.swap(out);
}

std::vector<FrameDiscs> leastDiscs(Sprite* top, float radius, int perFrame)
{
    const Quad q = top->makeQuad(top->getNodeToParentTransform());
    const float side = float(kSide);
    std::vector<Vec2> disc;
    for (unsigned i = 0; i < 50; ++i) {
        const float t = 2.0f * float(M_PI) / 50.0f * float(i);
        disc.emplace_back(radius * std::cos(t), radius * std::sin(t));
    }
    std::vector<FrameDiscs> frames;
    for (int first = 0; first < kRubs; first += perFrame) {
        FrameDiscs f;
        f.erasers = DrawNode::create();
        f.erasers->setBlendFunc({GL_ONE, GL_ZERO});
        for (int i = first; i < std::min(kRubs, first + perFrame); ++i) {
            const Vec2 p = rubPoint(i);
            const float reach = radius + 1.0f;
            if (p.x < reach || p.y < reach || p.x > side - reach || p.y > side - reach)
                f.erasers->drawSolidCircle(p, radius, 0, 50, Color4F(0, 0, 0, 0));
            std::vector<Vec2> poly;
            for (const Vec2& v : disc) poly.push_back(p + v);
            clipAxis(poly, 0, 0, true);
            clipAxis(poly, 0, side, false);
            clipAxis(poly, 1, 0, true);
            clipAxis(poly, 1, side, false);
            if (poly.size() < 3) continue;
            auto vertex = [&](const Vec2& at) {
                Vertex v = q.bl;
                v.x = at.x;
                v.y = at.y;
                v.u = q.bl.u + at.x / side * (q.br.u - q.bl.u);
                v.v = q.bl.v + at.y / side * (q.tl.v - q.bl.v);
                return v;
            };
            const Vertex a = vertex(poly[0]);
            for (size_t k = 1; k + 1 < poly.size(); ++k) {
                const Vertex b = vertex(poly[k]), c = vertex(poly[k + 1]);
                f.reveals.push_back({a, b, c, c});
            }
        }
        frames.push_back(std::move(f));
    }
    return frames;
}

void BM_RubAgainstLeastDiscs(benchmark::State& state)
{
    benchView();
    const int perFrame = int(state.range(0));
    auto* renderer = Director::getInstance()->getRenderer();
    RefPtr<RenderTexture> target = RenderTexture::create(kSide, kSide);
    RefPtr<DrawNode> eraser = DrawNode::create();
    eraser->drawSolidCircle(Vec2::ZERO, 30, 0, 50, Color4F(0, 0, 0, 0));
    eraser->setBlendFunc({GL_ONE, GL_ZERO});
    RefPtr<CanvasNode> canvas(redCanvas());
    RefPtr<Texture2D> top(solidTexture(Color4B(0, 255, 0, 255)));
    // The top picture as the canvas places it: centred on the canvas.
    RefPtr<Sprite> placed(Sprite::createWithTexture(top.get()));
    placed->setPosition(Vec2(kSide / 2.0f, kSide / 2.0f));
    const std::vector<FrameDiscs> least = leastDiscs(placed.get(), canvas->getBrushRadius(), perFrame);
    double firstDesign = 0, rub = 0, leastMs = 0;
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
        firstDesign += millisSince(t0);

        target->clear(1, 0, 0, 1);
        glFinish();
        t0 = Clock::now();
        for (const FrameDiscs& f : least) {
            target->begin();
            f.erasers->visit(renderer, AffineTransform::IDENTITY);
            if (!f.reveals.empty())
                renderer->drawQuads(top.get(), placed->getGLProgramState(), BlendFunc::DISABLE, f.reveals.data(), f.reveals.size());
            target->end();
        }
        glFinish();
        leastMs += millisSince(t0);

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
    state.counters["firstDesignMs"] = firstDesign / n;
    state.counters["rubMs"] = rub / n;
    state.counters["leastMs"] = leastMs / n;
    state.counters["ratio"] = rub / leastMs;
}
BENCHMARK(BM_RubAgainstLeastDiscs)->ArgName("rubsAFrame")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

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
