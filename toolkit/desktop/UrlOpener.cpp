/*
 * Checks addresses and runs other programs without a shell. An address goes through commandFor,
 * which yields an argument vector for http and https or an empty one, and spawn or start runs that
 * vector, answering -1 to an empty one. A started child is waited for by the caller after spawn,
 * by a detached thread after start, and inside capture, which also collects its output.
 */
#include "toolkit/desktop/UrlOpener.h"
#include "engine/base/Log.h"
#include <cctype>
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace toolkit {

namespace {

// Only `text` is lowered, so `prefix` must be given in lower case. The cast is needed because
// std::tolower is undefined for negative char values.
bool startsWithNoCase(const std::string& text, const char* prefix)
{
    size_t n = strlen(prefix);
    if (text.size() < n) return false;
    for (size_t k = 0; k < n; ++k)
        if (std::tolower(static_cast<unsigned char>(text[k])) != prefix[k]) return false;
    return true;
}

// The pointers borrow from the strings in `argv`, which must stay alive and unchanged until the
// spawn call returns.
std::vector<char*> argvOf(const std::vector<std::string>& argv)
{
    std::vector<char*> out;
    for (const auto& a : argv) out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

} // namespace

namespace {
bool isAddressWith(const std::string& address, std::initializer_list<const char*> schemes)
{
    size_t rest = 0;
    for (const char* scheme : schemes)
        if (startsWithNoCase(address, scheme)) rest = strlen(scheme);
    if (rest == 0 || address.size() <= rest) return false;
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}
} // namespace

bool UrlOpener::isOpenable(const std::string& address) { return isAddressWith(address, {"http://", "https://"}); }

std::string UrlOpener::storeAddress(const std::string& text)
{
    if (isAddressWith(text, {"http://", "https://", "market://"})) return text;
    // A package id: letters, digits and '_' in dot-separated parts, at least two parts.
    if (text.empty() || text.front() == '.' || text.back() == '.' || text.find('.') == std::string::npos) return "";
    for (unsigned char c : text)
        if (!(std::isalnum(c) || c == '_' || c == '.')) return "";
    // Catches an empty part in the middle, as in "a..b"; the test on front and back covers only
    // the ends.
    if (text.find("..") != std::string::npos) return "";
    return "market://details?id=" + text;
}

std::vector<std::string> UrlOpener::commandFor(const std::string& opener, const std::string& address)
{
    if (opener.empty() || !isOpenable(address)) return {};
    return {opener, address};
}

pid_t UrlOpener::spawn(const std::vector<std::string>& argv)
{
    if (argv.empty()) return -1;
    std::vector<char*> args = argvOf(argv);
    pid_t pid = -1;
    // The error comes back as the return value, not in errno, hence strerror(rc).
    int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        eng::log("toolkit: cannot start '%s' (%s) — install it or point the toolkit at another opener",
                 argv[0].c_str(), strerror(rc));
        return -1;
    }
    return pid;
}

pid_t UrlOpener::start(const std::vector<std::string>& argv, std::function<void()> onExit)
{
    pid_t pid = spawn(argv);
    if (pid < 0) return -1;
    // Detached: it holds only the pid and `onExit`, so it may outlive whoever started it.
    std::thread([pid, onExit = std::move(onExit)] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        if (onExit) onExit();
    }).detach();
    return pid;
}

std::string UrlOpener::capture(const std::vector<std::string>& argv)
{
    if (argv.empty()) return "";
    int fds[2];
    if (pipe(fds) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<char*> args = argvOf(argv);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must be closed before reading, or read would never report
    // the end of the output.
    close(fds[1]);
    std::string out;
    if (rc == 0) {
        char buf[512];
        ssize_t n;
        // Drains the pipe before waiting: a child with more output than the pipe holds would block
        // in its write and never exit if waitpid came first.
        while ((n = read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0) out.append(buf, size_t(n));
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out.clear();
    }
    close(fds[0]);
    return out;
}

} // namespace toolkit
