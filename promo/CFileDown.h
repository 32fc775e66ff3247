#pragma once
// Downloads one address into one local file on a detached worker thread
// (libcurl, TLS peer and host verified) and reports the outcome on the main
// thread 1.0 s after the worker has finished: the finished or the error
// call-action.
//
// The bytes go into "<local path>.part", renamed to the local path only when
// the transfer succeeded, so a failed download never leaves something that
// looks like a finished icon. A file that cannot be opened or a transfer that
// cannot be set up is an error like any other: the chain waiting on it ends.
//
// Lifetime: the downloader keeps itself alive from startDownload() until its
// outcome has been reported, so its owner may drop it any time; an owner that
// goes away first clears the call-actions (they point at it).
// The worker touches only the file, the transfer handle and the byte count.
#include "engine/actions/ActionInstant.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include <atomic>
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
    int getCurDownSize() const { return m_curDownSize; }

    // Seconds a transfer may stall or take to connect before it fails (default 15).
    static void setStallTimeout(int seconds);

private:
    void disarm();
    eng::RefPtr<eng::CallFunc> m_finishedCallback;
    eng::RefPtr<eng::CallFunc> m_errorCallback;
    int m_type = -1;
    std::string m_localPath;
    sGamesInfo* m_info = nullptr;
    void* m_curl = nullptr; // the worker's
    FILE* m_file = nullptr; // the worker's
    std::string m_url;
    std::unique_ptr<std::thread> m_thread;
    int m_curDownSize = 0;
    bool m_started = false;
    static std::atomic<int> s_stallTimeout;
};
