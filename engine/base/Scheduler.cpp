/*
 * Keeps one entry per target and runs update() in passes: first the targets' update functions,
 * then their keyed timers, and last the jobs queued for the next update. Unscheduling only sets a
 * flag; compact() erases what is flagged, at once outside the passes and otherwise after them, so
 * callbacks can change the schedule while it is being walked. Targets serve only as map keys and
 * are not dereferenced, so nothing here notices when one is destroyed.
 */
#include "engine/base/Scheduler.h"

namespace eng {

namespace {
// Rounding in the frame times (1/60 s is no exact float) must not push a call
// to the next frame.
constexpr double kSlack = 1e-6;
} // namespace

void Scheduler::schedule(SchedulerFunc callback, void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key)
{
    auto it = _targets.find(target);
    if (it == _targets.end()) {
        it = _targets.emplace(target, Entry{}).first;
        // The paused argument counts only for a new entry; a target already known keeps its
        // current state.
        it->second.paused = paused;
    }
    for (auto& t : it->second.timers) {
        // A removed timer still waiting for compact() is passed over, so a callback can unschedule
        // a key and schedule it again as a new timer in the same frame.
        if (t->key == key && !t->removed) {
            t->interval = interval;
            return;
        }
    }
    auto t = std::make_shared<Timer>();
    t->key = key;
    t->callback = std::move(callback);
    t->interval = interval;
    t->repeat = repeat;
    t->delay = delay;
    // With a delay the first call comes when the delay ends; without one it comes after a full
    // interval.
    t->useDelay = delay > 0;
    it->second.timers.push_back(std::move(t));
}

void Scheduler::unschedule(const std::string& key, void* target)
{
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    for (auto& t : it->second.timers)
        if (t->key == key) t->removed = true;
    if (!_updating) compact();
}

bool Scheduler::isScheduled(const std::string& key, void* target) const
{
    auto it = _targets.find(target);
    if (it == _targets.end()) return false;
    for (auto& t : it->second.timers)
        if (t->key == key && !t->removed) return true;
    return false;
}

void Scheduler::scheduleUpdate(SchedulerFunc update, void* target, bool paused)
{
    auto it = _targets.find(target);
    if (it == _targets.end()) {
        it = _targets.emplace(target, Entry{}).first;
        it->second.paused = paused;
    }
    it->second.update = std::move(update);
    // Cancels a removal still pending, or compact() would clear the function just set.
    it->second.updateRemoved = false;
}

void Scheduler::unscheduleUpdate(void* target)
{
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    it->second.updateRemoved = true;
    if (!_updating) compact();
}

void Scheduler::unscheduleAllForTarget(void* target)
{
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    for (auto& t : it->second.timers) t->removed = true;
    it->second.updateRemoved = true;
    if (!_updating) compact();
}

void Scheduler::unscheduleAll()
{
    for (auto& [target, entry] : _targets) {
        for (auto& t : entry.timers) t->removed = true;
        entry.updateRemoved = true;
    }
    if (!_updating) compact();
}

void Scheduler::pauseTarget(void* target)
{
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second.paused = true;
}

void Scheduler::resumeTarget(void* target)
{
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(void* target) const
{
    auto it = _targets.find(target);
    return it != _targets.end() && it->second.paused;
}

void Scheduler::performInNextUpdate(std::function<void()> fn) { _nextUpdate.push_back(std::move(fn)); }

void Scheduler::compact()
{
    for (auto it = _targets.begin(); it != _targets.end();) {
        auto& timers = it->second.timers;
        std::erase_if(timers, [](const std::shared_ptr<Timer>& t) { return t->removed; });
        if (it->second.updateRemoved) {
            it->second.update = nullptr;
            it->second.updateRemoved = false;
        }
        // The paused state goes with the entry: a target scheduled again later starts from the
        // argument it passes then.
        if (timers.empty() && !it->second.update)
            it = _targets.erase(it);
        else
            ++it;
    }
}

void Scheduler::update(float dt)
{
    _updating = true;
    // Snapshot the targets: callbacks may add or remove targets and timers.
    std::vector<void*> targets;
    targets.reserve(_targets.size());
    // The map is sorted by key, so targets run in address order, not in the order they were
    // scheduled.
    for (auto& [target, entry] : _targets) targets.push_back(target);

    for (void* target : targets) {
        auto it = _targets.find(target);
        // Read afresh for each target, as an earlier callback may have paused it or removed its
        // update.
        if (it == _targets.end() || it->second.paused || it->second.updateRemoved || !it->second.update) continue;
        auto fn = it->second.update; // copy: the callback may replace itself
        fn(dt);
    }
    for (void* target : targets) {
        auto it = _targets.find(target);
        if (it == _targets.end() || it->second.paused) continue;
        // A timer that a callback adds to this same target is not in the copy and first advances
        // in the next frame.
        auto timers = it->second.timers; // shared_ptr copies keep timers alive
        for (auto& t : timers) {
            if (t->removed) continue;
            it = _targets.find(target);
            // Pausing the target from one of its callbacks also stops its remaining timers for
            // this frame.
            if (it == _targets.end() || it->second.paused) break;
            t->elapsed += dt;
            t->sinceCall += dt;
            if (t->useDelay) {
                if (t->elapsed + kSlack < t->delay) continue;
                // The overshoot counts towards the first interval: a 0.5 s delay with 0.2 s frames
                // ends at 0.6 s and leaves 0.1.
                t->elapsed -= t->delay;
                t->useDelay = false;
            } else {
                if (t->elapsed + kSlack < t->interval) continue;
                // What this frame overshot counts towards the next call, so
                // frames that do not divide the interval keep its rate; after
                // a stall of more than an interval the next call is a whole
                // interval away instead of a burst of catch-up calls.
                t->elapsed -= t->interval;
                // With interval 0.25 and 0.1 s frames, calls come at 0.3 s (0.05 left over) and
                // 0.5 s. One 0.7 s frame from zero leaves 0.45, more than an interval, so it
                // becomes 0. Interval 0 also ends up here and is due every frame.
                if (t->elapsed + kSlack >= t->interval) t->elapsed = 0;
            }
            float e = float(t->sinceCall);
            t->sinceCall = 0;
            t->timesExecuted++;
            t->callback(e);
            // The first call is not a repeat: with repeat 2 the timer goes after its third call,
            // when 3 > 2.
            if (t->repeat != REPEAT_FOREVER && t->timesExecuted > t->repeat) t->removed = true;
        }
    }
    _updating = false;
    compact();

    if (!_nextUpdate.empty()) {
        // Moved out first, so a job that calls performInNextUpdate() adds to the emptied list, and
        // its new job waits for the next update.
        auto jobs = std::move(_nextUpdate);
        _nextUpdate.clear();
        for (auto& j : jobs) j();
    }
}

} // namespace eng
