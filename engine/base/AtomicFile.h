#pragma once
// Files written whole or not at all.
//
// The bytes go into a temporary file of their own in the target's folder
// ("<name>.tmp-XXXXXX", or ".<name>.tmp-XXXXXX" in a folder people browse),
// every write checked, the file synced, then renamed to its final name and the
// folder synced. A full disk, a failing write, a kill or a second writer never
// leave part of a file under a final name, and a failure is never reported as
// a success. The writer holds a lock on its temporary while it works, so a
// process starting up tells a temporary whose writer died (removed by
// removeStaleTemporaries) from one another process is writing now.
// Thread-safe: no shared state.
#include <cstddef>
#include <functional>
#include <string>

namespace eng {

class AtomicFile {
public:
    enum class IfTaken {
        Replace,      // the new file replaces a file of that name (never a folder, a device or a pipe)
        NextFreeName, // never replaces anything: "a.png" taken gives "a-2.png", then "a-3.png" ...
    };
    struct Options {
        IfTaken ifTaken = IfTaken::Replace;
        bool hiddenTemporary = false; // ".<name>.tmp-XXXXXX", out of sight in a picture folder
    };

    // Writes `size` bytes at `data` as `path`. Returns the path written (`path`,
    // or with NextFreeName the first free numbered name), or "" when nothing
    // was: then errno says why, no file under a final name was touched and no
    // temporary is left behind.
    static std::string write(const void* data, size_t size, const std::string& path, Options options);
    // The same, replacing a file of that name, temporary not hidden.
    static std::string write(const void* data, size_t size, const std::string& path);

    // Every byte to `fd`, through short and interrupted writes; false at the
    // first error (errno says which: ENOSPC, EFBIG, EIO ...).
    static bool writeAll(int fd, const void* data, size_t size);

    // `path` numbered before its extension: ("/d/a.png", 2) gives "/d/a-2.png";
    // n below 2 gives `path` itself.
    static std::string numberedName(const std::string& path, int n);

    // Removes from `folder` the temporaries left by writers that died (killed,
    // power lost) for final names `ours` accepts: "<name>.tmp-XXXXXX" of this
    // class and "<name>.part" of earlier builds. `ours` gets the name as it
    // stands before the suffix (with its leading dot when hidden), so only a
    // caller's own names go. A temporary whose writer still runs (its lock is
    // held) stays. Returns how many went.
    static int removeStaleTemporaries(const std::string& folder, const std::function<bool(const std::string&)>& ours);
};

} // namespace eng
