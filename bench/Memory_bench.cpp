// Peak memory of 20 s of play (loading → selection → home) against a bare
// process that only makes the EGL context and draws one frame. Both run as
// child processes in one go; their peak resident sizes come from wait4. The
// game says at exit how many bytes of pixels its live textures hold: the
// ratio (game − bare) / pixels is what the run costs beyond the driver's copy
// of its pictures (1.0 would be nothing at all).
// The launch asks the promotion server for its list, so every run has the
// HTTP library loaded: `ratio_beside_http` measures the game against a bare
// process that also sends one request (refused, on loopback), which is what
// the game costs beyond the driver and the HTTP library.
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

// The "textures: N bytes ... alive at exit" line of a run's log.
double liveTextureBytes(const std::string& logPath)
{
    std::ifstream in(logPath);
    std::string line;
    double bytes = 0;
    while (std::getline(in, line)) {
        auto at = line.find("textures: ");
        if (at != std::string::npos) bytes = std::atof(line.c_str() + at + 10);
    }
    return bytes;
}

std::string selfPath()
{
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

void BM_PeakMemoryOverBareGL(benchmark::State& state)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("salon-memory-" + std::to_string(getpid()));
    fs::create_directories(dir / "data");
    {
        // Design area 720 × 1280: start is at (360, 230).
        std::ofstream(dir / "play.txt") << "until ChooseScene\nwait 3\ntap 360 230\nuntil HomeScene\n";
    }
    const std::string game = std::string(SALON_BINARY_DIR) + "/salon";
    double bareMb = 0, bareHttpMb = 0, gameMb = 0, pixelsMb = 0;
    for (auto _ : state) {
        Child bare = runChild({selfPath(), kBareFlag}, (dir / "bare.log").string());
        Child bareHttp = runChild({selfPath(), kBareHttpFlag}, (dir / "bare-http.log").string());
        Child run = runChild({game, "--headless", "--seconds", "20", "--script", (dir / "play.txt").string(),
                              "--data-dir", (dir / "data").string()},
                             (dir / "game.log").string());
        if (bare.status != 0 || bareHttp.status != 0 || run.status != 0) {
            state.SkipWithError("a child process failed (see the logs in the temporary directory)");
            return;
        }
        bareMb = double(bare.peakKb) / 1024.0;
        bareHttpMb = double(bareHttp.peakKb) / 1024.0;
        gameMb = double(run.peakKb) / 1024.0;
        pixelsMb = liveTextureBytes((dir / "game.log").string()) / (1024.0 * 1024.0);
    }
    state.counters["bare_MB"] = bareMb;
    state.counters["game_MB"] = gameMb;
    state.counters["pixels_MB"] = pixelsMb;
    state.counters["bare_http_MB"] = bareHttpMb;
    state.counters["ratio"] = pixelsMb > 0 ? (gameMb - bareMb) / pixelsMb : 0;
    state.counters["ratio_beside_http"] = pixelsMb > 0 ? (gameMb - bareHttpMb) / pixelsMb : 0;
    fs::remove_all(dir);
}
BENCHMARK(BM_PeakMemoryOverBareGL)->Unit(benchmark::kSecond)->Iterations(1);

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
