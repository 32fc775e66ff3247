#include "promo/CFileDown.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Scheduler.h"
#include <cstdio>
#if !defined(__EMSCRIPTEN__) // the web build's transfer is in CFileDownFetch.cpp
#include "engine/network/CurlLibrary.h"
#endif

using namespace eng;

namespace {
const char* const kOutcomeKey = "CFileDown.outcome";
} // namespace

std::atomic<int> CFileDown::s_stallTimeout{15};

void CFileDown::setStallTimeout(int seconds) { s_stallTimeout = seconds < 1 ? 1 : seconds; }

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
    m_transfer->owner = this;
    MainThreadQueue::instance().beginWork();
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
    const size_t written = fwrite(data, size, count, t->file);
    t->curDownSize += int(written);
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
    if (!curl) {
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
    // A server that stops sending must not hold the chain for ever.
    lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(s_stallTimeout.load()));
    lib->easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    lib->easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(s_stallTimeout.load()));
    lib->easy_setopt(curl, CURLOPT_FAILONERROR, 1L); // an error page is no icon
    const CURLcode result = lib->easy_perform(curl);
    fflush(t->file);
    fclose(t->file);
    t->file = nullptr;
    lib->easy_cleanup(curl);
    t->curl = nullptr;
    if (result != CURLE_OK) {
        log("error code:%d for download url:%s", int(result), t->url.c_str());
        std::remove(partial.c_str());
        return handBack(t, eDownError);
    }
    if (std::rename(partial.c_str(), t->localPath.c_str()) != 0) {
        log("error code:%d for download url:%s", -3, t->url.c_str());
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
    MainThreadQueue::instance().endWork();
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
