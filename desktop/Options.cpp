/*
 * Turns the command line into the fields of Options in one pass from left to right. Flags that
 * take a value pull the next argument through a small helper, and numbers are checked before their
 * field is set, so a range error leaves that field at its earlier value. The first bad flag ends
 * the pass with a message in `error`, which main prints together with the usage text before it
 * exits with 64. A flag given twice keeps the later value.
 */
#include "desktop/Options.h"
#include "desktop/Script.h"
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Digits only (no sign, no spaces), at most `max`.
bool wholeNumber(const std::string& v, unsigned long long max, unsigned long long& out)
{
    // strtoull skips leading spaces and takes a sign, turning "-1" into the largest value, so the
    // first character must itself be a digit. A number too big for the type shows only in errno,
    // which is why it is cleared first. "12a" fails because `end` stops at the 'a'.
    char* end = nullptr;
    errno = 0;
    out = strtoull(v.c_str(), &end, 10);
    return !v.empty() && isdigit(uint8_t(v[0])) && end && !*end && !errno && out <= max;
}
} // namespace

bool Options::parse(int argc, char** argv, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the flag and moves the loop's own index past it, so the value
        // is not read again as a flag. The value is taken as it stands, even when it begins with
        // dashes: "--script --headless" names a script file called "--headless".
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        // Asking for help does not end the pass: a bad flag further along still makes parse fail,
        // and main then reports the error instead.
        if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--version") {
            version = true;
        } else if (a == "--headless") {
            headless = true;
        } else if (a == "--stats") {
            stats = true;
        } else if (a == "--size") {
            if (!value(v)) return false;
            int w = 0, h = 0;
            char x = 0, extra = 0;
            // The fourth conversion is there to catch trailing text. "432x768" fills three items
            // and passes, while "432x768p" fills four and "432" only one, and both are refused.
            if (sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 16 || h < 16 ||
                w > 8192 || h > 8192) {
                error = "--size wants WxH in pixels (16..8192), e.g. 432x768; got '" + v + "'";
                return false;
            }
            width = w;
            height = h;
            // Width and height hold a default even without the flag, so this is what tells a
            // requested 432x768 from the default one.
            sizeGiven = true;
        } else if (a == "--seconds") {
            if (!value(v)) return false;
            char* end = nullptr;
            double s = strtod(v.c_str(), &end);
            // strtod also reads "inf" and "nan", hence the finite test. The upper bound is the
            // script's own limit for a time, one day.
            if (!end || *end || !std::isfinite(s) || s < 0 || s > Script::kMaxSeconds) {
                error = "--seconds wants a number of seconds from 0 to 86400; got '" + v + "'";
                return false;
            }
            // Setting the optional matters even for 0, which asks for the first frame only, while
            // an empty one means no limit was given.
            seconds = s;
        } else if (a == "--script") {
            if (!value(script)) return false;
        } else if (a == "--screenshot") {
            if (!value(screenshot)) return false;
        } else if (a == "--data-dir") {
            if (!value(dataDir)) return false;
        } else if (a == "--promo-url") {
            if (!value(promoUrl)) return false;
            if (promoUrl.rfind("http://", 0) != 0 && promoUrl.rfind("https://", 0) != 0) {
                error = "--promo-url wants an http:// or https:// address; got '" + promoUrl + "'";
                return false;
            }
        } else if (a == "--trace") {
            if (!value(trace)) return false;
        } else if (a == "--assets") {
            if (!value(assets)) return false;
        } else if (a == "--gallery") {
            if (!value(v)) return false;
            char* end = nullptr;
            long page = strtol(v.c_str(), &end, 10);
            // Negative pages are refused, which leaves the field's default of -1 free to mean that
            // no gallery was asked for.
            if (!end || *end || page < 0) {
                error = "--gallery wants a page number >= 0; got '" + v + "'";
                return false;
            }
            gallery = int(page);
        } else if (a == "--monkey") {
            if (!value(v)) return false;
            unsigned long long n = 0;
            // The full 64-bit range is allowed here; main reduces the seed modulo 2147483648 when
            // it also has to seed the game's draws.
            if (!wholeNumber(v, ~0ULL, n)) {
                error = "--monkey wants a seed, a whole number from 0; got '" + v + "'";
                return false;
            }
            monkey = uint64_t(n);
        } else if (a == "--seed") {
            if (!value(v)) return false;
            unsigned long long n = 0;
            // The limit is the largest signed 32-bit value, so the conversion to long below keeps
            // the number on platforms where long has 32 bits.
            if (!wholeNumber(v, 0x7fffffffULL, n)) {
                error = "--seed wants a whole number from 0 to 2147483647; got '" + v + "'";
                return false;
            }
            seed = long(n);
        } else if (a == "--monkey-log") {
            if (!value(monkeyLog)) return false;
        } else {
            // Bare words end up here too, since no positional arguments are accepted.
            error = "unknown flag '" + a + "' (see --help)";
            return false;
        }
    }
    return true;
}

const char* Options::usage()
{
    return "usage: salon [flags]\n"
           "Plays the game in a window (F11 or Alt+Enter: full screen; Escape: back).\n"
           "  --size WxH          frame size in pixels (default 432x768; a window: the size it last had)\n"
           "  --headless          draw off-screen, virtual clock (automatic without a display)\n"
           "  --seconds N         run N seconds of game time, then quit (0: first frame only)\n"
           "  --script FILE       drive the game from a script (see README)\n"
           "  --screenshot FILE   write the last frame as PNG on exit\n"
           "  --data-dir DIR      writable directory (settings, photos, logs)\n"
           "  --trace FILE        JSON line per scene change, audio, toolkit and HTTP request\n"
           "  --promo-url URL     the promotion server (http or https, e.g. http://127.0.0.1:8767)\n"
           "  --assets DIR        packaged assets (default: assets/ beside the executable)\n"
           "  --gallery N         show page N of every atlas frame instead of the game\n"
           "  --stats             corner with frames a second, draw calls, quads, texture memory (also traced)\n"
           "  --monkey SEED       random play from a seed (bound it with --seconds)\n"
           "  --monkey-log FILE   write the monkey's gestures as a script (replay with --script)\n"
           "  --seed N            seed the game's random draws with N (default: the time, or the monkey's seed)\n"
           "  --version           print the game's name and version\n"
           "  --help              print this\n";
}
