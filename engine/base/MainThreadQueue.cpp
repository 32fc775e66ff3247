/*
 * Keeps two job queues behind one mutex. Other threads push; the main thread pops a job under the
 * lock but runs it unlocked, so a job may itself post more. A separate count tracks background
 * work, and the condition variable wakes a waiting main thread when an early job arrives or a
 * piece of work ends.
 */
#include "engine/base/MainThreadQueue.h"

namespace eng {

MainThreadQueue& MainThreadQueue::instance()
{
    // Never destroyed: a worker that outlives main() (a PNG writer, a download)
    // may still post, and must find the queue there. Its jobs then never run.
    static MainThreadQueue* queue = new MainThreadQueue();
    return *queue;
}

void MainThreadQueue::post(std::function<void()> job)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // No notify here: the waits look only at early jobs and the pending count, so an ordinary job
    // stays queued until drain().
    _jobs.push_back(std::move(job));
}

void MainThreadQueue::postEarly(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _early.push_back(std::move(job));
    }
    _idle.notify_all();
}

void MainThreadQueue::beginWork()
{
    std::lock_guard<std::mutex> lock(_mutex);
    ++_pending;
}

void MainThreadQueue::endWork()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_pending > 0) --_pending;
    }
    _idle.notify_all();
}

size_t MainThreadQueue::drain()
{
    size_t ran = 0;
    for (;;) {
        std::function<void()> job;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // Chosen afresh for each job, so an early job posted by a running one goes ahead of
            // the ordinary jobs still queued.
            auto& from = _early.empty() ? _jobs : _early;
            if (from.empty()) break;
            job = std::move(from.front());
            from.pop_front();
        }
        job();
        ++ran;
    }
    return ran;
}

bool MainThreadQueue::waitForIdle(double timeoutSeconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                            std::chrono::duration<double>(timeoutSeconds));
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _idle.wait_until(lock, deadline, [this] { return _pending == 0 || !_early.empty(); });
        // Early jobs come before the idle check, so a true result also means none was left queued.
        // Those already queued at the deadline are still run here.
        if (!_early.empty()) {
            auto job = std::move(_early.front());
            _early.pop_front();
            lock.unlock();
            job();
            lock.lock();
            continue;
        }
        return _pending == 0;
    }
}

void MainThreadQueue::runEarlyJobsUntil(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        if (!_idle.wait_until(lock, deadline, [this] { return _pending == 0 || !_early.empty(); })) return;
        // The predicate can hold although time is up, hence the second look at the clock. An empty
        // early queue here means the pending count is zero.
        if (_early.empty() || std::chrono::steady_clock::now() >= deadline) return;
        auto job = std::move(_early.front());
        _early.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

int MainThreadQueue::pendingWork() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _pending;
}

size_t MainThreadQueue::queued() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _jobs.size() + _early.size();
}

} // namespace eng
