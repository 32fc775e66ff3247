#pragma once
// Runs the real game executable headless in a fresh data directory and hands
// back its exit code, output, trace lines and files — for end-to-end tests.
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct SalonRun {
    int code = -1;
    std::string output;
};

class SalonProcess {
public:
    // A fresh working folder named after the running test (and `part`, for
    // several runs side by side in one test).
    explicit SalonProcess(const std::string& part = "");
    ~SalonProcess();
    // Runs `build/salon --headless --data-dir <dir>/data <args>`; photos land in <dir>/data/Pictures.
    SalonRun run(const std::string& args) const;
    // Runs `build/salon --data-dir <dir>/data <args>` without --headless, under
    // `environment` (env(1) words, every "-u NAME" before any "NAME=value"): the run decides for itself.
    SalonRun runWith(const std::string& environment, const std::string& args) const;
    // Writes a script file into the working folder and returns its path.
    std::string script(const std::string& name, const std::string& text) const;
    std::string path(const std::string& name) const { return (_dir / name).string(); }
    std::string dataDir() const { return path("data"); }
    // Lines of a --trace file whose "event" is `event` (all lines when empty).
    std::vector<std::string> traceLines(const std::string& traceFile, const std::string& event = "") const;

private:
    std::filesystem::path _dir;
};

} // namespace testsupport
