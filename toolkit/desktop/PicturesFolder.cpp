/*
 * Chooses the album folder and copies finished pictures into it. albumFolder takes the first
 * pictures directory that a chain of settings yields; copyInto settles a file name, reads the
 * whole source into memory, makes the folder and leaves the writing to AtomicFile. Failures are
 * logged and returned as false, and the target path is filled in as soon as it is known. The
 * temporaries an interrupted write leaves behind are recognised by name and swept by
 * removeStaleTemporaries.
 */
#include "toolkit/desktop/PicturesFolder.h"
#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "toolkit/desktop/UrlOpener.h"
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace toolkit {

namespace {

// An empty string stays empty; adding a slash would turn "no folder" into the root directory.
std::string withSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// Unset and empty variables both give "", so albumFolder passes over either.
std::string env(const char* name)
{
    const char* v = getenv(name);
    return v ? v : "";
}

// What the session says, asked once: running xdg-user-dir per photo would be wasteful.
std::string xdgPictures()
{
    // The answer is kept for the life of the process, an empty one included.
    static std::once_flag once;
    static std::string dir;
    std::call_once(once, [] {
        std::string out = UrlOpener::capture({"xdg-user-dir", "PICTURES"});
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        // Trailing slashes go, so that "/home/u/" still equals the tool's "/home/u". A home of "/"
        // is left as it is.
        std::string home = env("HOME");
        while (home.size() > 1 && home.back() == '/') home.pop_back();
        // xdg-user-dir answers the home folder itself when no pictures folder is configured.
        if (!out.empty() && out[0] == '/' && out != home) dir = out;
    });
    return dir;
}

// A photo is a few megabytes at most; anything far bigger is not one of ours.
constexpr size_t kMaxPictureBytes = size_t(64) << 20;

} // namespace

// The first non-empty source wins, and xdg-user-dir is run only if the override and
// SALON_PICTURES_DIR are both empty. An override of "/data/pics" gives "/data/pics/Salon/"; with
// nothing set, not even HOME, it is "/tmp/Pictures/Salon/".
std::string PicturesFolder::albumFolder(const std::string& override)
{
    std::string pictures = override;
    if (pictures.empty()) pictures = env("SALON_PICTURES_DIR");
    if (pictures.empty()) pictures = xdgPictures();
    if (pictures.empty()) pictures = env("XDG_PICTURES_DIR");
    if (pictures.empty()) pictures = withSlash(env("HOME").empty() ? "/tmp" : env("HOME")) + "Pictures";
    return withSlash(pictures) + "Salon/";
}

bool PicturesFolder::copyInto(const std::string& source, const std::string& name, const std::string& folder,
                              std::string* targetPath)
{
    namespace fs = std::filesystem;
    // A failure before a file name is settled leaves this empty, and the call's record then has no
    // path.
    if (targetPath) targetPath->clear();
    // A name that is empty, has a slash or is a dot entry gives way to the source's own file name,
    // so the target stays directly inside the folder.
    std::string file = name;
    if (file.empty() || file.find('/') != std::string::npos || file == "." || file == "..")
        file = fs::path(source).filename().string();
    // Happens when the source ends in a slash, for example.
    if (file.empty() || file == "." || file == "..") {
        eng::log("copyToPhoto: no file name for '%s' — pass the picture's name", source.c_str());
        return false;
    }
    if (targetPath) *targetPath = withSlash(folder) + file;

    std::vector<char> data;
    {
        // O_NONBLOCK keeps the open from hanging on a named pipe that has no writer; the file type
        // is checked right after.
        int in = open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (in < 0) {
            eng::log("copyToPhoto: cannot read '%s' (%s) — was the picture saved first?", source.c_str(), strerror(errno));
            return false;
        }
        struct stat st {};
        // Asked of the open descriptor, so the file checked is the file read. Folders, pipes and
        // devices are refused.
        bool failed = fstat(in, &st) != 0 || !S_ISREG(st.st_mode);
        char buf[65536];
        ssize_t n = 0;
        // A read interrupted by a signal is tried again; it adds no data.
        while (!failed && ((n = read(in, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))) {
            if (n > 0) data.insert(data.end(), buf, buf + n);
            // Tested after each block, so memory stays within one block of the limit. Exactly
            // 67108864 bytes still pass, one more does not.
            failed = data.size() > kMaxPictureBytes;
        }
        // Interrupted reads stay in the loop, so a negative count here is a real read error.
        failed = failed || n < 0;
        close(in);
        if (failed || data.empty()) {
            eng::log("copyToPhoto: '%s' is empty, unreadable or far too big for a photo — nothing to copy",
                     source.c_str());
            return false;
        }
    }

    std::error_code ec;
    fs::create_directories(folder, ec);
    // An existing folder is no error for create_directories. The second check refreshes ec, so the
    // log has either the system's message or "not a folder".
    if (ec || !fs::is_directory(folder, ec)) {
        eng::log("copyToPhoto: cannot make the album folder '%s' (%s) — set SALON_PICTURES_DIR to a writable folder",
                 folder.c_str(), ec ? ec.message().c_str() : "not a folder");
        return false;
    }
    // Whole or not at all, and never over a picture already there (another
    // game's photo of the same second gets a numbered name beside it).
    const std::string target = withSlash(folder) + file;
    const std::string written = eng::AtomicFile::write(
        data.data(), data.size(), target, {eng::AtomicFile::IfTaken::NextFreeName, /*hiddenTemporary=*/true});
    if (written.empty()) {
        eng::log("copyToPhoto: writing '%s' failed (%s) — is the disk full, or the folder not writable?",
                 target.c_str(), strerror(errno));
        return false;
    }
    // The name really used, which differs from the target when that was taken.
    if (targetPath) *targetPath = written;
    return true;
}

// At least one character must stand between the dot and the ending: ".a.png" matches, while
// "a.png" and "..png" do not.
bool PicturesFolder::isAlbumTemporaryName(const std::string& name)
{
    // ".<picture>.png", the hidden name copyInto gives a picture's temporary.
    return name.size() > 5 && name[0] == '.' && name.compare(name.size() - 4, 4, ".png") == 0;
}

// The name test limits the sweep to hidden PNG names, so pictures with ordinary names are not
// candidates.
int PicturesFolder::removeStaleTemporaries(const std::string& folder)
{
    return eng::AtomicFile::removeStaleTemporaries(folder, isAlbumTemporaryName);
}

} // namespace toolkit
