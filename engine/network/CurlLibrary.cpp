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

std::mutex g_mutex;
std::string g_file = CurlLibrary::kFile;
std::map<std::string, Loaded> g_loaded; // by file; kept for the whole run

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
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_loaded.find(g_file);
    if (it == g_loaded.end()) it = g_loaded.emplace(g_file, load(g_file)).first;
    if (!it->second.table && error) *error = it->second.error;
    return it->second.table.get();
}

void CurlLibrary::setFile(const std::string& file)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_file = file.empty() ? kFile : file;
}

} // namespace eng
#endif
