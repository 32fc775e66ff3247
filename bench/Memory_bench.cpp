// What the game holds, as child processes run in one go (their peak resident
// sizes come from wait4; each game run says at exit how many bytes of pixels
// its live textures hold):
// - BM_WholeGameOverBareGL: one whole game as a player plays it, from the
//   selection through the spa, makeup and dress-up to the red carpet and back
//   (bench/whole-game.txt, 432 × 768), against a bare process that only makes
//   the EGL context and draws one frame. ratio = (game − bare) / pixels is
//   what the run costs beyond the driver's copy of its pictures (1.0 would be
//   nothing at all). The launch asks the promotion server for its list, so
//   `ratio_beside_http` measures against a bare process that also sends one
//   request (refused, on loopback). A game that lets pictures go holds fewer
//   at exit than at its peak: `ratio_to_peak_pixels` divides by the most
//   bytes of pixels alive at once instead.
// - BM_TourTexturesOverStraightHome: the texture bytes alive at the end of a
//   tour of the spa, the eight makeup pages and the dress-up and back home,
//   against a run that goes straight home.
// - BM_MonkeyPeakOverWholeGame: the peak resident size of a monkey session
//   (SALON_MONKEY_SECONDS of game time, 300 unless set) against the whole game's.
// With SALON_GAME_BEFORE=<an older build/salon>, every figure is measured for
// that executable too, in turn with this build's, and reported as before_*
// (SALON_GAME=<path> measures a copy of this build's instead of build/salon).
// Run with a fixed LP_NUM_THREADS (llvmpipe's buffers depend on it).
#include "engine/engine.h"
#include "engine/render/GL.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace eng;

namespace {

constexpr const char* kBareFlag = "--bare-gl-probe";
constexpr const char* kBareHttpFlag = "--bare-gl-http-probe";

unsigned compile(unsigned type, const char* src)
{
    unsigned s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
}

// One HTTP request as the game's launch sends, to a port nobody listens on:
// the library loaded and set up, one transfer made.
void sendOneRefusedRequest()
{
    bool answered = false;
    auto* request = new HttpRequest();
    request->setUrl("http://127.0.0.1:9/");
    request->setResponseCallback([&](HttpClient*, HttpResponse*) { answered = true; });
    HttpClient::getInstance()->send(request);
    request->release();
    while (!answered) {
        MainThreadQueue::instance().waitForIdle();
        MainThreadQueue::instance().drain();
    }
    HttpClient::destroyInstance();
}

// The bare process: EGL at the default frame size, one textured quad drawn
// (so the driver's shader compiler is loaded as in any real frame), nothing
// else but, when asked, the launch's one request.
int bareProbe(bool withHttp)
{
    setLogQuiet(true);
    RefPtr<GLViewHeadless> view(GLViewHeadless::create(432, 768));
    if (!view) return 1;
    unsigned program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, "attribute vec2 p; varying vec2 uv;"
                                                      "void main() { uv = p * 0.5 + 0.5; gl_Position = vec4(p, 0.0, 1.0); }"));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, "precision mediump float; varying vec2 uv; uniform sampler2D t;"
                                                        "void main() { gl_FragColor = texture2D(t, uv); }"));
    glBindAttribLocation(program, 0, "p");
    glLinkProgram(program);
    glUseProgram(program);
    const unsigned char pixel[4] = {255, 0, 0, 255};
    unsigned tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    const float quad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    view->swapBuffers();
    unsigned char back[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, back);
    if (withHttp) sendOneRefusedRequest(); // while the context is still there
    return back[0] == 255 ? 0 : 1;
}

struct Child {
    int status = -1;
    long peakKb = 0;
};

// Runs `argv` with stderr into `errPath`; its exit status and peak resident size.
Child runChild(const std::vector<std::string>& argv, const std::string& errPath)
{
    Child c;
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 2);
            dup2(fd, 1);
        }
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    if (pid < 0) return c;
    rusage usage{};
    if (wait4(pid, &c.status, 0, &usage) == pid) c.peakKb = usage.ru_maxrss;
    return c;
}

// The "textures: N bytes ... alive at exit, at most M at once" line of a
// run's log: N, or with `peak` M.
double liveTextureBytes(const std::string& logPath, bool peak = false)
{
    std::ifstream in(logPath);
    std::string line;
    double bytes = 0;
    while (std::getline(in, line)) {
        auto at = line.find("textures: ");
        if (at == std::string::npos) continue;
        bytes = std::atof(line.c_str() + at + 10);
        auto most = line.find("at most ", at);
        if (peak && most != std::string::npos) bytes = std::atof(line.c_str() + most + 8);
    }
    return bytes;
}

std::string selfPath()
{
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

namespace fs = std::filesystem;

// A temporary folder of the run, gone with it.
struct RunDir {
    fs::path dir;
    RunDir() : dir(fs::temp_directory_path() / ("salon-memory-" + std::to_string(getpid()))) { fs::create_directories(dir); }
    ~RunDir() { fs::remove_all(dir); }
};

// The executables measured: this build's, and the older one SALON_GAME_BEFORE names.
struct Game {
    std::string path, prefix;
};
std::vector<Game> games()
{
    const char* game = std::getenv("SALON_GAME"); // another copy of this build's (a long run while it is rebuilt)
    std::vector<Game> out{{game && *game ? std::string(game) : std::string(SALON_BINARY_DIR) + "/salon", ""}};
    if (const char* before = std::getenv("SALON_GAME_BEFORE"); before && *before) out.push_back({before, "before_"});
    return out;
}

struct GameRun {
    bool ok = false;
    double peakMb = 0, pixelsMb = 0, peakPixelsMb = 0;
};

// One headless run of `game` with `args`, in a fresh data folder.
GameRun runGame(const RunDir& run, const std::string& game, const std::string& name, std::vector<std::string> args)
{
    const fs::path data = run.dir / (name + "-data");
    fs::remove_all(data);
    fs::create_directories(data);
    std::vector<std::string> argv{game, "--headless", "--size", "432x768", "--data-dir", data.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string logPath = (run.dir / (name + ".log")).string();
    Child c = runChild(argv, logPath);
    GameRun r;
    r.ok = c.status == 0;
    r.peakMb = double(c.peakKb) / 1024.0;
    r.pixelsMb = liveTextureBytes(logPath) / (1024.0 * 1024.0);
    r.peakPixelsMb = liveTextureBytes(logPath, true) / (1024.0 * 1024.0);
    return r;
}

std::string script(const RunDir& run, const std::string& name, const std::string& text)
{
    const fs::path p = run.dir / name;
    std::ofstream(p) << text;
    return p.string();
}

const std::string kWholeGame = std::string(SALON_BENCH_DIR) + "/whole-game.txt";

void BM_WholeGameOverBareGL(benchmark::State& state)
{
    RunDir run;
    std::map<std::string, double> sum;
    for (auto _ : state) {
        Child bare = runChild({selfPath(), kBareFlag}, (run.dir / "bare.log").string());
        Child bareHttp = runChild({selfPath(), kBareHttpFlag}, (run.dir / "bare-http.log").string());
        if (bare.status != 0 || bareHttp.status != 0) {
            state.SkipWithError("the bare process failed (see the logs in the temporary directory)");
            return;
        }
        const double bareMb = double(bare.peakKb) / 1024.0, bareHttpMb = double(bareHttp.peakKb) / 1024.0;
        sum["bare_MB"] += bareMb;
        sum["bare_http_MB"] += bareHttpMb;
        for (const Game& g : games()) {
            GameRun r = runGame(run, g.path, g.prefix + "game", {"--script", kWholeGame});
            if (!r.ok) {
                state.SkipWithError((g.path + " failed the whole game").c_str());
                return;
            }
            sum[g.prefix + "game_MB"] += r.peakMb;
            sum[g.prefix + "pixels_MB"] += r.pixelsMb;
            sum[g.prefix + "ratio"] += r.pixelsMb > 0 ? (r.peakMb - bareMb) / r.pixelsMb : 0;
            sum[g.prefix + "ratio_beside_http"] += r.pixelsMb > 0 ? (r.peakMb - bareHttpMb) / r.pixelsMb : 0;
            sum[g.prefix + "peak_pixels_MB"] += r.peakPixelsMb;
            sum[g.prefix + "ratio_to_peak_pixels"] += r.peakPixelsMb > 0 ? (r.peakMb - bareHttpMb) / r.peakPixelsMb : 0;
        }
    }
    for (auto& [k, v] : sum) state.counters[k] = v / double(state.iterations());
}
BENCHMARK(BM_WholeGameOverBareGL)->Unit(benchmark::kSecond)->Iterations(1);

// Design coordinates of the 720 × 1280 design area (432 × 768 frames).
constexpr const char* kToHome = "until ChooseScene\nwait 3\ntap 360 230\nuntil HomeScene\nwait 2\n";
constexpr const char* kBack = "tap 72 1152\nuntil HomeScene\nwait 2\n";

std::string tourScript()
{
    std::string s = kToHome;
    s += "tap 360 896\nuntil SPAScene\nwait 2\n";
    s += kBack;
    s += "tap 180 473.6\nuntil MakeUpScene\nwait 2\n";
    for (int page = 2; page <= 8; ++page) s += "tap 648 335.4\nwait 1.5\n";
    s += kBack;
    s += "tap 540 473.6\nuntil DressUpScene\nwait 2\n";
    s += kBack;
    return s;
}

void BM_TourTexturesOverStraightHome(benchmark::State& state)
{
    RunDir run;
    const std::string home = script(run, "home.txt", kToHome), tour = script(run, "tour.txt", tourScript());
    std::map<std::string, double> sum;
    for (auto _ : state)
        for (const Game& g : games()) {
            GameRun straight = runGame(run, g.path, g.prefix + "home", {"--script", home});
            GameRun toured = runGame(run, g.path, g.prefix + "tour", {"--script", tour});
            if (!straight.ok || !toured.ok || straight.pixelsMb <= 0) {
                state.SkipWithError((g.path + " failed a run").c_str());
                return;
            }
            sum[g.prefix + "home_pixels_MB"] += straight.pixelsMb;
            sum[g.prefix + "tour_pixels_MB"] += toured.pixelsMb;
            sum[g.prefix + "ratio"] += toured.pixelsMb / straight.pixelsMb;
        }
    for (auto& [k, v] : sum) state.counters[k] = v / double(state.iterations());
}
BENCHMARK(BM_TourTexturesOverStraightHome)->Unit(benchmark::kSecond)->Iterations(1);

void BM_MonkeyPeakOverWholeGame(benchmark::State& state)
{
    RunDir run;
    const char* env = std::getenv("SALON_MONKEY_SECONDS");
    const std::string seconds = env && *env ? env : "300";
    std::map<std::string, double> sum;
    for (auto _ : state)
        for (const Game& g : games()) {
            GameRun whole = runGame(run, g.path, g.prefix + "game", {"--script", kWholeGame});
            GameRun monkey = runGame(run, g.path, g.prefix + "monkey", {"--monkey", "1", "--seconds", seconds});
            if (!whole.ok || !monkey.ok || whole.peakMb <= 0) {
                state.SkipWithError((g.path + " failed a run").c_str());
                return;
            }
            sum[g.prefix + "game_MB"] += whole.peakMb;
            sum[g.prefix + "monkey_MB"] += monkey.peakMb;
            sum[g.prefix + "monkey_pixels_MB"] += monkey.pixelsMb;
            sum[g.prefix + "ratio"] += monkey.peakMb / whole.peakMb;
        }
    state.counters["monkey_seconds"] = std::atof(seconds.c_str());
    for (auto& [k, v] : sum) state.counters[k] = v / double(state.iterations());
}
BENCHMARK(BM_MonkeyPeakOverWholeGame)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], kBareFlag) == 0) return bareProbe(false);
    if (argc > 1 && std::strcmp(argv[1], kBareHttpFlag) == 0) return bareProbe(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
