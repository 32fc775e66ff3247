/*
 * Builds one line of JSON per event and sends it to an open file, to a list in memory, or to both.
 * Everything goes through the single instance, whose mutex guards the file handle, the capture
 * switch, the captured lines and the time source. With neither output on, recording returns before
 * it formats anything.
 */
#include "engine/base/Trace.h"
#include <cstdio>

namespace eng {

Trace& Trace::instance()
{
    static Trace trace;
    return trace;
}

bool Trace::openFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // A second open closes the previous file first; if the new one can't be opened, file output
    // stays off.
    if (_file) fclose(_file);
    _file = fopen(path.c_str(), "w");
    return _file != nullptr;
}

void Trace::close()
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (_file) fclose(_file);
    _file = nullptr;
}

void Trace::setCapture(bool on)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _capture = on;
}

void Trace::clearCaptured()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _lines.clear();
}

std::vector<std::string> Trace::captured() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _lines;
}

std::vector<std::string> Trace::captured(std::string_view event) const
{
    // Escaped the same way as in record(), so an event name holding a quote still matches. The
    // closing quote makes it a whole-name match: "play" does not find "playAll".
    std::string needle = "\"event\":\"" + escape(event) + "\"";
    std::vector<std::string> out;
    std::lock_guard<std::mutex> lock(_mutex);
    for (const auto& l : _lines)
        if (l.find(needle) != std::string::npos) out.push_back(l);
    return out;
}

void Trace::setTimeSource(std::function<double()> source)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _time = std::move(source);
}

std::string Trace::escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Unsigned, because bytes of 0x80 and up would be negative in a signed char and take the
    // control-character branch below; as it is, UTF-8 passes through unchanged.
    for (unsigned char ch : text) {
        switch (ch) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (ch < 0x20) {
                char buf[8];
                snprintf(buf, sizeof buf, "\\u%04x", ch);
                out += buf;
            } else {
                out += char(ch);
            }
        }
    }
    return out;
}

void Trace::record(std::string_view event, std::initializer_list<TraceField> fields)
{
    if (!enabled()) return;
    std::lock_guard<std::mutex> lock(_mutex);
    char tbuf[32];
    // The time source runs with _mutex held, so it must not call back into Trace. Until one is
    // set, the stamp is 0.000.
    snprintf(tbuf, sizeof tbuf, "%.3f", _time ? _time() : 0.0);
    std::string line = std::string("{\"t\":") + tbuf + ",\"event\":\"" + escape(event) + "\"";
    for (const auto& f : fields) {
        line += ",\"" + escape(f.key) + "\":";
        if (auto s = std::get_if<std::string>(&f.value)) {
            line += "\"" + escape(*s) + "\"";
        } else if (auto d = std::get_if<double>(&f.value)) {
            char buf[40];
            // Six significant digits: 0.5 stays 0.5, while 1234567.0 becomes 1.23457e+06.
            snprintf(buf, sizeof buf, "%.6g", *d);
            line += buf;
        } else if (auto i = std::get_if<long long>(&f.value)) {
            line += std::to_string(*i);
        } else {
            line += std::get<bool>(f.value) ? "true" : "false";
        }
    }
    line += "}";
    if (_file) {
        fprintf(_file, "%s\n", line.c_str());
        // Flushed line by line, so a crash of the process loses none of the lines already
        // recorded.
        fflush(_file);
    }
    // Comes last because it moves the line away; the file output above still needs it.
    if (_capture) _lines.push_back(std::move(line));
}

} // namespace eng
