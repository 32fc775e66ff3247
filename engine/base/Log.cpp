/*
 * Formats each message once into a local buffer, then writes that line to stderr, the log file and
 * the hook, in that order. One mutex guards the settings and the output, so lines from different
 * threads do not mix.
 */
#include "engine/base/Log.h"
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <cstdio>
#include <mutex>

namespace eng {
namespace {
std::mutex g_logMutex;
FILE* g_logFile = nullptr;
bool g_quiet = false;
void (*g_hook)(const char*) = nullptr;
}

void log(const char* format, ...)
{
    char buf[4096];
    va_list ap;
    va_start(ap, format);
    // Output is cut at 4095 characters plus the terminator.
    vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (!g_quiet) fprintf(stderr, "%s\n", buf);
    if (g_logFile) {
        fprintf(g_logFile, "%s\n", buf);
        fflush(g_logFile);
    }
    // Still under the mutex, so a hook must not call log() itself.
    if (g_hook) g_hook(buf);
}

void setLogFile(const char* path)
{
    int failed = 0;
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        if (g_logFile) fclose(g_logFile);
        g_logFile = (path && *path) ? fopen(path, "a") : nullptr;
        if (path && *path && !g_logFile) failed = errno;
    }
    // Logged after the block has released the mutex, which log() takes again and which is not
    // recursive.
    if (failed) log("log: cannot write the log file '%s' (%s) — logging to the terminal only", path, std::strerror(failed));
}

void setLogQuiet(bool quiet) { std::lock_guard<std::mutex> lock(g_logMutex); g_quiet = quiet; }
void setLogHook(void (*hook)(const char*)) { std::lock_guard<std::mutex> lock(g_logMutex); g_hook = hook; }

} // namespace eng
