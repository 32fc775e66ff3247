// Entering an activity from the home menu, as a ratio to the activity's own
// steady frames, at 720 × 1280. Each measurement runs in a fresh process of
// this program (the game has loaded nothing of the activity yet, as after a
// launch): the game is launched, the home menu shown, the activity's button
// tapped, and every frame timed (glFinish included) from the tap until 40
// frames after the activity first drew; `first` is the longest of them over
// the median of 30 frames of the activity 2 s later. Then home again and the
// same activity once more: `again` (its pictures released at the home menu,
// or still cached). Frames run back to back on the real clock, the director
// not waiting for the loaders, as in a window. The figures are the medians
// of the runs: on a busy machine one frame now and then waits for a core.
// Run with a fixed LP_NUM_THREADS (llvmpipe's speed depends on it).
#include "app/GameApplication.h"
#include "bench/BenchView.h"
#include "engine/render/GL.h"
#include "scenes/front/HomeScene.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace eng;

namespace {

using Clock = std::chrono::steady_clock;

struct Activity {
    const char* name;
    const char* sceneClass;
    Vec2 button; // design coordinates of its button on the home menu
};
const Activity kActivities[] = {
    {"spa", "SPAScene", Vec2(360, 896)},
    {"makeup", "MakeUpScene", Vec2(180, 473.6f)},
    {"dressup", "DressUpScene", Vec2(540, 473.6f)},
};

double timedFrame()
{
    const auto t0 = Clock::now();
    Director::getInstance()->mainLoop(1 / 60.f);
    glFinish();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void frames(int n)
{
    for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(1 / 60.f);
}

void toHome()
{
    Director::getInstance()->replaceScene(HomeScene::create());
    frames(90);
}

// The longest frame of the entry over a median steady frame of the activity.
double enter(const Activity& a)
{
    auto* director = Director::getInstance();
    GLView::handleTouch(EventTouch::EventCode::BEGAN, 0, a.button);
    GLView::handleTouch(EventTouch::EventCode::ENDED, 0, a.button);
    double longest = 0;
    int after = -1;
    const auto giveUp = Clock::now() + std::chrono::seconds(10);
    while (after < 40 && Clock::now() < giveUp) {
        // Shown once its class runs and the frame on screen is its own.
        const bool shown = director->getRunningSceneClassName() == a.sceneClass && !director->isHoldingScene();
        const double ms = timedFrame();
        longest = std::max(longest, ms);
        if (std::getenv("SALON_BENCH_VERBOSE") && after < 5 && ms > 1)
            fprintf(stderr, "  %s frame %.2f ms%s\n", a.name, ms,
                    director->isHoldingScene() ? " (held)" : director->getRunningSceneClassName() == a.sceneClass ? "" : " (before)");
        if (shown || after >= 0) ++after;
    }
    if (after < 40) return 0;
    frames(120);
    std::vector<double> steady;
    for (int i = 0; i < 30; ++i) steady.push_back(timedFrame());
    std::nth_element(steady.begin(), steady.begin() + 15, steady.end());
    if (std::getenv("SALON_BENCH_VERBOSE")) fprintf(stderr, "%s: longest %.2f ms, steady %.2f ms\n", a.name, longest, steady[15]);
    return longest / steady[15];
}

constexpr const char* kOneFlag = "--one-entry";

// In this process: launch, home, enter twice; prints "first again".
int oneEntry(int which)
{
    benchView();
    auto* director = Director::getInstance();
    auto* app = new GameApplication();
    app->applicationDidFinishLaunching();
    const auto giveUp = Clock::now() + std::chrono::seconds(20);
    while (director->getRunningSceneClassName() != "ChooseScene" && Clock::now() < giveUp) frames(1);
    frames(60);
    toHome();
    const double first = enter(kActivities[which]);
    toHome();
    const double again = enter(kActivities[which]);
    printf("%.6f %.6f\n", first, again);
    return first > 0 && again > 0 ? 0 : 1;
}

void BM_EnterActivity(benchmark::State& state)
{
    const int which = int(state.range(0));
    std::error_code ec;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    std::vector<double> first, again;
    for (auto _ : state) {
        const std::string cmd = "'" + self + "' " + kOneFlag + " " + std::to_string(which);
        FILE* child = popen(cmd.c_str(), "r");
        double f = 0, g = 0;
        if (!child || fscanf(child, "%lf %lf", &f, &g) != 2) f = g = 0;
        if (child) pclose(child);
        if (f <= 0 || g <= 0) {
            state.SkipWithError("a child run failed");
            return;
        }
        first.push_back(f);
        again.push_back(g);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    state.SetLabel(kActivities[which].name);
    state.counters["first"] = median(first);
    state.counters["again"] = median(again);
    state.counters["first_max"] = *std::max_element(first.begin(), first.end());
}
BENCHMARK(BM_EnterActivity)->ArgName("activity")->DenseRange(0, 2)->Iterations(5)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], kOneFlag) == 0) return oneEntry(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
