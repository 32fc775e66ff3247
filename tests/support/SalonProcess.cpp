/*
 * Runs the game binary through a shell and collects its output and exit code. Each object owns one
 * temporary directory, emptied by the constructor and deleted by the destructor, so files of a run
 * must be read while the object lives. script() prepares input there, run() and runWith() start
 * the game on its data subdirectory, and traceLines() filters a trace file afterwards.
 */
#include "support/SalonProcess.h"
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

SalonProcess::SalonProcess(const std::string& part)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "salon";
    if (!part.empty()) name += "." + part;
    for (auto& ch : name)
        if (ch == '/') ch = '_';
    _dir = fs::temp_directory_path() / ("salon-e2e-" + std::to_string(getpid())) / name;
    fs::remove_all(_dir);
    fs::create_directories(_dir);
}

SalonProcess::~SalonProcess()
{
    std::error_code ec;
    fs::remove_all(_dir, ec);
}

SalonRun SalonProcess::run(const std::string& args) const
{
    // The album is the run's own (<data>/Pictures), not the one the test binary was given.
    return runWith("-u SALON_PICTURES_DIR", "--headless " + args);
}

SalonRun SalonProcess::runWith(const std::string& environment, const std::string& args) const
{
    // `environment` and `args` are split into words by the shell, so a value with spaces needs its
    // own quotes. Standard error joins the output, which lets the scan below see reports written
    // there.
    std::string cmd = "env " + environment + " " + std::string(SALON_BINARY_DIR) + "/salon --data-dir '" + dataDir() + "' " + args + " 2>&1";
    SalonRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int status = pclose(p);
    // -1 means that the shell did not exit normally; a failed popen returns the same initial
    // value.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // A sanitizer's report in the run fails the test, even one that expects the run to fail.
    for (size_t at = r.output.find("SUMMARY: "); at != std::string::npos; at = r.output.find("SUMMARY: ", at + 1)) {
        // On a last line without a newline, find() gives npos and the length simply reaches to the
        // end of the output.
        const std::string line = r.output.substr(at, r.output.find('\n', at) - at);
        EXPECT_EQ(line.find("Sanitizer"), std::string::npos) << r.output;
    }
    return r;
}

std::string SalonProcess::script(const std::string& name, const std::string& text) const
{
    std::ofstream(path(name)) << text;
    return path(name);
}

std::vector<std::string> SalonProcess::traceLines(const std::string& traceFile, const std::string& event) const
{
    std::vector<std::string> out;
    std::ifstream f(traceFile);
    std::string line, needle = "\"event\":\"" + event + "\"";
    while (std::getline(f, line))
        if (event.empty() || line.find(needle) != std::string::npos) out.push_back(line);
    return out;
}

} // namespace testsupport
