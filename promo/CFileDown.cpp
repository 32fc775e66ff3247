#include "promo/CFileDown.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Scheduler.h"
#include <cstdio>
#include <curl/curl.h>

using namespace eng;

namespace {
const char* const kOutcomeKey = "CFileDown.outcome";
} // namespace

std::atomic<int> CFileDown::s_stallTimeout{15};

void CFileDown::setStallTimeout(int seconds) { s_stallTimeout = seconds < 1 ? 1 : seconds; }

CFileDown::~CFileDown()
{
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    // The worker has handed back before this runs (it holds a reference until then).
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
    if (m_started) return;
    m_started = true;
    retain(); // released on the main thread once the outcome has been reported
    MainThreadQueue::instance().beginWork();
    m_thread = std::make_unique<std::thread>(&CFileDown::downloadThread, this);
    m_thread->detach();
}

size_t CFileDown::fileDataProcess(void* data, size_t size, size_t count, void* receiver)
{
    auto* self = static_cast<CFileDown*>(receiver);
    const size_t written = fwrite(data, size, count, self->m_file);
    self->m_curDownSize += int(written);
    return written;
}

void CFileDown::downloadThread()
{
    const std::string partial = m_localPath + ".part";
    m_file = fopen(partial.c_str(), "wb");
    if (!m_file) {
        log("error code:%d for download url:%s", -1, m_url.c_str());
        handleDownMessage(eDownError);
        return;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        fclose(m_file);
        m_file = nullptr;
        std::remove(partial.c_str());
        log("error code:%d for download url:%s", -2, m_url.c_str());
        handleDownMessage(eDownError);
        return;
    }
    m_curl = curl;
    curl_easy_setopt(curl, CURLOPT_URL, m_url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CFileDown::fileDataProcess);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_PROGRESSDATA, this);
    // Progress is on, but without a function of ours libcurl prints its meter
    // to stderr on every download: a silent one that lets the transfer go on.
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, +[](void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return 0; });
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // A server that stops sending must not hold the chain for ever.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(s_stallTimeout.load()));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(s_stallTimeout.load()));
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L); // an error page is no icon
    const CURLcode result = curl_easy_perform(curl);
    fflush(m_file);
    fclose(m_file);
    m_file = nullptr;
    if (result != CURLE_OK) {
        log("error code:%d for download url:%s", int(result), m_url.c_str());
        std::remove(partial.c_str());
        curl_easy_cleanup(curl);
        m_curl = nullptr;
        handleDownMessage(eDownError);
        return;
    }
    const bool renamed = std::rename(partial.c_str(), m_localPath.c_str()) == 0;
    if (!renamed) {
        log("error code:%d for download url:%s", -3, m_url.c_str());
        std::remove(partial.c_str());
    }
    curl_easy_cleanup(curl);
    m_curl = nullptr;
    handleDownMessage(renamed ? eDownFinished : eDownError);
}

void CFileDown::handleDownMessage(EDownMsgType type)
{
    // Runs on the worker: everything else happens on the main thread.
    MainThreadQueue::instance().post([this, type] {
        Director::getInstance()->getScheduler()->schedule(
            [this, type](float dt) { type == eDownFinished ? _onDownFinished(dt) : _onDownErr(dt); }, this, 0, 0, 1.0f, false,
            kOutcomeKey);
    });
    MainThreadQueue::instance().endWork();
}

void CFileDown::disarm() { Director::getInstance()->getScheduler()->unschedule(kOutcomeKey, this); }

void CFileDown::_onDownFinished(float)
{
    disarm();
    RefPtr<CallFunc> action = m_finishedCallback;
    if (action) action->execute();
    // The worker's reference goes on the next frame, not inside the scheduler's own bookkeeping.
    MainThreadQueue::instance().post([this] { release(); });
}

void CFileDown::_onDownErr(float)
{
    disarm();
    RefPtr<CallFunc> action = m_errorCallback;
    if (action) action->execute();
    MainThreadQueue::instance().post([this] { release(); });
}
