#pragma once
// Command-line flags of the desktop build.
#include <cstdint>
#include <optional>
#include <string>

struct Options {
    int width = 432, height = 768;   // --size WxH, frame pixels
    bool sizeGiven = false;          // --size was given (a window then ignores its remembered size)
    bool headless = false;           // --headless (also when there is no display)
    std::optional<double> seconds;   // --seconds N of game time, then quit
    std::string script;              // --script FILE
    std::string screenshot;          // --screenshot FILE.png, written on exit
    std::string dataDir;             // --data-dir DIR
    std::string trace;               // --trace FILE
    std::string assets;              // --assets DIR (default: next to the executable)
    std::string promoUrl;            // --promo-url URL of the promotion server (default: the build's)
    bool stats = false;              // --stats: figures in a corner of the frame and once a second in the trace
    int gallery = -1;                // --gallery N: page N of every atlas frame instead of the game
    std::optional<uint64_t> monkey;  // --monkey SEED: random play (after the script, if any)
    std::string monkeyLog;           // --monkey-log FILE: the monkey's gestures, as a script
    std::optional<long> seed;        // --seed N: the game's random seed (default: the time; a monkey's own seed)
    bool help = false;
    bool version = false;            // --version: print the game's name and version

    // Parses argv; false with `error` set on a bad flag.
    bool parse(int argc, char** argv, std::string& error);
    static const char* usage();
};
