#pragma once
// Downloads one address into one local file through the engine's file
// download (a detached worker with libcurl, TLS peer and host verified; in
// the browser its fetch, which needs no worker) and reports the outcome on
// the main thread 1.0 s after the transfer has finished: the finished or the
// error call-action.
//
// The bytes go into "<local path>.part", renamed to the local path only when
// the transfer succeeded with a 2xx answer and the owner's file check (if
// any) accepts the file, so a failed download never leaves something that
// looks like a finished icon; a failed one leaves no ".part" either. A file
// that cannot be opened or a transfer that cannot be set up is an error like
// any other: the chain waiting on it ends.
//
// Bounded: no redirect is followed (a 3xx is an error), a download stops
// past its byte cap (setMaxBytes) and past its total time, and cancelAll()
// cuts every transfer at once (the game's exit, a signal).
//
// Lifetime: the worker never touches the downloader itself, only a transfer
// record they share (the engine's transfer, address, byte count), so an owner may drop
// the downloader at any time, at exit too: the transfer then runs out
// unreported. Owners that go away first clear the call-actions.
#include "engine/actions/ActionInstant.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/network/FileDownload.h"
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct sGamesInfo;

class CFileDown : public eng::Ref {
public:
    enum EDownMsgType { eDownError = 0, eDownFinished = 1 };

    CFileDown();
    ~CFileDown() override;

    virtual eng::CallFunc* getFinishedCallback() const { return m_finishedCallback.get(); }
    virtual void setFinishedCallback(eng::CallFunc* action);
    virtual eng::CallFunc* getErrorCallback() const { return m_errorCallback.get(); }
    virtual void setErrorCallback(eng::CallFunc* action);

    // The owner's games-info type and entry (not owned).
    int getType() const { return m_type; }
    void setType(int type) { m_type = type; }
    sGamesInfo* getInfo() const { return m_info; }
    void setInfo(sGamesInfo* info) { m_info = info; }

    // Stores the address and the file; starts at once when `start`.
    void download(const std::string& url, const std::string& localPath, bool start);
    // Starts the transfer (once).
    void startDownload();
    // The worker's outcome, handed to the main thread.
    void handleDownMessage(EDownMsgType type);
    void _onDownFinished(float dt);
    void _onDownErr(float dt);

    const std::string& getDownUrl() const { return m_url; }
    // Bytes written (at most the byte cap); read it once the outcome has come.
    int getCurDownSize() const { return m_transfer && m_transfer->download ? int(std::min<std::int64_t>(m_transfer->download->bytes(), INT32_MAX)) : 0; }

    // Bytes the file may have at most (default PromoLimits::kMaxIconBytes).
    void setMaxBytes(std::int64_t bytes) { m_maxBytes = bytes; }
    // Run on the worker on the finished file before it takes its name; false fails the download.
    void setFileCheck(std::function<bool(const std::string& path)> check) { m_fileCheck = std::move(check); }

    // Seconds a transfer may stall or take to connect before it fails
    // (default PromoLimits::kIconStallSeconds), and seconds it may take in
    // all (default PromoLimits::kIconTotalSeconds). Tests shorten them.
    static void setStallTimeout(int seconds);
    static void setTotalTimeout(int seconds);
    // Any thread: cuts every transfer in flight and later ones before they
    // start; their outcomes are errors and no ".part" stays. Waits up to
    // `waitSeconds` for the workers to have cleaned up; true when they have.
    // For the game's exit; resumeAll() lets downloads run again (tests).
    static bool cancelAll(double waitSeconds);
    static void resumeAll();

    // What the worker works on; shared with it, so it outlives the downloader if need be.
    struct Transfer {
        std::string url, localPath;
        std::shared_ptr<eng::FileDownload> download; // into "<local path>.part"
        std::function<bool(const std::string&)> fileCheck;
        CFileDown* owner = nullptr; // main thread only: null once the downloader is gone
        eng::MainThreadQueue::Ticket ticket; // the MainThreadQueue's network work, ended once handed back
    };

private:
    void disarm();
    void keepUntilNextFrame();
    // On the transfer's thread: the finished file checked and named, or removed.
    static void finish(const std::shared_ptr<Transfer>& transfer, const eng::FileDownload::Result& result);
    static void handBack(std::shared_ptr<Transfer> transfer, EDownMsgType type);
    eng::RefPtr<eng::CallFunc> m_finishedCallback;
    eng::RefPtr<eng::CallFunc> m_errorCallback;
    int m_type = -1;
    std::string m_localPath;
    sGamesInfo* m_info = nullptr;
    std::string m_url;
    std::shared_ptr<Transfer> m_transfer;
    std::int64_t m_maxBytes;
    std::function<bool(const std::string&)> m_fileCheck;
    static std::atomic<int> s_stallTimeout, s_totalTimeout;
};
