/*
 * Downloads one file to disk and reports success or failure through a callback on the main thread.
 * Starting builds a shared Transfer holding copies of the downloader's settings and enters it in a
 * process-wide set. The transfer's end goes through finish(), which checks and renames the file,
 * then handBack(), which posts the outcome to the main-thread queue. There a scheduler timer runs
 * the callback if the downloader still exists. cancelAll() uses the same set to stop transfers and
 * wait for them.
 */
#include "promo/CFileDown.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Scheduler.h"
#include "promo/PromoLimits.h"
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <set>

using namespace eng;

namespace {
// Both outcomes are scheduled under this one key, so disarm() needn't know which is pending.
const char* const kOutcomeKey = "CFileDown.outcome";

// Every transfer between its start and its hand-back, for cancelAll().
struct Running {
    std::mutex mutex;
    std::condition_variable none;
    // Holding shared pointers keeps a transfer alive here after its downloader is destroyed.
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

// Zero and negative values become 1. The limit is read when a transfer starts, so one already
// running keeps its old value.
void CFileDown::setStallTimeout(int seconds) { s_stallTimeout = seconds < 1 ? 1 : seconds; }
void CFileDown::setTotalTimeout(int seconds) { s_totalTimeout = seconds < 1 ? 1 : seconds; }

bool CFileDown::cancelAll(double waitSeconds)
{
    Running& r = running();
    std::unique_lock<std::mutex> lock(r.mutex);
    // Stays set after the wait, so a download started later is cancelled too, until resumeAll().
    r.cancelled = true;
    for (const auto& t : r.transfers) t->download->cancel();
    // Waiting releases the mutex, which handBack() needs to remove its transfer. The result is
    // false if some are still running when the time is up.
    return r.none.wait_for(lock, std::chrono::duration<double>(waitSeconds), [&r] { return r.transfers.empty(); });
}

void CFileDown::resumeAll() { running().cancelled = false; }

CFileDown::~CFileDown()
{
    if (m_transfer) m_transfer->owner = nullptr; // a late outcome finds nobody
    // The scheduled outcome holds a plain pointer to this object and must not fire after it is
    // gone.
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
    // m_transfer is not cleared when a download ends, so each object downloads once.
    if (m_transfer) return; // started once
    m_transfer = std::make_shared<Transfer>();
    m_transfer->url = m_url;
    m_transfer->localPath = m_localPath;
    m_transfer->download = FileDownload::create(m_url, m_localPath + ".part",
                                                {m_maxBytes, s_stallTimeout.load(), s_totalTimeout.load()});
    m_transfer->fileCheck = m_fileCheck;
    m_transfer->owner = this;
    m_transfer->ticket = MainThreadQueue::instance().countNetworkWork();
    {
        Running& r = running();
        std::lock_guard<std::mutex> lock(r.mutex);
        r.transfers.insert(m_transfer);
        // Checked under the lock that guards the insertion: cancelAll() either finds this transfer
        // in the set or has already set the flag seen here.
        if (r.cancelled) m_transfer->download->cancel();
    }
    // The callback captures the transfer, not this object, so the downloader may be destroyed
    // meanwhile. The lock is already released, as handBack() takes it again.
    m_transfer->download->start([t = m_transfer](const FileDownload::Result& result) { finish(t, result); });
}

void CFileDown::finish(const std::shared_ptr<Transfer>& t, const FileDownload::Result& result)
{
    using Status = FileDownload::Status;
    const std::string& partial = t->download->getPath();
    int error = 0;
    switch (result.status) {
    case Status::Finished: break;
    case Status::CannotOpenFile:
        log("error code:%d for download url:%s", -1, t->url.c_str());
        return handBack(t, eDownError); // nothing was made
    case Status::CannotStart:
        if (result.detail.empty())
            log("error code:%d for download url:%s", -2, t->url.c_str());
        else
            log("error code:%d for download url:%s (%s)", -2, t->url.c_str(), result.detail.c_str());
        std::remove(partial.c_str());
        return handBack(t, eDownError);
    case Status::Cancelled: error = -4; break;
    case Status::TooBig: error = -5; break;
    case Status::TransportFailed:
    case Status::HttpError: error = result.code; break; // a redirect or any other non-2xx answer too
    case Status::WriteFailed: error = -6; break;
    }
    // The check sees the ".part" file before the rename, so a rejected download never appears
    // under the final name: "a.png.part" becomes "a.png" only after passing.
    if (!error && t->fileCheck && !t->fileCheck(partial)) error = -6;
    else if (!error && std::rename(partial.c_str(), t->localPath.c_str()) != 0) error = -3;
    if (error) {
        log("error code:%d for download url:%s", error, t->url.c_str());
        std::remove(partial.c_str());
        return handBack(t, eDownError);
    }
    handBack(t, eDownFinished);
}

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
    // Removed only after the outcome is posted, so when cancelAll() returns true, those outcomes
    // are already queued.
    r.transfers.erase(t);
    if (r.transfers.empty()) r.none.notify_all();
}

void CFileDown::disarm() { Director::getInstance()->getScheduler()->unschedule(kOutcomeKey, this); }

void CFileDown::_onDownFinished(float)
{
    RefPtr<CFileDown> keep(this); // the call may drop the owner's reference
    disarm();
    // A local reference keeps the action alive if it replaces or clears the finished callback
    // while running.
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
    // Balances the retain() above, which outlasts the caller's local reference.
    MainThreadQueue::instance().post([this] { release(); });
}
