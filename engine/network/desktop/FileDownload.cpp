// The desktop's file download: libcurl on a detached worker, on a transfer
// engine of its own so that cancel() wakes its wait at once.
#include "engine/network/FileDownload.h"
#include "engine/network/desktop/CurlLibrary.h"
#include <thread>

namespace eng {

void FileDownload::start(std::function<void(const Result&)> done)
{
    if (_started) return;
    _started = true;
    std::thread([self = shared_from_this(), done = std::move(done)] {
        const Result result = self->run();
        if (done) done(result);
    }).detach();
}

void FileDownload::wake()
{
    if (const CurlLibrary* lib = CurlLibrary::get()) lib->multi_wakeup(static_cast<CURLM*>(_engine));
}

FileDownload::Result FileDownload::run()
{
    Result r;
    _file = fopen(_path.c_str(), "wb");
    if (!_file) {
        r.status = Status::CannotOpenFile;
        return r;
    }
    std::string unavailable;
    const CurlLibrary* lib = CurlLibrary::get(&unavailable);
    CURL* curl = lib ? lib->easy_init() : nullptr;
    CURLM* multi = curl ? lib->multi_init() : nullptr;
    if (!multi) {
        if (curl) lib->easy_cleanup(curl);
        fclose(_file);
        _file = nullptr;
        r.status = Status::CannotStart;
        if (!lib) r.detail = "libcurl is unavailable: " + unavailable;
        return r;
    }
    lib->easy_setopt(curl, CURLOPT_URL, _url.c_str());
    lib->easy_setopt(curl, CURLOPT_WRITEFUNCTION, &FileDownload::write);
    lib->easy_setopt(curl, CURLOPT_WRITEDATA, this);
    lib->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib->easy_setopt(curl, CURLOPT_PROGRESSDATA, this);
    // Progress is on, but without a function of ours libcurl prints its meter
    // to stderr on every download: a silent one that lets the transfer go on.
    lib->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, +[](void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return 0; });
    lib->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    lib->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    lib->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L); // a redirect is no file
    // A server that stops sending, trickles or sends without end must not hold the transfer for ever.
    lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(_limits.stallSeconds));
    lib->easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    lib->easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(_limits.stallSeconds));
    lib->easy_setopt(curl, CURLOPT_TIMEOUT, long(_limits.totalSeconds));
    lib->easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(_limits.maxBytes)); // refused up front when announced
    lib->easy_setopt(curl, CURLOPT_FAILONERROR, 1L); // an error page is no file
    CURLcode result = CURLE_FAILED_INIT;
    if (lib->multi_add_handle(multi, curl) == CURLM_OK) {
        {
            std::lock_guard<std::mutex> lock(_lock);
            _engine = multi;
        }
        for (;;) {
            int active = 0;
            if (_cancelled || lib->multi_perform(multi, &active) != CURLM_OK) break;
            int left = 0;
            if (CURLMsg* msg = lib->multi_info_read(multi, &left); msg && msg->msg == CURLMSG_DONE) {
                result = msg->data.result;
                break;
            }
            if (!active) break;
            lib->multi_poll(multi, nullptr, 0, 10000, nullptr); // shorter when libcurl's timers say so; cancel() wakes it
        }
        {
            std::lock_guard<std::mutex> lock(_lock);
            _engine = nullptr;
        }
        lib->multi_remove_handle(multi, curl);
    }
    long code = 0;
    lib->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    lib->multi_cleanup(multi);
    lib->easy_cleanup(curl);
    const bool flushed = closeFile();
    if (_cancelled) r.status = Status::Cancelled;
    else if (_tooBig) r.status = Status::TooBig;
    else if (result != CURLE_OK) r.status = Status::TransportFailed, r.code = int(result);
    else if (code < 200 || code >= 300) r.status = Status::HttpError, r.code = int(code); // a redirect or any other non-2xx answer
    else if (!flushed) r.status = Status::WriteFailed;
    else r.status = Status::Finished;
    return r;
}

} // namespace eng
