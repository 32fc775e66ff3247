// The web build's transfer of a download: the browser's fetch, which runs the
// transfer itself and calls back on the main thread (no worker: the build for
// a page that is not cross-origin isolated has none), into "<local path>.part"
// renamed when it succeeded, like the libcurl transfer of the other builds.
// The browser follows redirects itself; the status, the byte cap and the
// owner's file check still decide.
#if defined(__EMSCRIPTEN__)
#include "promo/CFileDown.h"
#include "engine/base/Log.h"
#include <cstdio>
#include <cstring>
#include <emscripten/fetch.h>
#include <memory>

using namespace eng;

void CFileDown::run(std::shared_ptr<Transfer> t)
{
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = unsigned(s_totalTimeout.load()) * 1000u;
    // The transfer record rides with the fetch until its callback.
    auto* context = new std::shared_ptr<Transfer>(t);
    attr.userData = context;
    attr.onsuccess = attr.onerror = [](emscripten_fetch_t* fetch) {
        std::shared_ptr<Transfer> t = *static_cast<std::shared_ptr<Transfer>*>(fetch->userData);
        delete static_cast<std::shared_ptr<Transfer>*>(fetch->userData);
        const std::string partial = t->localPath + ".part";
        const int status = fetch->status;
        if (status < 200 || status >= 300) { // no reply, or an error page: no icon
            emscripten_fetch_close(fetch);
            log("error code:%d for download url:%s", status, t->url.c_str());
            return handBack(t, eDownError);
        }
        t->file = fopen(partial.c_str(), "wb");
        if (!t->file) {
            emscripten_fetch_close(fetch);
            log("error code:%d for download url:%s", -1, t->url.c_str());
            return handBack(t, eDownError);
        }
        const size_t size = size_t(fetch->numBytes);
        const bool whole = size == 0 || fileDataProcess(const_cast<char*>(fetch->data), 1, size, t.get()) == size;
        emscripten_fetch_close(fetch);
        fclose(t->file);
        t->file = nullptr;
        if (!whole || (t->fileCheck && !t->fileCheck(partial)) || std::rename(partial.c_str(), t->localPath.c_str()) != 0) {
            log("error code:%d for download url:%s", -3, t->url.c_str());
            std::remove(partial.c_str());
            return handBack(t, eDownError);
        }
        handBack(t, eDownFinished);
    };
    if (!emscripten_fetch(&attr, t->url.c_str())) {
        delete context;
        log("error code:%d for download url:%s", -2, t->url.c_str());
        handBack(t, eDownError);
    }
}
#endif
