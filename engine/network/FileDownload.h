#pragma once
// One GET of an http or https address into one local file: the body goes to
// the file as it comes, never whole into memory (in the browser, whose fetch
// hands it over whole, it is written at the end).
//
// Bounded: TLS peer and host verified; no redirect followed (a 3xx is an
// HttpError like any other answer that is not 2xx; the browser follows
// redirects itself); an announced body past the byte cap is refused before it
// comes, and the transfer stops where the cap would be passed; it fails when
// connecting or a stall (under one byte a second) lasts `stallSeconds`, or
// when it lasts `totalSeconds` in all (the browser: the total only).
// cancel() cuts it from any thread.
//
// Threads: start() runs the transfer on a detached worker of its own (in the
// browser, whose fetch needs no worker, it calls back on the main thread);
// `done` runs once, on that thread, after the file has been closed. The
// transfer keeps itself alive until then, so its owner may let go at any
// time. What a failed transfer leaves in the file is the caller's to remove.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace eng {

class FileDownload : public std::enable_shared_from_this<FileDownload> {
public:
    struct Limits {
        std::int64_t maxBytes = 0; // bytes the file may have at most
        int stallSeconds = 10;     // to connect, and with no byte coming (at least 1)
        int totalSeconds = 20;     // for the whole transfer (at least 1)
    };
    enum class Status {
        Finished,        // a 2xx answer; the whole body is in the file, flushed and closed
        CannotOpenFile,  // the file could not be created (a folder that does not exist)
        CannotStart,     // no transfer could be set up; `detail` says why (no libcurl to load)
        Cancelled,       // cancel() came first
        TooBig,          // the body would pass maxBytes
        TransportFailed, // no answer, a cut or timed-out transfer, a write the file refused; `code`: the transport's error
        HttpError,       // an answer that is not 2xx; `code`: its status
        WriteFailed,     // the file could not be flushed
    };
    struct Result {
        Status status = Status::CannotStart;
        int code = 0;
        std::string detail;
    };

    // Makes the transfer of `url` into the file `path` (created or emptied when it starts).
    static std::shared_ptr<FileDownload> create(const std::string& url, const std::string& path, const Limits& limits);

    // Starts the transfer (once; later calls do nothing). See the top for the thread `done` runs on.
    void start(std::function<void(const Result&)> done);
    // Any thread: the transfer stops as soon as it can and ends Cancelled;
    // called before start(), it ends so at once when started.
    void cancel();
    // Any thread: bytes written to the file so far (at most maxBytes).
    std::int64_t bytes() const { return _bytes.load(); }

    const std::string& getUrl() const { return _url; }
    const std::string& getPath() const { return _path; }

    FileDownload(const FileDownload&) = delete;
    FileDownload& operator=(const FileDownload&) = delete;
    ~FileDownload();

private:
    FileDownload(const std::string& url, const std::string& path, const Limits& limits);
    // The transfer, on the worker start() runs it on (libcurl only: the browser runs its own).
    Result run();
    // Appends `size` × `count` bytes to the file unless cancelled or past the
    // cap; returns the items written (fewer ends the transfer).
    static size_t write(void* data, size_t size, size_t count, void* self);
    // Flushes and closes the file; false when the flush failed.
    bool closeFile();
    // The back end's wake-up of a transfer waiting for its sockets; under _lock.
    void wake();

    const std::string _url, _path;
    const Limits _limits;
    FILE* _file = nullptr; // the transfer's thread only
    std::atomic<std::int64_t> _bytes{0};
    bool _tooBig = false; // the transfer's thread only
    std::atomic<bool> _cancelled{false};
    bool _started = false; // the starting thread only
    // Cancelling: the back end's transfer engine, woken under the lock.
    std::mutex _lock;
    void* _engine = nullptr;
};

} // namespace eng
