/*
 * Carries jobs from other threads to the one that calls drain, and lets a thread wait until
 * counted work is over. A worker must post its result before ending its ticket, or a waiter could
 * see no work left and drain too early. Plain work is a count; network work maps an id to the time
 * until which it is waited for. Jobs run with the mutex released, so they may post or end tickets
 * themselves.
 */
#include "engine/base/MainThreadQueue.h"

namespace eng {

namespace {
std::atomic<double> s_networkWait{1.0};
std::atomic<bool> s_networkWaitStopped{false};
static_assert(std::atomic<bool>::is_always_lock_free, "stopWaitingForNetwork() is called from signal handlers");
// While waiting, how often a stop from a signal handler (which cannot notify) is looked for.
constexpr auto kInterruptPoll = std::chrono::milliseconds(20);
} // namespace

// Read when a ticket is taken, so tickets already out keep their time. A negative wait becomes 0,
// which holds nobody up.
void MainThreadQueue::setNetworkWait(double seconds) { s_networkWait = seconds < 0 ? 0 : seconds; }
double MainThreadQueue::networkWait() { return s_networkWait; }
// Only a lock-free store, since a signal handler may neither lock the mutex nor notify. Nothing
// sets the flag back.
void MainThreadQueue::stopWaitingForNetwork() { s_networkWaitStopped.store(true); }
bool MainThreadQueue::isNetworkWaitStopped() { return s_networkWaitStopped.load(); }

MainThreadQueue::Ticket::Ticket(Ticket&& other) noexcept
    : _queue(other._queue.exchange(nullptr)), _network(other._network)
{
}

MainThreadQueue::Ticket& MainThreadQueue::Ticket::operator=(Ticket&& other) noexcept
{
    if (this != &other) {
        // The work held so far ends first; without the check above, self-assignment would end its
        // own work.
        end();
        _network = other._network;
        _queue = other._queue.exchange(nullptr);
    }
    return *this;
}

void MainThreadQueue::Ticket::end()
{
    // Whichever caller takes the queue pointer ends the work; any other finds null.
    if (MainThreadQueue* queue = _queue.exchange(nullptr)) queue->uncount(_network);
}

MainThreadQueue::Ticket MainThreadQueue::countNetworkWork()
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                               std::chrono::duration<double>(s_networkWait.load()));
    std::lock_guard<std::mutex> lock(_mutex);
    // Must not be 0, which uncount reads as plain work.
    const unsigned long long id = _nextNetworkId++;
    _network[id] = until;
    return Ticket(this, id);
}

// The caller holds the mutex. With a wait of 1 second, a ticket taken at 10.0 counts until 11.0;
// its entry stays in the map until the ticket ends.
bool MainThreadQueue::networkWaited(std::chrono::steady_clock::time_point now) const
{
    if (s_networkWaitStopped) return false;
    for (const auto& [ticket, until] : _network)
        if (until > now) return true;
    return false;
}

MainThreadQueue& MainThreadQueue::instance()
{
    // Never destroyed: a worker that outlives main() (a PNG writer, a download)
    // may still post, and must find the queue there. Its jobs then never run.
    static MainThreadQueue* queue = new MainThreadQueue();
    return *queue;
}

void MainThreadQueue::post(std::function<void()> job)
{
    // No notify: the waiting methods run early jobs only.
    std::lock_guard<std::mutex> lock(_mutex);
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

MainThreadQueue::Ticket MainThreadQueue::countWork()
{
    std::lock_guard<std::mutex> lock(_mutex);
    ++_pending;
    return Ticket(this, 0);
}

void MainThreadQueue::uncount(unsigned long long network)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (network) _network.erase(network);
        else --_pending; // a ticket ends once, so the count never goes below 0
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
            // Chosen anew for each job, so an early job posted by a running one goes ahead of the
            // plain jobs left, within this same drain.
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
        const auto now = std::chrono::steady_clock::now();
        const bool busy = _pending > 0 || networkWaited(now);
        if (!busy && _early.empty()) return true;
        // At the deadline only counted work gives false; early jobs still queued are left for
        // drain.
        if (now >= deadline) return !busy;
        if (_early.empty()) {
            // The short sleep also notices a network ticket running out of time, which notifies
            // nobody. With 5 ms to the deadline it sleeps 5, not 20.
            _idle.wait_until(lock, std::min(deadline, now + kInterruptPoll));
            continue;
        }
        {
            auto job = std::move(_early.front());
            _early.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }
}

void MainThreadQueue::runEarlyJobsUntil(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        if (!_idle.wait_until(lock, deadline, [this] {
                return (_pending == 0 && !networkWaited(std::chrono::steady_clock::now())) || !_early.empty();
            }))
            return;
        // Woken with no early job means the work is over; past the deadline, early jobs stay
        // queued.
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
    // Network tickets past their time still count, so this can be above 0 after waitForIdle
    // returned true.
    return _pending + int(_network.size());
}

size_t MainThreadQueue::queued() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _jobs.size() + _early.size();
}

} // namespace eng
