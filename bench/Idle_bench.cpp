// What a still screen costs: CPU seconds (the whole process, Mesa's software
// renderer threads included) per second of game time on the princess
// selection once its turntable has stopped, with unchanged frames skipped and
// with every frame drawn, in the same run; reported as the ratio skipped /
// drawn. Once plain, once under the desktop toolkit's banner placeholder and
// once under its interstitial placeholder.
//
// BM_StillWindowOverBareSDLLoop measures what a player's machine pays: the
// game in a real window, with its real frame pacing (a wake-up every 1/60 s)
// and its music, on the still selection, against a bare SDL loop that opens
// the same window and GL context, plays the same music and does nothing but
// wake up 60 times a second. Both run as child processes under the display
// (an Xvfb of their own when DISPLAY is not set); their CPU time (every thread's
// time on a core, from /proc) is read over the same wall-clock window
// once the selection stands still (threads that end meanwhile are not
// counted; a still screen starts none). ratio = game / bare. With
// SALON_GAME_BEFORE=<an older build/salon> that executable is measured too,
// in turn with this build's (before_*).
// Run with a fixed LP_NUM_THREADS (llvmpipe's speed depends on it) and the
// audio driver a player would have (SDL_AUDIODRIVER=dummy mixes in real time too).
#include "app/GameApplication.h"
#include "bench/BenchView.h"
#include "engine/render/GL.h"
#include "platform/CPlatformDelegate.h"
#include "toolkit/desktop/DesktopToolkit.h"
#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

constexpr const char* kBareLoopFlag = "--bare-sdl-loop";

// The least a still window with music costs: SDL's window and GLES context
// as the game makes them, the music playing, one frame drawn, then only
// events polled and a sleep to the next 1/60 s, until SIGTERM.
volatile std::sig_atomic_t g_stop = 0;
int bareSdlLoop(const char* music)
{
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    setenv("SDL_VIDEO_X11_FORCE_EGL", "1", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 432, 768, SDL_WINDOW_OPENGL);
    if (!window) return 1;
    SDL_GLContext gl = SDL_GL_CreateContext(window);
    if (!gl) return 1;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) return 1;
    Mix_Music* m = Mix_LoadMUS(music);
    if (!m || Mix_PlayMusic(m, -1) != 0) return 1;
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    auto next = std::chrono::steady_clock::now();
    while (!g_stop) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {}
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    }
    Mix_HaltMusic();
    Mix_FreeMusic(m);
    Mix_CloseAudio();
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// CPU seconds of a running child so far, every thread it has now, to the
// nanosecond (/proc's tick counts are 10 ms: too coarse for a still window).
double childCpuSeconds(pid_t pid)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    double total = 0;
    bool any = false;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        unsigned long long ns = 0;
        if (in >> ns) {
            total += double(ns) * 1e-9;
            any = true;
        }
    }
    return any ? total : -1;
}

pid_t spawn(const std::vector<std::string>& argv, const std::string& logPath)
{
    pid_t pid = fork();
    if (pid == 0) {
        FILE* log = std::fopen(logPath.c_str(), "w");
        if (log) {
            dup2(fileno(log), 1);
            dup2(fileno(log), 2);
        }
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    return pid;
}

// CPU seconds per wall second of `argv` between `from` and `to` seconds after its start.
double cpuPerSecond(const std::vector<std::string>& argv, const std::string& logPath, double from, double to)
{
    pid_t pid = spawn(argv, logPath);
    if (pid <= 0) return -1;
    const auto start = std::chrono::steady_clock::now();
    auto at = [&](double s) { return start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s)); };
    std::this_thread::sleep_until(at(from));
    const double c0 = childCpuSeconds(pid);
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_until(at(to));
    const double c1 = childCpuSeconds(pid);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    if (c0 < 0 || c1 < 0) return -1;
    return (c1 - c0) / wall;
}

// A display for the windows: the one given, or an Xvfb of this run's own.
struct Display {
    pid_t xvfb = 0;
    Display()
    {
        const char* d = std::getenv("DISPLAY");
        if (d && *d) return;
        const std::string name = ":" + std::to_string(90 + getpid() % 100);
        xvfb = spawn({"/usr/bin/Xvfb", name, "-screen", "0", "1280x1400x24", "-nolisten", "tcp"}, "/dev/null");
        setenv("DISPLAY", name.c_str(), 1);
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    ~Display()
    {
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
            unsetenv("DISPLAY");
        }
    }
};

std::string selfPath()
{
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

void BM_StillWindowOverBareSDLLoop(benchmark::State& state)
{
    namespace fs = std::filesystem;
    Display display;
    fs::path dir = fs::temp_directory_path() / ("salon-idle-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::vector<std::pair<std::string, std::string>> games{{std::string(SALON_BINARY_DIR) + "/salon", ""}};
    if (const char* before = std::getenv("SALON_GAME_BEFORE"); before && *before) games.emplace_back(before, "before_");
    const std::string music = std::string(SALON_ASSET_DIR) + "/music/bgm.mp3";
    // The selection stands still about 8 s after the start (loading, the walk in, the turntable).
    constexpr double kFrom = 12, kTo = 20;
    std::map<std::string, double> sum;
    for (auto _ : state) {
        const double bare = cpuPerSecond({selfPath(), kBareLoopFlag, music}, (dir / "bare.log").string(), kFrom, kTo);
        if (bare <= 0) {
            state.SkipWithError("the bare SDL loop failed (no display or no audio device?)");
            break;
        }
        sum["bare_cpu_per_s"] += bare;
        for (const auto& [game, prefix] : games) {
            fs::create_directories(dir / (prefix + "data"));
            const double g = cpuPerSecond({game, "--size", "432x768", "--data-dir", (dir / (prefix + "data")).string()},
                                          (dir / (prefix + "game.log")).string(), kFrom, kTo);
            if (g <= 0) {
                state.SkipWithError((game + " failed in a window").c_str());
                break;
            }
            sum[prefix + "game_cpu_per_s"] += g;
            sum[prefix + "ratio"] += g / bare;
        }
    }
    for (auto& [k, v] : sum) state.counters[k] = v / double(state.iterations());
    fs::remove_all(dir);
}
BENCHMARK(BM_StillWindowOverBareSDLLoop)->Iterations(2)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], kBareLoopFlag) == 0) return bareSdlLoop(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
