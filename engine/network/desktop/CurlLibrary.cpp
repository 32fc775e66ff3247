#include "engine/network/desktop/CurlLibrary.h"
#include "engine/platform/internal/LazyLibrary.h"

namespace eng {

namespace {
bool fill(void* handle, const std::string& file, CurlLibrary& table, std::string* error)
{
#define ENG_CURL_FIND(slot, function)                                                                      \
    if (!DynamicLibrary::find(handle, #function, table.slot, error)) return false;
    ENG_CURL_FUNCTIONS(ENG_CURL_FIND)
#undef ENG_CURL_FIND
    const CURLcode init = table.global_init(CURL_GLOBAL_DEFAULT);
    if (init != CURLE_OK) {
        *error = file + ": global set-up failed (" + table.easy_strerror(init) + ")";
        return false;
    }
    return true;
}

LazyLibrary<CurlLibrary>& library()
{
    static auto* l = new LazyLibrary<CurlLibrary>(CurlLibrary::kFile, fill);
    return *l;
}
} // namespace

const CurlLibrary* CurlLibrary::get(std::string* error) { return library().get(error); }

const CurlLibrary* CurlLibrary::get(const std::string& file, std::string* error) { return library().get(file, error); }

std::string CurlLibrary::currentFile() { return library().file(); }

void CurlLibrary::setFile(const std::string& file) { library().setFile(file); }

} // namespace eng
