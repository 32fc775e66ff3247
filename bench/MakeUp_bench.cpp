// The makeup's costly frames against a plain frame of the home menu, in one
// run at 720 × 1280: a frame while a lipstick is being rubbed onto the lips
// (the drag moves and the canvas rubs every frame), and the first frame after
// a page change (the lists are rebuilt). Reported as ratios, which hold from
// machine to machine where absolute times do not. BM_MakeUpRubAgainstHome
// rubs a lipstick in with several touch moves a frame, as a quick finger
// gives, and reports a rubbing frame against a home-menu frame.
// Run with a fixed LP_NUM_THREADS (llvmpipe's speed depends on it).
#include "app/GameApplication.h"
#include "bench/BenchView.h"
#include "engine/render/internal/GL.h"
#include "gui/CanvasNode.h"
#include "gui/MySprite.h"
#include "gui/vaqUITableView.h"
#include "scenes/front/HomeScene.h"
#include "scenes/makeup/MakeUpLayer.h"
#include "scenes/makeup/MakeUpListItem.h"
#include "scenes/makeup/MakeUpScene.h"
#include <benchmark/benchmark.h>
#include <chrono>

using namespace eng;

namespace {

using Clock = std::chrono::steady_clock;

void frame() { Director::getInstance()->mainLoop(1 / 60.f); }

double timedFrame()
{
    const auto t0 = Clock::now();
    frame();
    glFinish();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void frames(int n)
{
    for (int i = 0; i < n; ++i) frame();
}

// Launches the game and waits for the selection screen (the atlases loaded).
GameApplication& game()
{
    static GameApplication* app = nullptr;
    if (!app) {
        benchView();
        app = new GameApplication();
        app->applicationDidFinishLaunching();
        for (int i = 0; i < 600 && Director::getInstance()->getRunningSceneClassName() != "ChooseScene"; ++i) frame();
    }
    return *app;
}

void BM_MakeUpFramesAgainstHome(benchmark::State& state)
{
    game();
    auto* director = Director::getInstance();
    double home = 0, rub = 0, page = 0;
    long n = 0;
    for (auto _ : state) {
        director->replaceScene(HomeScene::create());
        frames(3);
        for (int k = 0; k < 10; ++k) home += timedFrame();

        director->replaceScene(MakeUpScene::create());
        frames(3);
        auto* scene = dynamic_cast<MakeUpScene*>(director->getRunningScene());
        MakeUpLayer* layer = scene->getMakeUpLayer();
        for (int k = 0; k < 5; ++k) {
            layer->onNextPage(layer->getNextButton());
            frames(40); // the lists slide in
        }
        // Page 6: a lipstick under the finger, rubbed over the lips.
        MakeUpListItem* lipstick = dynamic_cast<MakeUpListItem*>(
            layer->getBottomRow()->getTableView()->cellAtIndex(2)->getChildByName("content"));
        const Vec2 icon = lipstick->getIcon()->convertToWorldSpace(lipstick->getIcon()->getAnchorPointInPoints());
        auto* lips = dynamic_cast<CanvasNode*>(scene->getPhotoNode()->getChildByName("lipstick"));
        const Vec2 over = lips->convertToWorldSpace(Vec2(lips->getContentSize().width / 2, lips->getContentSize().height / 2)) -
                          Vec2(0, MakeUpLayer::kDragLift + MakeUpLayer::kBrushLift);
        GLView::handleTouch(EventTouch::EventCode::BEGAN, 0, icon);
        frame();
        for (int k = 0; k < 10; ++k) {
            GLView::handleTouch(EventTouch::EventCode::MOVED, 0, over + Vec2(float(k % 5) * 8 - 16, float(k % 3) * 4));
            rub += timedFrame();
        }
        GLView::handleTouch(EventTouch::EventCode::ENDED, 0, over);
        frames(2);
        // Page changes back and forth: the first frame after each.
        for (int k = 0; k < 10; ++k) {
            layer->onNextPage(k % 2 ? layer->getNextButton() : layer->getPreviousButton());
            page += timedFrame();
            frames(40);
        }
        n += 10;
    }
    state.counters["homeMs"] = home / double(n);
    state.counters["rubMs"] = rub / double(n);
    state.counters["pageMs"] = page / double(n);
    state.counters["rubOverHome"] = rub / home;
    state.counters["pageOverHome"] = page / home;
    director->replaceScene(HomeScene::create());
    frames(2);
}
BENCHMARK(BM_MakeUpFramesAgainstHome)->Unit(benchmark::kMillisecond)->Iterations(3);

// Frames while a lipstick is rubbed onto the lips, `movesAFrame` touch moves
// (each a rub) before every frame, against frames of the home menu.
void BM_MakeUpRubAgainstHome(benchmark::State& state)
{
    game();
    auto* director = Director::getInstance();
    const int moves = int(state.range(0));
    constexpr int kFrames = 20;
    double home = 0, rub = 0;
    long n = 0;
    for (auto _ : state) {
        director->replaceScene(HomeScene::create());
        frames(3);
        for (int k = 0; k < kFrames; ++k) home += timedFrame();

        director->replaceScene(MakeUpScene::create());
        frames(3);
        auto* scene = dynamic_cast<MakeUpScene*>(director->getRunningScene());
        MakeUpLayer* layer = scene->getMakeUpLayer();
        for (int k = 0; k < 5; ++k) {
            layer->onNextPage(layer->getNextButton());
            frames(40);
        }
        MakeUpListItem* lipstick = dynamic_cast<MakeUpListItem*>(
            layer->getBottomRow()->getTableView()->cellAtIndex(2)->getChildByName("content"));
        const Vec2 icon = lipstick->getIcon()->convertToWorldSpace(lipstick->getIcon()->getAnchorPointInPoints());
        auto* lips = dynamic_cast<CanvasNode*>(scene->getPhotoNode()->getChildByName("lipstick"));
        const Size cs = lips->getContentSize();
        const Vec2 lift(0, MakeUpLayer::kDragLift + MakeUpLayer::kBrushLift);
        GLView::handleTouch(EventTouch::EventCode::BEGAN, 0, icon);
        frame();
        int step = 0;
        for (int k = 0; k < kFrames; ++k) {
            // Back and forth along the lips, a few points a move.
            for (int m = 0; m < moves; ++m, ++step) {
                const float t = float(step % 40) / 40.0f, x = (step / 40) % 2 ? 1 - t : t;
                const Vec2 p(cs.width * (0.1f + 0.8f * x), cs.height * (0.3f + 0.4f * float(step % 3) / 2));
                GLView::handleTouch(EventTouch::EventCode::MOVED, 0, lips->convertToWorldSpace(p) - lift);
            }
            rub += timedFrame();
        }
        GLView::handleTouch(EventTouch::EventCode::ENDED, 0, lips->convertToWorldSpace(Vec2(cs.width / 2, cs.height / 2)) - lift);
        frames(2);
        if (!lips->getIsRender()) state.SkipWithError("the brush never reached the lips");
        n += kFrames;
    }
    state.counters["homeMs"] = home / double(n);
    state.counters["rubMs"] = rub / double(n);
    state.counters["rubOverHome"] = rub / home;
    director->replaceScene(HomeScene::create());
    frames(2);
}
BENCHMARK(BM_MakeUpRubAgainstHome)->ArgName("movesAFrame")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
