#pragma once
// Collects the engine's log lines while it lives (one capture at a time), so a
// test can check what a failure said. Lines still reach the log file.
#include "engine/base/Log.h"
#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

class LogCapture {
public:
    LogCapture()
    {
        current() = this;
        eng::setLogHook([](const char* line) {
            if (current()) current()->lines.emplace_back(line);
        });
    }
    ~LogCapture()
    {
        eng::setLogHook(nullptr);
        current() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // True when some line contains `text`.
    bool mentions(const std::string& text) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

    std::vector<std::string> lines;

private:
    static LogCapture*& current()
    {
        static LogCapture* capture = nullptr;
        return capture;
    }
};

} // namespace testsupport
