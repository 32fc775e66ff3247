// Stopping the real executable: SIGTERM, SIGINT and SIGHUP end a headless run
// at the next frame through the normal exit (exit status 0); --seconds bounds
// a long wait too.
#include "support/SalonProcess.h"
#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

using testsupport::SalonProcess;

// Starts build/salon headless on `script`; the caller waits for it.
pid_t startSalon(const SalonProcess& salon, const std::string& script)
{
    const std::string exe = std::string(SALON_BINARY_DIR) + "/salon";
    std::vector<std::string> args = {exe, "--headless", "--data-dir", salon.dataDir(), "--script", script,
                                     "--trace", salon.path("t.jsonl")};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ);
    return pid;
}

// The exit status within `seconds` of real time, or -1 (the process is then killed).
int waitFor(pid_t pid, double seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

bool traceHas(const SalonProcess& salon, const std::string& what)
{
    std::ifstream in(salon.path("t.jsonl"));
    std::string line;
    while (std::getline(in, line))
        if (line.find(what) != std::string::npos) return true;
    return false;
}

class SignalsTest : public ::testing::TestWithParam<int> {};

TEST_P(SignalsTest, ASignalEndsAHeadlessRunThroughTheNormalExit)
{
    SalonProcess salon;
    const pid_t pid = startSalon(salon, salon.script("long.txt", "until ChooseScene\nwait 3600\n"));
    ASSERT_GT(pid, 0);
    // Once the selection is up the run is in its long wait.
    for (int i = 0; i < 500 && !traceHas(salon, "ChooseScene"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(traceHas(salon, "ChooseScene"));
    kill(pid, GetParam());
    // Generous, for a loaded machine: the run ends within a frame or two.
    // Status 0, not 128 + the signal: the run left through its normal exit.
    EXPECT_EQ(waitFor(pid, 20), 0);
}

// SIGHUP: the terminal was closed or the session ended.
INSTANTIATE_TEST_SUITE_P(Stop, SignalsTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(i.param == SIGTERM ? "Term" : i.param == SIGINT ? "Int" : "Hup");
                         });

TEST(ScriptLimitsTest, SecondsBoundsALongWait)
{
    SalonProcess salon;
    auto r = salon.run("--seconds 2 --script " + salon.script("w.txt", "wait 100\n") + " --trace " + salon.path("t.jsonl"));
    ASSERT_EQ(r.code, 0) << r.output;
    double last = 0;
    for (const auto& line : salon.traceLines(salon.path("t.jsonl"))) {
        auto at = line.find("\"t\":");
        if (at != std::string::npos) last = std::max(last, std::stod(line.substr(at + 4)));
    }
    EXPECT_LE(last, 2.1) << "no frame after the two seconds";
    auto bad = salon.run("--script " + salon.script("b.txt", "wait 1e39\n"));
    EXPECT_NE(bad.code, 0);
    EXPECT_NE(bad.output.find("line 1"), std::string::npos) << bad.output;
}

} // namespace
