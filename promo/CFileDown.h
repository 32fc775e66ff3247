#pragma once
// Downloads one address into one local file on a detached worker thread
// (libcurl, TLS peer and host verified; in the browser its fetch, which needs
// no worker) and reports the outcome on the main thread 1.0 s after the
// transfer has finished: the finished or the error call-action.
//
// The bytes go into "<local path>.part", renamed to the local path only when
// the transfer succeeded, so a failed download never leaves something that
// looks like a finished icon. A file that cannot be opened or a transfer that
// cannot be set up is an error like any other: the chain waiting on it ends.
//
// Lifetime: the worker never touches the downloader itself, only a transfer
// record they share (file, handle, address, byte count), so an owner may drop
// the downloader at any time, at exit too: the transfer then runs out
// unreported. Owners that go away first clear the call-actions.
#include "engine/actions/ActionInstant.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

struct sGamesInfo;

class CFileDown : public eng::Ref {
public:
    enum EDownMsgType { eDownError = 0, eDownFinished = 1 };

    CFileDown() = default;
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
    // Starts the worker (once).
    void startDownload();
    void downloadThread();
    // libcurl's write function: appends to the file, counts the bytes.
    static size_t fileDataProcess(void* data, size_t size, size_t count, void* receiver);
    // The worker's outcome, handed to the main thread.
    void handleDownMessage(EDownMsgType type);
    void _onDownFinished(float dt);
    void _onDownErr(float dt);

    const std::string& getDownUrl() const { return m_url; }
    // Bytes written; read it once the outcome has come.
    int getCurDownSize() const { return m_transfer ? m_transfer->curDownSize : 0; }

    // Seconds a transfer may stall or take to connect before it fails (default 15).
    static void setStallTimeout(int seconds);

    // What the worker works on; shared with it, so it outlives the downloader if need be.
    struct Transfer {
        std::string url, localPath;
        FILE* file = nullptr; // the worker's
        void* curl = nullptr; // the worker's
        int curDownSize = 0;  // written by the worker only
        CFileDown* owner = nullptr; // main thread only: null once the downloader is gone
    };

private:
    void disarm();
    void keepUntilNextFrame();
    static void run(std::shared_ptr<Transfer> transfer);
    static void handBack(std::shared_ptr<Transfer> transfer, EDownMsgType type);
    eng::RefPtr<eng::CallFunc> m_finishedCallback;
    eng::RefPtr<eng::CallFunc> m_errorCallback;
    int m_type = -1;
    std::string m_localPath;
    sGamesInfo* m_info = nullptr;
    std::string m_url;
    std::unique_ptr<std::thread> m_thread;
    std::shared_ptr<Transfer> m_transfer;
    static std::atomic<int> s_stallTimeout;
};
