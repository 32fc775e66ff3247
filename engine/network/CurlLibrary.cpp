#if !defined(__EMSCRIPTEN__) // the web build's HTTP is the browser's (HttpBackendFetch.cpp)
#include "engine/network/CurlLibrary.h"
#include "engine/platform/DynamicLibrary.h"
#include <map>
#include <memory>
#include <mutex>

namespace eng {

namespace {
struct Loaded {
    std::unique_ptr<CurlLibrary> table; // null: the load failed for `error`
    std::string error;
};

// Made once and never destroyed: threads still at work when the process
// exits (an HTTP transfer, the sound device) call through the tables.
struct Tables {
    std::mutex mutex;
    std::string file = CurlLibrary::kFile;
    std::map<std::string, Loaded> loaded; // by file
};
Tables& tables()
{
    static Tables* t = new Tables();
    return *t;
}

Loaded load(const std::string& file)
{
    Loaded out;
    void* handle = DynamicLibrary::open(file, &out.error);
    if (!handle) return out;
    auto table = std::make_unique<CurlLibrary>();
#define ENG_CURL_FIND(slot, function)                                                                      \
    if (!DynamicLibrary::find(handle, #function, table->slot, &out.error)) return out;
    ENG_CURL_FUNCTIONS(ENG_CURL_FIND)
#undef ENG_CURL_FIND
    const CURLcode init = table->global_init(CURL_GLOBAL_DEFAULT);
    if (init != CURLE_OK) {
        out.error = file + ": global set-up failed (" + table->easy_strerror(init) + ")";
        return out;
    }
    out.table = std::move(table);
    return out;
}
} // namespace

const CurlLibrary* CurlLibrary::get(std::string* error)
{
    Tables& t = tables();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.loaded.find(t.file);
    if (it == t.loaded.end()) it = t.loaded.emplace(t.file, load(t.file)).first;
    if (!it->second.table && error) *error = it->second.error;
    return it->second.table.get();
}

void CurlLibrary::setFile(const std::string& file)
{
    Tables& t = tables();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.file = file.empty() ? kFile : file;
}

} // namespace eng
#endif
