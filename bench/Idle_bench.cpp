// What a still screen costs: CPU seconds (the whole process, Mesa's software
// renderer threads included) per second of game time on the princess
// selection once its turntable has stopped, with unchanged frames skipped and
// with every frame drawn, in the same run; reported as the ratio skipped /
// drawn. Once plain, once under the desktop toolkit's banner placeholder and
// once under its interstitial placeholder.
// Run with a fixed LP_NUM_THREADS (llvmpipe's speed depends on it).
#include "app/GameApplication.h"
#include "bench/BenchView.h"
#include "platform/CPlatformDelegate.h"
#include "toolkit/desktop/DesktopToolkit.h"
#include <benchmark/benchmark.h>
#include <ctime>

using namespace eng;

namespace {

constexpr int kFramesMeasured = 180; // three seconds of game time

void frame() { Director::getInstance()->mainLoop(1 / 60.f); }

void frames(int n)
{
    for (int i = 0; i < n; ++i) frame();
}

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Launches the game and waits until the selection stands still.
void stillSelection()
{
    static GameApplication* app = nullptr;
    if (app) return;
    benchView();
    toolkit::DesktopToolkitSettings settings;
    settings.openUrls = false;
    settings.interstitialSeconds = 1e6f; // stays up while measured
    static auto keep = toolkit::DesktopToolkit::install(settings);
    Director::getInstance()->setDeterministic(true);
    app = new GameApplication();
    app->applicationDidFinishLaunching();
    for (int i = 0; i < 600 && Director::getInstance()->getRunningSceneClassName() != "ChooseScene"; ++i) frame();
    frames(300); // the princesses walk in and the turntable stops
}

struct Run {
    double cpuPerSecond;
    unsigned submitted;
};

Run measure(bool skip)
{
    auto* renderer = Director::getInstance()->getRenderer();
    renderer->setSkipUnchangedFrames(skip);
    frames(2); // the first frame after a switch always draws
    unsigned before = renderer->getSubmittedFrames();
    double t0 = processCpuSeconds();
    frames(kFramesMeasured);
    double cpu = processCpuSeconds() - t0;
    return {cpu / (kFramesMeasured / 60.0), renderer->getSubmittedFrames() - before};
}

void BM_StillSelection(benchmark::State& state)
{
    stillSelection();
    auto* platform = CPlatformDelegate::getInstance();
    const int overlay = int(state.range(0));
    if (overlay == 1) platform->setBannerVisible(true);
    if (overlay == 2) platform->doShowInterstitialAd();
    frames(10);
    double drawn = 0, skipped = 0;
    unsigned submitted = 0;
    long n = 0;
    for (auto _ : state) {
        Run all = measure(false);
        Run still = measure(true);
        drawn += all.cpuPerSecond;
        skipped += still.cpuPerSecond;
        submitted += still.submitted;
        ++n;
    }
    Director::getInstance()->getRenderer()->setSkipUnchangedFrames(true);
    if (overlay == 1) platform->setBannerVisible(false);
    if (overlay == 2) GLView::handleTouch(EventTouch::EventCode::BEGAN, 0, Vec2(360, 640)); // a tap closes it
    if (overlay == 2) GLView::handleTouch(EventTouch::EventCode::ENDED, 0, Vec2(360, 640));
    frames(10);
    state.counters["cpuPerSecondDrawn"] = drawn / double(n);
    state.counters["cpuPerSecondSkipped"] = skipped / double(n);
    state.counters["ratio"] = skipped / drawn;
    state.counters["framesSubmitted"] = double(submitted) / double(n) / kFramesMeasured;
}
BENCHMARK(BM_StillSelection)->ArgName("overlay")->Arg(0)->Arg(1)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
