#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace {

constexpr const char* kTempTag = ".tmp-";
constexpr size_t kTempTail = 5 + 6; // ".tmp-" and mkstemp's six characters
constexpr const char* kOldTag = ".part";
// More numbered names than any player takes photos in one second.
constexpr int kMaxNumber = 1000;

std::string folderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Moves `tmp` to `target` only when `target` does not exist (EEXIST otherwise).
bool publishWithoutReplacing(const std::string& tmp, const std::string& target)
{
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    // A file system without the no-replace rename: a hard link is created only
    // where no name is, atomically too.
    if (::link(tmp.c_str(), target.c_str()) == 0) {
        ::unlink(tmp.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    if (errno != EPERM && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK) return false;
#endif
    // Nor links (FAT; the browser's memory file system, where the game is the
    // only process): look, then rename. Another process could take the name
    // in between.
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    if (errno != ENOENT) return false;
    return ::rename(tmp.c_str(), target.c_str()) == 0;
}

// A new, locked temporary for `path`; -1 (errno set) when none can be made.
int createTemporary(const std::string& path, bool hidden, std::string& tmp)
{
    const std::string folder = folderOf(path);
    const std::string pattern =
        (folder == "/" ? "" : folder) + "/" + (hidden ? "." : "") + nameOf(path) + kTempTag + "XXXXXX";
    for (int attempt = 0; attempt < 8; ++attempt) {
        tmp = pattern;
        int fd = ::mkstemp(tmp.data());
        if (fd < 0) return -1;
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        // Locked before its first byte. A clean-up that took the lock between
        // mkstemp and here has removed the name: start again with a new one.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_nlink > 0) {
            ::fchmod(fd, 0644);
            return fd;
        }
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

} // namespace

bool AtomicFile::writeAll(int fd, const void* data, size_t size)
{
    const auto* p = static_cast<const unsigned char*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO; // a write that moves nothing would loop for ever
            return false;
        }
        done += size_t(n);
    }
    return true;
}

std::string AtomicFile::numberedName(const std::string& path, int n)
{
    if (n < 2) return path;
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // No extension, or only a leading dot of a hidden name: the number goes at the end.
    if (dot == std::string::npos || (slash != std::string::npos && dot <= slash + 1) || dot == 0) dot = path.size();
    return path.substr(0, dot) + "-" + std::to_string(n) + path.substr(dot);
}

std::string AtomicFile::write(const void* data, size_t size, const std::string& path, Options options)
{
    if (path.empty() || nameOf(path).empty()) {
        errno = EINVAL;
        return "";
    }
    if (options.ifTaken == IfTaken::Replace) {
        // rename() would put the file in the place of a device (or of a link
        // to one), a pipe or a socket: refuse those up front. A folder there
        // makes the rename itself fail.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
            errno = EEXIST;
            return "";
        }
    }
    std::string tmp;
    int fd = createTemporary(path, options.hiddenTemporary, tmp);
    if (fd < 0) return "";
    // A second descriptor holds the lock (flock belongs to the open file, not
    // to one descriptor) while the first is closed and its error checked.
    int lockFd = ::dup(fd);
    bool ok = lockFd >= 0 && writeAll(fd, data, size) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    std::string written;
    if (ok) {
        if (options.ifTaken == IfTaken::Replace) {
            if (::rename(tmp.c_str(), path.c_str()) == 0) written = path;
            else err = errno;
        } else {
            for (int n = 1; n <= kMaxNumber && written.empty(); ++n) {
                const std::string candidate = numberedName(path, n);
                if (publishWithoutReplacing(tmp, candidate)) written = candidate;
                else if (errno != EEXIST) break;
            }
            if (written.empty()) err = errno;
        }
        ok = !written.empty();
    }
    if (ok) {
        // The rename lives in the folder: synced too, or a power cut could
        // still lose the file the caller was told is there.
        int dirFd = ::open(folderOf(written).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            if (::fsync(dirFd) != 0 && errno != EINVAL && errno != ENOTSUP && errno != EROFS && errno != EBADF) {
                err = errno;
                ok = false;
                ::unlink(written.c_str());
            }
            ::close(dirFd);
        }
    }
    if (!ok) ::unlink(tmp.c_str());
    if (lockFd >= 0) ::close(lockFd);
    errno = ok ? 0 : err;
    return ok ? written : "";
}

std::string AtomicFile::write(const void* data, size_t size, const std::string& path)
{
    return write(data, size, path, Options{});
}

int AtomicFile::removeStaleTemporaries(const std::string& folder, const std::function<bool(const std::string&)>& ours)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return 0;
    const int dfd = ::dirfd(dir);
    int removed = 0;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        std::string finalName;
        if (name.size() > kTempTail && name.compare(name.size() - kTempTail, 5, kTempTag) == 0)
            finalName = name.substr(0, name.size() - kTempTail);
        else if (name.size() > 5 && name.compare(name.size() - 5, 5, kOldTag) == 0)
            finalName = name.substr(0, name.size() - 5);
        if (finalName.empty() || !ours(finalName)) continue;
        int fd = ::openat(dfd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {}, now {};
        // The lock free: its writer has gone. Still the same file under that name: not one made since.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dfd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == st.st_ino &&
            now.st_dev == st.st_dev && ::unlinkat(dfd, name.c_str(), 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    if (removed)
        log("files: removed %d temporary file%s left in '%s' by a write that never finished", removed,
            removed == 1 ? "" : "s", folder.c_str());
    return removed;
}

} // namespace eng
