#pragma once
// Finding and reading packaged files, and the writable directory.
//
// A relative name is looked up under the resource root in each search path, in
// order (the empty path, i.e. the root itself, is always last); absolute paths
// are used as they are. Main thread for configuration; lookups are thread-safe.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

class FileUtils {
public:
    static FileUtils& getInstance();

    // Folder holding the packaged assets (ends with '/'). Default: the
    // executable's folder + "assets/", or $SALON_ASSETS when set.
    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return _root; }

    // Folders (relative to the root, or absolute) searched before the root.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    std::vector<std::string> getSearchPaths() const;

    // Full path of an existing file, or "" when it is nowhere to be found.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

    // Whole file; empty when missing or unreadable.
    std::vector<uint8_t> getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;

    // Writable directory for settings, photos and logs (ends with '/'), created
    // on first use. Default: $XDG_DATA_HOME/salon/ (or ~/.local/share/salon/).
    void setWritablePath(const std::string& dir);
    std::string getWritablePath() const;

    bool removeFile(const std::string& path) const;
    bool createDirectory(const std::string& path) const;
    // Writes through a temporary file of its own (same folder), checked, synced
    // and renamed (AtomicFile), so readers, and other writers, never see half a
    // file. False when the file could not be written whole (errno says why).
    bool writeDataToFileAtomically(const std::vector<uint8_t>& data, const std::string& path) const;

private:
    FileUtils();
    mutable std::mutex _mutex;
    mutable std::string _warnedWritable; // the data directory that could not be created, reported once
    std::string _root;
    std::vector<std::string> _searchPaths;
    std::string _writable;
};

} // namespace eng
