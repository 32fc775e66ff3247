// One frame of 500 atlas sprites and 5 labels at 720 × 1280.
// Run with a fixed LP_NUM_THREADS (llvmpipe's speed depends on it).
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/render/internal/GL.h"
#include "bench/BenchView.h"
#include <benchmark/benchmark.h>

using namespace eng;

namespace {

void BM_Frame500Sprites5Labels(benchmark::State& state)
{
    benchView();
    auto* director = Director::getInstance();
    Texture2D* tex = director->getTextureCache()->addImage("img/Spa.png");
    auto* scene = Scene::create();
    for (int i = 0; i < 500; ++i) {
        // Without the texture, plain sprites keep the node count at 500.
        auto* s = tex ? Sprite::createWithTexture(tex, Rect(0, 0, 64, 64)) : Sprite::create();
        // The fixed strides scatter the sprites identically on each run: sprite 20 gets x = 740 %
        // 720 = 20 and y = 1060.
        s->setPosition(Vec2(float((i * 37) % 720), float((i * 53) % 1280)));
        scene->addChild(s);
    }
    for (int i = 0; i < 5; ++i) {
        auto* l = Label::createWithSystemFont("Princess salon " + std::to_string(i), "Arial", 30);
        // The labels stand from y = 200 up to y = 800.
        l->setPosition(Vec2(360, 200.f + 150.f * float(i)));
        scene->addChild(l);
    }
    director->replaceScene(scene);
    // Two untimed frames keep first-frame work out of the timed loop.
    director->mainLoop(1 / 60.f);
    director->mainLoop(1 / 60.f);
    for (auto _ : state) {
        director->mainLoop(1 / 60.f);
        // Waits for the drawing itself, so the time covers rendering and not just issuing
        // commands.
        glFinish();
    }
    state.counters["drawCalls"] = director->getRenderer()->getDrawCalls();
    director->reset();
}
BENCHMARK(BM_Frame500Sprites5Labels)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
