#pragma once
// Hands work from other threads (texture decoding, HTTP replies, downloads,
// toolkit callbacks) to the main thread, which runs it at the start of a frame.
//
// Deterministic runs: a background job that a frame must wait for brackets
// itself with beginWork()/endWork() (endWork after posting its result). The
// headless director calls waitForIdle() before draining, so a script means the
// same on a fast and a slow machine. Jobs posted with postEarly() are run by
// the main thread while it waits there (and first by drain()): work the game
// cannot see until a later job, like uploading a decoded picture, overlaps
// with the work still going on.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace eng {

class MainThreadQueue {
public:
    static MainThreadQueue& instance();

    // Any thread: queue `job` to run on the main thread.
    void post(std::function<void()> job);
    // Any thread: queue `job` to run on the main thread as soon as it can,
    // even during waitForIdle() and ahead of post()'s jobs. Only for work
    // with no effect the game sees but through a job it posts in turn.
    void postEarly(std::function<void()> job);
    // Any thread: a background job the frame waits for has started / finished.
    void beginWork();
    void endWork();
    // Main thread: run every queued job (jobs posted meanwhile run too). Returns how many ran.
    size_t drain();
    // Main thread: blocks until no background work is outstanding, or
    // `timeoutSeconds` of real time pass, running early jobs meanwhile.
    // Returns true when idle.
    bool waitForIdle(double timeoutSeconds = 60.0);
    // Main thread: the rest of a window frame. Runs early jobs as they come
    // until `deadline` or until no background work is outstanding, and never
    // starts one after the deadline (the next frame's drain() has it then).
    void runEarlyJobsUntil(std::chrono::steady_clock::time_point deadline);
    int pendingWork() const;
    size_t queued() const;

private:
    mutable std::mutex _mutex;
    std::condition_variable _idle;
    std::deque<std::function<void()>> _jobs, _early;
    int _pending = 0;
};

} // namespace eng
