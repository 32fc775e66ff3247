#include "engine/base/MainThreadQueue.h"
#include <chrono>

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
    _jobs.push_back(std::move(job));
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
            if (_jobs.empty()) break;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        job();
        ++ran;
    }
    return ran;
}

bool MainThreadQueue::waitForIdle(double timeoutSeconds)
{
    std::unique_lock<std::mutex> lock(_mutex);
    return _idle.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [this] { return _pending == 0; });
}

int MainThreadQueue::pendingWork() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _pending;
}

size_t MainThreadQueue::queued() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _jobs.size();
}

} // namespace eng
