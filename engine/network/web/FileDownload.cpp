// The web's file download: the browser's fetch, which runs the transfer
// itself and calls back on the main thread (no worker: the build for a page
// that is not cross-origin isolated has none). The body arrives whole and
// goes into the file then; the status and the byte cap decide as on the
// desktop. The browser follows redirects itself.
#include "engine/network/FileDownload.h"
#include <cstring>
#include <emscripten/fetch.h>

namespace eng {

namespace {
// What rides with a fetch until its callback.
struct FetchContext {
    std::shared_ptr<FileDownload> download;
    std::function<void(const FileDownload::Result&)> done;
};
} // namespace

void FileDownload::start(std::function<void(const Result&)> done)
{
    if (_started) return;
    _started = true;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = unsigned(_limits.totalSeconds) * 1000u;
    auto* context = new FetchContext{shared_from_this(), std::move(done)};
    attr.userData = context;
    attr.onsuccess = attr.onerror = [](emscripten_fetch_t* fetch) {
        std::unique_ptr<FetchContext> context(static_cast<FetchContext*>(fetch->userData));
        FileDownload& self = *context->download;
        Result r;
        const int status = fetch->status;
        if (status < 200 || status >= 300) { // no reply (0), or an error page: no file
            r.status = status == 0 ? Status::TransportFailed : Status::HttpError;
            r.code = status;
        } else if (!(self._file = fopen(self._path.c_str(), "wb"))) {
            r.status = Status::CannotOpenFile;
        } else {
            const size_t size = size_t(fetch->numBytes);
            const bool whole = size == 0 || write(const_cast<char*>(fetch->data), 1, size, &self) == size;
            const bool flushed = self.closeFile();
            r.status = self._cancelled ? Status::Cancelled
                       : self._tooBig  ? Status::TooBig
                       : !whole        ? Status::TransportFailed
                       : !flushed      ? Status::WriteFailed
                                       : Status::Finished;
        }
        emscripten_fetch_close(fetch);
        if (context->done) context->done(r);
    };
    if (!emscripten_fetch(&attr, _url.c_str())) {
        std::unique_ptr<FetchContext> failed(context);
        Result r;
        r.status = Status::CannotStart;
        if (failed->done) failed->done(r);
    }
}

// The browser's transfer cannot be woken: a cancelled one ends when its reply is in.
void FileDownload::wake() {}

} // namespace eng
