#pragma once
// Hands work from other threads (texture decoding, HTTP replies, downloads,
// toolkit callbacks) to the main thread, which runs it at the start of a frame.
//
// Deterministic runs: a background job that a frame must wait for is counted
// by the Ticket that countWork() gives, from then until the ticket ends (after
// the job has posted its result). The headless director calls waitForIdle()
// before draining, so a script means the same on a fast and a slow machine. Jobs posted with postEarly() are run by
// the main thread while it waits there (and first by drain()): work the game
// cannot see until a later job, like uploading a decoded picture, overlaps
// with the work still going on.
//
// Work that waits on the network (HTTP replies, downloads) is waited for too,
// so a run against a healthy server is the same on every machine, but only
// for networkWait() seconds after it began: a slow, silent or trickling
// server never holds a frame longer, and its result simply comes later.
// stopWaitingForNetwork() (async-signal-safe) ends every wait for network
// work at once and for good: a stop asked for by a signal is not held by a
// server, while the game's own work (a photo being written) is still waited for.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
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
    // One piece of background work counted as outstanding, from countWork()
    // or countNetworkWork() until the ticket ends: by end(), or when it is destroyed or assigned
    // over, so work whose job is dropped without running ends all the same.
    // Move-only: moved into the job that does the work, it goes with it; a
    // moved-from or default-made ticket ends nothing. It ends once, however
    // often end() is called, from any thread (two at once included).
    class Ticket {
    public:
        Ticket() = default;
        Ticket(Ticket&& other) noexcept;
        Ticket& operator=(Ticket&& other) noexcept;
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        ~Ticket() { end(); }
        // Any thread: the work is over (call it after posting the work's result).
        void end();
        // True until the ticket has ended (false for a moved-from one).
        bool counts() const { return _queue.load() != nullptr; }

    private:
        friend class MainThreadQueue;
        Ticket(MainThreadQueue* queue, unsigned long long network) : _queue(queue), _network(network) {}
        std::atomic<MainThreadQueue*> _queue{nullptr};
        unsigned long long _network = 0; // network work's id; 0 for other work
    };
    // Any thread: a background job the frame waits for starts now.
    [[nodiscard]] Ticket countWork();
    // Any thread: background work that waits on the network starts now.
    [[nodiscard]] Ticket countNetworkWork();
    // Seconds a frame waits, at most, for network work after it began (default 1).
    static void setNetworkWait(double seconds);
    static double networkWait();
    // Any thread, also a signal handler: no wait, now or later, waits for network work.
    static void stopWaitingForNetwork();
    static bool isNetworkWaitStopped();
    // Main thread: run every queued job (jobs posted meanwhile run too). Returns how many ran.
    size_t drain();
    // Main thread: blocks until no background work is outstanding (network
    // work past its networkWait() does not count), or `timeoutSeconds` of real
    // time pass, running early jobs meanwhile.
    // Returns true when idle.
    bool waitForIdle(double timeoutSeconds = 60.0);
    // Main thread: the rest of a window frame. Runs early jobs as they come
    // until `deadline` or until no background work is outstanding, and never
    // starts one after the deadline (the next frame's drain() has it then).
    void runEarlyJobsUntil(std::chrono::steady_clock::time_point deadline);
    // Background work outstanding, network work included.
    int pendingWork() const;
    size_t queued() const;

private:
    // A ticket's work is over: network work's id, or 0 for other work.
    void uncount(unsigned long long network);
    mutable std::mutex _mutex;
    std::condition_variable _idle;
    std::deque<std::function<void()>> _jobs, _early;
    int _pending = 0;
    // Network work in flight: its id -> the time after which no frame waits for it.
    std::map<unsigned long long, std::chrono::steady_clock::time_point> _network;
    unsigned long long _nextNetworkId = 1;
    // True while some network work is still within its wait.
    bool networkWaited(std::chrono::steady_clock::time_point now) const;
};

} // namespace eng
