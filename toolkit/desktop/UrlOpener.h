#pragma once
// Opening an address with the desktop's URL opener (xdg-open).
//
// Addresses come from the game and from the promotion server, so they are
// never given to a shell: the opener is started with posix_spawnp and gets the
// address as its one argument. Only http and https addresses with no control
// characters or spaces are opened at all: the desktop has no store of its
// own, and another scheme (market:, file:, a desktop's own handlers) would
// hand an address from the promotion server to whatever program claims it.
//
// A browser may stay in the foreground as the opener's child for as long as
// the player reads the page, so nobody waits for the opener where it would
// hold the game up: start() leaves the wait to a detached reaper thread of its
// own. The reaper collects the opener as soon as it exits (no zombies pile up)
// and the game's exit never waits for it; an opener still running when the
// game ends goes on, like any program the desktop started.
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace toolkit {

class UrlOpener {
public:
    // True for an http:// or https:// address (scheme case-insensitive) with
    // something after the scheme and no spaces or control characters.
    static bool isOpenable(const std::string& address);
    // A store address (http, https or market, as isOpenable but for the
    // scheme) as it is, or an application package id ("com.a.b") as its
    // market://details?id= address; "" when the text is neither. Only what
    // isOpenable accepts of these is opened.
    static std::string storeAddress(const std::string& text);
    // The opener's argument vector for `address`: {opener, address}; empty when not openable.
    static std::vector<std::string> commandFor(const std::string& opener, const std::string& address);
    // Starts `argv[0]` (searched in PATH) with exactly these arguments, no shell.
    // Returns the child's pid (the caller waits for it), or -1 with a log line.
    static pid_t spawn(const std::vector<std::string>& argv);
    // spawn(), then hands the child to a detached reaper thread that waits for
    // it and then runs `onExit` (on that thread; it must not need the caller to
    // be alive). Returns at once: the child's pid, or -1 (with a log line, and
    // `onExit` never runs) when it could not start.
    static pid_t start(const std::vector<std::string>& argv, std::function<void()> onExit = {});
    // Runs `argv` and returns what it wrote to stdout (empty on any failure). Blocks until it exits.
    static std::string capture(const std::vector<std::string>& argv);
};

} // namespace toolkit
