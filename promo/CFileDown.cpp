#include "promo/CFileDown.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Scheduler.h"
#include "promo/PromoLimits.h"
#include <condition_variable>
#include <cstdio>
#include <set>
#if !defined(__EMSCRIPTEN__) // the web build's transfer is in CFileDownFetch.cpp
#include "engine/network/CurlLibrary.h"
#endif

using namespace eng;

namespace {
const char* const kOutcomeKey = "CFileDown.outcome";

// Every transfer between its start and its hand-back, for cancelAll().
struct Running {
    std::mutex mutex;
    std::condition_variable none;
    std::set<std::shared_ptr<CFileDown::Transfer>> transfers;
    std::atomic<bool> cancelled{false};
};
Running& running()
{
    static auto* r = new Running(); // never destroyed: a worker may outlive main()
    return *r;
}
} // namespace

std::atomic<int> CFileDown::s_stallTimeout{PromoLimits::kIconStallSeconds};
std::atomic<int> CFileDown::s_totalTimeout{PromoLimits::kIconTotalSeconds};

CFileDown::CFileDown() : m_maxBytes(PromoLimits::kMaxIconBytes) {}

void CFileDown::setStallTimeout(int seconds) { s_stallTimeout = seconds < 1 ? 1 : seconds; }
void CFileDown::setTotalTimeout(int seconds) { s_totalTimeout = seconds < 1 ? 1 : seconds; }

void CFileDown::cancel(Transfer& t)
{
    std::lock_guard<std::mutex> lock(t.lock);
    t.cancelled = true;
#if !defined(__EMSCRIPTEN__)
    if (t.multi)
        if (const CurlLibrary* lib = CurlLibrary::get()) lib->multi_wakeup(static_cast<CURLM*>(t.multi));
#endif
}

bool CFileDown::cancelAll(double waitSeconds)
{
    Running& r = running();
    std::unique_lock<std::mutex> lock(r.mutex);
    r.cancelled = true;
    for (const auto& t : r.transfers) cancel(*t);
    return r.none.wait_for(lock, std::chrono::duration<double>(waitSeconds), [&r] { return r.transfers.empty(); });
}

void CFileDown::resumeAll() { running().cancelled = false; }

CFileDown::~CFileDown()
{
    if (m_transfer) m_transfer->owner = nullptr; // a late outcome finds nobody
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

void CFileDown::setFinishedCallback(CallFunc* action)
{
    if (m_finishedCallback.get() != action) m_finishedCallback = action;
}

void CFileDown::setErrorCallback(CallFunc* action)
{
    if (m_errorCallback.get() != action) m_errorCallback = action;
}

void CFileDown::download(const std::string& url, const std::string& localPath, bool start)
{
    m_url = url;
    m_localPath = localPath;
    if (start) startDownload();
}

void CFileDown::startDownload()
{
    if (m_transfer) return; // started once
    m_transfer = std::make_shared<Transfer>();
    m_transfer->url = m_url;
    m_transfer->localPath = m_localPath;
    m_transfer->maxBytes = m_maxBytes;
    m_transfer->fileCheck = m_fileCheck;
    m_transfer->owner = this;
    m_transfer->ticket = MainThreadQueue::instance().countNetworkWork();
    {
        Running& r = running();
        std::lock_guard<std::mutex> lock(r.mutex);
        r.transfers.insert(m_transfer);
        if (r.cancelled) m_transfer->cancelled = true;
    }
#if defined(__EMSCRIPTEN__)
    run(m_transfer); // the browser runs the transfer itself and calls back on this thread
#else
    m_thread = std::make_unique<std::thread>(&CFileDown::run, m_transfer);
    m_thread->detach();
#endif
}

void CFileDown::downloadThread() { run(m_transfer); }

// Both transfers (libcurl here, the browser's fetch in CFileDownFetch.cpp) write through this.
size_t CFileDown::fileDataProcess(void* data, size_t size, size_t count, void* receiver)
{
    auto* t = static_cast<Transfer*>(receiver);
    const size_t bytes = size * count;
    if (t->cancelled || std::int64_t(bytes) > t->maxBytes - t->curDownSize) {
        t->tooBig = !t->cancelled;
        return 0; // the transfer ends with a write error
    }
    const size_t written = fwrite(data, size, count, t->file);
    t->curDownSize += std::int64_t(written * size);
    return written;
}

#if !defined(__EMSCRIPTEN__)

void CFileDown::run(std::shared_ptr<Transfer> t)
{
    const std::string partial = t->localPath + ".part";
    t->file = fopen(partial.c_str(), "wb");
    if (!t->file) {
        log("error code:%d for download url:%s", -1, t->url.c_str());
        return handBack(t, eDownError);
    }
    std::string unavailable;
    const CurlLibrary* lib = CurlLibrary::get(&unavailable);
    CURL* curl = lib ? lib->easy_init() : nullptr;
    CURLM* multi = curl ? lib->multi_init() : nullptr;
    if (!multi) {
        if (curl) lib->easy_cleanup(curl);
        fclose(t->file);
        t->file = nullptr;
        std::remove(partial.c_str());
        if (lib)
            log("error code:%d for download url:%s", -2, t->url.c_str());
        else
            log("error code:%d for download url:%s (libcurl is unavailable: %s)", -2, t->url.c_str(), unavailable.c_str());
        return handBack(t, eDownError);
    }
    t->curl = curl;
    lib->easy_setopt(curl, CURLOPT_URL, t->url.c_str());
    lib->easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CFileDown::fileDataProcess);
    lib->easy_setopt(curl, CURLOPT_WRITEDATA, t.get());
    lib->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib->easy_setopt(curl, CURLOPT_PROGRESSDATA, t.get());
    // Progress is on, but without a function of ours libcurl prints its meter
    // to stderr on every download: a silent one that lets the transfer go on.
    lib->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, +[](void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return 0; });
    lib->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    lib->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    lib->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L); // a redirect is no icon
    // A server that stops sending, trickles or sends without end must not hold the chain for ever.
    lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(s_stallTimeout.load()));
    lib->easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    lib->easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(s_stallTimeout.load()));
    lib->easy_setopt(curl, CURLOPT_TIMEOUT, long(s_totalTimeout.load()));
    lib->easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t->maxBytes)); // refused up front when announced
    lib->easy_setopt(curl, CURLOPT_FAILONERROR, 1L); // an error page is no icon
    // A transfer engine of its own, so that cancel() can wake the wait at once.
    CURLcode result = CURLE_FAILED_INIT;
    if (lib->multi_add_handle(multi, curl) == CURLM_OK) {
        {
            std::lock_guard<std::mutex> lock(t->lock);
            t->multi = multi;
        }
        for (;;) {
            int active = 0;
            if (t->cancelled || lib->multi_perform(multi, &active) != CURLM_OK) break;
            int left = 0;
            if (CURLMsg* msg = lib->multi_info_read(multi, &left); msg && msg->msg == CURLMSG_DONE) {
                result = msg->data.result;
                break;
            }
            if (!active) break;
            lib->multi_poll(multi, nullptr, 0, 10000, nullptr); // shorter when libcurl's timers say so; cancel() wakes it
        }
        {
            std::lock_guard<std::mutex> lock(t->lock);
            t->multi = nullptr;
        }
        lib->multi_remove_handle(multi, curl);
    }
    long code = 0;
    lib->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    lib->multi_cleanup(multi);
    lib->easy_cleanup(curl);
    t->curl = nullptr;
    const bool flushed = fflush(t->file) == 0;
    fclose(t->file);
    t->file = nullptr;
    int error = 0;
    if (t->cancelled) error = -4;
    else if (t->tooBig) error = -5;
    else if (result != CURLE_OK) error = int(result);
    else if (code < 200 || code >= 300) error = int(code); // a redirect or any other non-2xx answer
    else if (!flushed || (t->fileCheck && !t->fileCheck(partial))) error = -6;
    else if (std::rename(partial.c_str(), t->localPath.c_str()) != 0) error = -3;
    if (error) {
        log("error code:%d for download url:%s", error, t->url.c_str());
        std::remove(partial.c_str());
        return handBack(t, eDownError);
    }
    handBack(t, eDownFinished);
}

#endif

void CFileDown::handleDownMessage(EDownMsgType type)
{
    if (m_transfer) handBack(m_transfer, type);
}

void CFileDown::handBack(std::shared_ptr<Transfer> t, EDownMsgType type)
{
    // Runs on the worker (in the browser, on the main thread): everything else
    // happens on the main thread, and only while the downloader is still there.
    MainThreadQueue::instance().post([t, type] {
        CFileDown* self = t->owner;
        if (!self) return;
        Director::getInstance()->getScheduler()->schedule(
            [self, type](float dt) { type == eDownFinished ? self->_onDownFinished(dt) : self->_onDownErr(dt); }, self, 0, 0, 1.0f,
            false, kOutcomeKey);
    });
    t->ticket.end();
    Running& r = running();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.transfers.erase(t);
    if (r.transfers.empty()) r.none.notify_all();
}

void CFileDown::disarm() { Director::getInstance()->getScheduler()->unschedule(kOutcomeKey, this); }

void CFileDown::_onDownFinished(float)
{
    RefPtr<CFileDown> keep(this); // the call may drop the owner's reference
    disarm();
    RefPtr<CallFunc> action = m_finishedCallback;
    if (action) action->execute();
    keepUntilNextFrame();
}

void CFileDown::_onDownErr(float)
{
    RefPtr<CFileDown> keep(this);
    disarm();
    RefPtr<CallFunc> action = m_errorCallback;
    if (action) action->execute();
    keepUntilNextFrame();
}

void CFileDown::keepUntilNextFrame()
{
    // Not destroyed inside the scheduler's own bookkeeping: the last reference goes on the next frame.
    retain();
    MainThreadQueue::instance().post([this] { release(); });
}
