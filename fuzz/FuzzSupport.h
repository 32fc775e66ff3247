#pragma once
// What every fuzz target shares: a scratch folder of its own (on a memory file
// system when there is one, as targets that read files write one per input),
// quiet logs, and a way to stop the run with a clear message when an input
// breaks a rule the target checks (a crash the fuzzer then records).
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzsupport {

// The process's scratch folder, ending with '/'; created on first use, removed at exit.
const std::string& scratchDir();
// Writes `size` bytes to `path` (replacing it); aborts when it cannot.
void writeFile(const std::string& path, const uint8_t* data, size_t size);
// Turns engine log lines off (stderr stays readable for sanitizer reports).
void quietLogs();
// Prints "fuzz: <what>" and aborts, so the input is kept as a crash.
[[noreturn]] void fail(const char* what);

} // namespace fuzzsupport
