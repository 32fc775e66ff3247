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
        auto it = _loaded.find(_file);
        if (it == _loaded.end()) it = _loaded.emplace(_file, load(_file)).first;
        if (!it->second.table && error) *error = it->second.error;
        return it->second.table.get();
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
