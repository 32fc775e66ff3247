#pragma once
#if !defined(SALON_ENGINE_INTERNALS)
#error "engine/network/desktop/CurlLibrary.h is the engine's own: HTTP goes through engine/network/network.h (HttpClient, FileDownload)"
#endif
// The libcurl functions the game calls, found in the library the first time
// an HTTP request or a download needs them (the launch's promotion request,
// in practice). libcurl brings its TLS stack and a dozen protocol libraries
// with it; opened this way, a machine without it still plays, with every
// request failing as a refused connection does.
// get() also runs libcurl's global set-up, once, before handing the table out.
// Desktop only: the web build speaks HTTP through the browser. Any thread.
#include <curl/curl.h>
#include <string>

namespace eng {

struct CurlLibrary {
    // slot name, libcurl function
#define ENG_CURL_FUNCTIONS(X)                                                                                \
    X(global_init, curl_global_init)                                                                         \
    X(easy_init, curl_easy_init)                                                                             \
    X(easy_cleanup, curl_easy_cleanup)                                                                       \
    X(easy_setopt, curl_easy_setopt)                                                                         \
    X(easy_getinfo, curl_easy_getinfo)                                                                       \
    X(easy_perform, curl_easy_perform)                                                                       \
    X(easy_strerror, curl_easy_strerror)                                                                     \
    X(slist_append, curl_slist_append)                                                                       \
    X(slist_free_all, curl_slist_free_all)                                                                   \
    X(multi_init, curl_multi_init)                                                                           \
    X(multi_cleanup, curl_multi_cleanup)                                                                     \
    X(multi_add_handle, curl_multi_add_handle)                                                               \
    X(multi_remove_handle, curl_multi_remove_handle)                                                         \
    X(multi_perform, curl_multi_perform)                                                                     \
    X(multi_info_read, curl_multi_info_read)                                                                 \
    X(multi_poll, curl_multi_poll)                                                                           \
    X(multi_wakeup, curl_multi_wakeup)
#define ENG_CURL_SLOT(slot, function) decltype(&::function) slot = nullptr;
    ENG_CURL_FUNCTIONS(ENG_CURL_SLOT)
#undef ENG_CURL_SLOT

    // The table, loaded on the first call; null when the library or one of
    // its functions is missing, with the reason in `error` (the same reason
    // on every later call: the load is not retried).
    static const CurlLibrary* get(std::string* error = nullptr);
    // The file get() loads now.
    static std::string currentFile();
    // get() in its two steps, for a client that links the library on a
    // thread of its own: open() only finds the functions (dynamic linking,
    // which the process's exit waits for: safe on any thread); setUp() runs
    // libcurl's global set-up once per library, on the main thread (the TLS
    // libraries it starts must not be half set up when the process exits).
    static const CurlLibrary* open(const std::string& file, std::string* error);
    static bool setUp(const CurlLibrary* table, const std::string& file, std::string* error);
    // The file get() loads from now on; empty restores kFile. Tests name a
    // missing file to reach the game's fallbacks.
    static void setFile(const std::string& file);
    static constexpr const char* kFile = "libcurl.so.4";
};

} // namespace eng
