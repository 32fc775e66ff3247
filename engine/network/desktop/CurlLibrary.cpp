/*
 * Finds libcurl's functions at run time and runs its global set-up before get() hands out the
 * table. Opening goes through one shared LazyLibrary. Set-up results are kept per table, under a
 * separate mutex.
 */
#include "engine/network/desktop/CurlLibrary.h"
#include "engine/platform/internal/LazyLibrary.h"
#include <map>
#include <mutex>

namespace eng {

namespace {
bool fill(void* handle, const std::string&, CurlLibrary& table, std::string* error)
{
#define ENG_CURL_FIND(slot, function)                                                                      \
    if (!DynamicLibrary::find(handle, #function, table.slot, error)) return false;
    // One lookup per listed function; the first one missing ends the fill with false.
    ENG_CURL_FUNCTIONS(ENG_CURL_FIND)
#undef ENG_CURL_FIND
    return true;
}

// The outcome of each table's global set-up, made once: "" when it went well.
std::mutex g_setUpMutex;
std::map<const CurlLibrary*, std::string> g_setUp;

LazyLibrary<CurlLibrary>& library()
{
    // Never deleted, so threads still running at exit can use it.
    static auto* l = new LazyLibrary<CurlLibrary>(CurlLibrary::kFile, fill);
    return *l;
}
} // namespace

const CurlLibrary* CurlLibrary::get(std::string* error)
{
    // Read once, so both steps name the same file even if setFile() runs in between.
    const std::string file = currentFile();
    const CurlLibrary* table = open(file, error);
    return table && setUp(table, file, error) ? table : nullptr;
}

const CurlLibrary* CurlLibrary::open(const std::string& file, std::string* error) { return library().get(file, error); }

bool CurlLibrary::setUp(const CurlLibrary* table, const std::string& file, std::string* error)
{
    std::lock_guard<std::mutex> lock(g_setUpMutex);
    auto done = g_setUp.find(table);
    // Failures are remembered too: a later call with this table returns the stored text without
    // running global_init again.
    if (done == g_setUp.end()) {
        const CURLcode init = table->global_init(CURL_GLOBAL_DEFAULT);
        std::string outcome = init == CURLE_OK ? "" : file + ": global set-up failed (" + table->easy_strerror(init) + ")";
        done = g_setUp.emplace(table, std::move(outcome)).first;
    }
    if (!done->second.empty() && error) *error = done->second;
    return done->second.empty();
}

std::string CurlLibrary::currentFile() { return library().file(); }

void CurlLibrary::setFile(const std::string& file) { library().setFile(file); }

} // namespace eng
