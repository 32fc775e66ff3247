#pragma once
// Opening an address with the desktop's URL opener (xdg-open).
//
// Addresses come from the game and from the promotion server, so they are
// never given to a shell: the opener is started with posix_spawnp and gets the
// address as its one argument. Only http, https and market addresses with no
// control characters or spaces are opened at all.
#include <string>
#include <sys/types.h>
#include <vector>

namespace toolkit {

class UrlOpener {
public:
    // True for an http://, https:// or market:// address (scheme case-insensitive)
    // with something after the scheme and no spaces or control characters.
    static bool isOpenable(const std::string& address);
    // A store address as it is, or an application package id ("com.a.b") as its
    // market://details?id= address; "" when the text is neither.
    static std::string storeAddress(const std::string& text);
    // The opener's argument vector for `address`: {opener, address}; empty when not openable.
    static std::vector<std::string> commandFor(const std::string& opener, const std::string& address);
    // Starts `argv[0]` (searched in PATH) with exactly these arguments, no shell.
    // Returns the child's pid (the caller waits for it), or -1 with a log line.
    static pid_t spawn(const std::vector<std::string>& argv);
    // Runs `argv` and returns what it wrote to stdout (empty on any failure). Blocks until it exits.
    static std::string capture(const std::vector<std::string>& argv);
};

} // namespace toolkit
