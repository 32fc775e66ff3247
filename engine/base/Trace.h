#pragma once
// The run's trace: one JSON object a line for every scene replacement, audio
// request, toolkit call and HTTP request, each stamped with the game time.
// Written to the --trace file and/or kept in memory for tests to read.
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

using TraceValue = std::variant<std::string, double, long long, bool>;
struct TraceField {
    std::string_view key;
    TraceValue value;
    TraceField(std::string_view k, std::string_view v) : key(k), value(std::string(v)) {}
    TraceField(std::string_view k, const char* v) : key(k), value(std::string(v ? v : "")) {}
    TraceField(std::string_view k, const std::string& v) : key(k), value(v) {}
    TraceField(std::string_view k, double v) : key(k), value(v) {}
    TraceField(std::string_view k, float v) : key(k), value(double(v)) {}
    TraceField(std::string_view k, int v) : key(k), value((long long)v) {}
    TraceField(std::string_view k, long long v) : key(k), value(v) {}
    TraceField(std::string_view k, unsigned v) : key(k), value((long long)v) {}
    TraceField(std::string_view k, bool v) : key(k), value(v) {}
};

class Trace {
public:
    static Trace& instance();
    // Start writing to a file (truncates it). Returns false if it cannot be opened.
    bool openFile(const std::string& path);
    void close();
    // Keep every line in memory as well (tests).
    void setCapture(bool on);
    void clearCaptured();
    std::vector<std::string> captured() const;
    // Lines captured whose "event" equals `event`.
    std::vector<std::string> captured(std::string_view event) const;
    // Where the game time comes from (the director installs its clock).
    void setTimeSource(std::function<double()> source);
    bool enabled() const { return _file != nullptr || _capture; }

    // {"t":<game seconds>,"event":"<event>", fields...}. Thread-safe.
    void record(std::string_view event, std::initializer_list<TraceField> fields = {});

    static std::string escape(std::string_view text);

private:
    mutable std::mutex _mutex;
    FILE* _file = nullptr;
    bool _capture = false;
    std::vector<std::string> _lines;
    std::function<double()> _time;
};

} // namespace eng
