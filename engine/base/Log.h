#pragma once
// The engine's log: one line per call on stderr (and the log file, if set).
namespace eng {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Also append every log line to this file (the data directory's log); empty path stops.
void setLogFile(const char* path);
// Quiet mode keeps stderr clean in tests; lines still reach the log file and the hook.
void setLogQuiet(bool quiet);
// Tests observe log lines through this hook (null removes it).
void setLogHook(void (*hook)(const char* line));

} // namespace eng
