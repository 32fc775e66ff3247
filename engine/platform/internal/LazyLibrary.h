#pragma once
#if !defined(SALON_ENGINE_INTERNALS)
#error "engine/platform/internal/LazyLibrary.h is the engine's own: include engine/platform/platform.h"
#endif
// A table of one library's functions, filled the first time get() asks for
// it, from a file tests can change (setFile) to reach the game's fallbacks.
// Each file is loaded once: a failed load keeps its reason and is not tried
// again. Any thread. Make one with new and never destroy it: threads still at
// work when the process exits (an HTTP transfer, the sound device) call
// through the table.
#include "engine/platform/internal/DynamicLibrary.h"
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace eng {

template <typename Table> class LazyLibrary {
public:
    // Finds the table's functions in an opened library; false with the reason in `error`.
    using Fill = bool (*)(void* handle, const std::string& file, Table& table, std::string* error);

    LazyLibrary(const char* defaultFile, Fill fill) : _defaultFile(defaultFile), _file(defaultFile), _fill(fill) {}

    // The table; null when the library or one of its functions is missing, with the reason in `error`.
    const Table* get(std::string* error)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return getLocked(_file, error);
    }
    // The table of `file` (what file() said earlier: a load begun on one
    // thread and finished on another opens the file chosen when it began).
    const Table* get(const std::string& file, std::string* error)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return getLocked(file, error);
    }
    // Loads the file get() would, on a thread of its own: a later get() takes
    // the table at once, or waits for the load to end (dynamic linking of a
    // library with many dependencies takes milliseconds a frame can spare).
    void loadInBackground()
    {
        std::thread([this, f = file()] { get(f, nullptr); }).detach(); // this is never destroyed
    }
    // The file get() loads now.
    std::string file()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _file;
    }
    // The file get() loads from now on; empty restores the default.
    void setFile(const std::string& file)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _file = file.empty() ? _defaultFile : file;
    }

private:
    struct Loaded {
        std::unique_ptr<Table> table; // null: the load failed for `error`
        std::string error;
    };
    const Table* getLocked(const std::string& file, std::string* error)
    {
        auto it = _loaded.find(file);
        if (it == _loaded.end()) it = _loaded.emplace(file, load(file)).first;
        if (!it->second.table && error) *error = it->second.error;
        return it->second.table.get();
    }
    Loaded load(const std::string& file) const
    {
        Loaded out;
        void* handle = DynamicLibrary::open(file, &out.error);
        if (!handle) return out;
        auto table = std::make_unique<Table>();
        if (_fill(handle, file, *table, &out.error)) out.table = std::move(table);
        return out;
    }

    const std::string _defaultFile;
    std::mutex _mutex;
    std::string _file;
    std::map<std::string, Loaded> _loaded; // by file
    Fill _fill;
};

} // namespace eng
