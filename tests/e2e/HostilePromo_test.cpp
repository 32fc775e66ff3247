// The real executable against a hostile promotion server: --seconds and the
// signals hold whatever the server does (a frame waits at most a second for
// the network), the exit cuts a transfer at once and leaves no ".part", and
// with the icons on disk every headless launch opens the pop-up by itself.
#include "PromoServer.h"
#include "support/SalonProcess.h"
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using promo::PromoServer;
using testsupport::SalonProcess;
using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

bool noPartLeft(const SalonProcess& salon)
{
    std::error_code ec;
    for (fs::recursive_directory_iterator it(salon.dataDir(), ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".part") return false;
    return true;
}

size_t showReports(const SalonProcess& salon, const std::string& trace)
{
    size_t n = 0;
    for (const std::string& line : salon.traceLines(trace, "http")) n += line.find("/api/MyAdShowEvent?") != std::string::npos;
    return n;
}

// A run of a few game seconds ends in about as much wall time whatever the
// server does: a frame no longer waits for a transfer beyond its first second.
TEST(HostilePromoRunTest, SecondsHoldWhateverTheServerDoes)
{
    struct Case {
        const char* what;
        PromoServer::Fault fault;
    } cases[] = {
        {"trickling lists", PromoServer::Fault::TrickleList},
        {"trickling icons", PromoServer::Fault::TrickleIcon},
        {"silent", PromoServer::Fault::Silent},
    };
    std::vector<std::future<void>> runs;
    for (const Case& c : cases)
        runs.push_back(std::async(std::launch::async, [c] {
            PromoServer server;
            ASSERT_GT(server.start(), 0);
            server.setFault(c.fault);
            SalonProcess salon(c.what);
            const auto start = Clock::now();
            const auto r = salon.run("--seconds 2 --promo-url " + server.baseUrl());
            const double wall = since(start);
            EXPECT_EQ(r.code, 0) << c.what << "\n" << r.output;
            // The old game waited up to 60 s a frame (a trickle took minutes); a healthy run takes about 2 s here.
            EXPECT_LT(wall, 15.0) << c.what;
            EXPECT_TRUE(noPartLeft(salon)) << c.what;
        }));
    for (auto& r : runs) r.get();
}

// Seconds from SIGTERM to the exit of a run whose icons come from `server`,
// sent once `icons` icon requests have come and the run has gone on a little;
// the exit status in `status`, and -1 when the run did not end within 20 s.
double secondsToExitOnSignal(const SalonProcess& salon, const PromoServer& server, int icons, int& status)
{
    const std::string exe = std::string(SALON_BINARY_DIR) + "/salon";
    const std::string script = salon.script("long.txt", "until ChooseScene\nwait 3600\n");
    std::vector<std::string> args = {exe, "--headless", "--data-dir", salon.dataDir(), "--script", script, "--promo-url",
                                     server.baseUrl()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    const auto started = Clock::now();
    while (server.iconRequests() < icons && since(started) < 20) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // well into the trickle
    kill(pid, SIGTERM);
    const auto signalled = Clock::now();
    status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (since(signalled) > 20) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return since(signalled);
}

// SIGTERM while an icon trickles in: the run leaves through its normal exit,
// taking at most two seconds longer than a run with nothing in flight, and the
// cut transfer leaves nothing behind. The exit waits for a transfer only in
// the second after it began (0.7 s here); the rest of the margin is the
// sanitizers' exit on a busy machine. An exit that waited for this server
// would take the whole 20 s (two bytes a second).
TEST(HostilePromoRunTest, ASignalCutsATricklingDownloadAtOnce)
{
    PromoServer healthy, trickling;
    ASSERT_GT(healthy.start(), 0);
    ASSERT_GT(trickling.start(), 0);
    trickling.setFault(PromoServer::Fault::TrickleIcon);
    SalonProcess calm("calm"), cut("cut");
    int status = 0;
    const double baseline = secondsToExitOnSignal(calm, healthy, 3, status);
    ASSERT_GE(baseline, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const double took = secondsToExitOnSignal(cut, trickling, 1, status);
    ASSERT_GT(trickling.iconRequests(), 0) << "an icon was on its way";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the normal exit";
    EXPECT_GE(took, 0) << "ended within 20 s";
    EXPECT_LE(took, baseline + 2.0) << "the exit does not wait for the server (" << baseline << " s with nothing in flight)";
    EXPECT_TRUE(noPartLeft(cut));
}

// With the icons on disk the launch's list is ready at once, maybe before
// the selection with its promotion button is on stage: every launch opens the
// pop-up by itself all the same (one show report each).
TEST(HostilePromoRunTest, EveryLaunchWithIconsOnDiskOpensThePopUpByItself)
{
    PromoServer server;
    ASSERT_GT(server.start(), 0);
    std::vector<std::future<void>> runs;
    for (int k = 0; k < 3; ++k)
        runs.push_back(std::async(std::launch::async, [&server, k] {
            SalonProcess salon("run" + std::to_string(k));
            fs::create_directories(salon.dataDir() + "/promo-icons");
            for (int i : {1, 2, 3})
                std::ofstream(salon.dataDir() + "/promo-icons/" + std::to_string(i) + ".png", std::ios::binary)
                    << PromoServer::iconPng(i);
            const auto r = salon.run("--seconds 3 --trace " + salon.path("t.jsonl") + " --promo-url " + server.baseUrl());
            EXPECT_EQ(r.code, 0) << r.output;
            EXPECT_EQ(showReports(salon, salon.path("t.jsonl")), 1u) << "launch " << k;
        }));
    for (auto& r : runs) r.get();
    EXPECT_EQ(server.iconRequests(), 0) << "the icons on disk are not fetched again";
}

} // namespace
