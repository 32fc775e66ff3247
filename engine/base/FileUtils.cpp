/*
 * Turns asset names into full paths, reads whole files and picks the folder for written data.
 * Reads go through fullPathForFilename, which asks the disk afresh on each call, so a new root or
 * search path applies from the next lookup. Folders are stored ending in '/', so paths are made by
 * joining strings. The mutex guarding the settings is not recursive: code holding it must not call
 * a method that locks.
 */
#include "engine/base/FileUtils.h"
#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace eng {

namespace {
// An empty folder stays empty instead of becoming "/", the filesystem root; getWritablePath takes
// empty to mean unset.
std::string withSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

std::string executableDir()
{
    // The link names the running binary: /opt/game/bin/app gives /opt/game/bin/. If it cannot be
    // read, the current folder serves.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "./";
    return withSlash(exe.parent_path().string());
}

bool isRegularFile(const std::string& path)
{
    // stat follows links, so a link to a file counts, while a folder of that name does not.
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
} // namespace

FileUtils& FileUtils::getInstance()
{
    static FileUtils utils;
    return utils;
}

FileUtils::FileUtils()
{
    if (const char* env = std::getenv("SALON_ASSETS"); env && *env)
        _root = withSlash(env);
    else
        _root = executableDir() + "assets/";
}

void FileUtils::setResourceRoot(const std::string& dir)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _root = withSlash(dir);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _searchPaths.clear();
    for (const auto& p : paths)
        if (!p.empty()) _searchPaths.push_back(withSlash(p));
}

void FileUtils::addSearchPath(const std::string& path, bool front)
{
    if (path.empty()) return;
    std::lock_guard<std::mutex> lock(_mutex);
    std::string p = withSlash(path);
    // Compared with the slash added, so "hd" and "hd/" are one entry; a path already listed keeps
    // its place, whatever front says.
    for (const auto& existing : _searchPaths)
        if (existing == p) return;
    if (front)
        _searchPaths.insert(_searchPaths.begin(), p);
    else
        _searchPaths.push_back(p);
}

std::vector<std::string> FileUtils::getSearchPaths() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _searchPaths;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const
{
    if (filename.empty()) return "";
    if (isAbsolutePath(filename)) return isRegularFile(filename) ? filename : "";
    std::lock_guard<std::mutex> lock(_mutex);
    for (const auto& sp : _searchPaths) {
        // With root /g/assets/ and search path hd/, a.png is tried as /g/assets/hd/a.png, then
        // below as /g/assets/a.png.
        std::string candidate = (isAbsolutePath(sp) ? sp : _root + sp) + filename;
        if (isRegularFile(candidate)) return candidate;
    }
    std::string candidate = _root + filename;
    return isRegularFile(candidate) ? candidate : "";
}

bool FileUtils::isFileExist(const std::string& filename) const { return !fullPathForFilename(filename).empty(); }

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename) const
{
    std::vector<uint8_t> data;
    std::string path = fullPathForFilename(filename);
    if (path.empty()) return data;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return data;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        data.insert(data.end(), buf, buf + n);
    fclose(f);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const
{
    auto data = getDataFromFile(filename);
    return std::string(data.begin(), data.end());
}

void FileUtils::setWritablePath(const std::string& dir)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _writable = withSlash(dir);
}

std::string FileUtils::getWritablePath() const
{
    std::string dir;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        dir = _writable;
    }
    if (dir.empty()) {
        // Variables set but empty count as unset. HOME=/home/u alone gives
        // /home/u/.local/share/salon/; with neither, /tmp/salon/. The result is not stored, so
        // each call works it out again.
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && *xdg)
            dir = withSlash(xdg) + "salon/";
        else
            dir = withSlash(home && *home ? std::string(home) + "/.local/share" : std::string("/tmp")) + "salon/";
    }
    if (!createDirectory(dir)) {
        // Said once per folder: every later write would fail the same way.
        std::lock_guard<std::mutex> lock(_mutex);
        if (_warnedWritable != dir) {
            _warnedWritable = dir;
            log("files: cannot create the data directory '%s' — give a writable one with --data-dir; settings, photos "
                "and icons will not be kept",
                dir.c_str());
        }
    }
    return dir;
}

bool FileUtils::removeFile(const std::string& path) const
{
    std::error_code ec;
    return fs::remove(path, ec);
}

bool FileUtils::createDirectory(const std::string& path) const
{
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories returns false for a folder that already exists, so the answer comes from
    // looking at the path afterwards.
    return fs::is_directory(path, ec);
}

bool FileUtils::writeDataToFileAtomically(const std::vector<uint8_t>& data, const std::string& path) const
{
    return !AtomicFile::write(data.data(), data.size(), path).empty();
}

} // namespace eng
