#pragma once
// Timers per target. A target (usually a node) may have any number of keyed
// callbacks; while the target is paused (its node is off stage) its timers do
// not advance. Callbacks receive the seconds elapsed since their last call.
// Scheduling or unscheduling from inside a callback is safe.
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

using SchedulerFunc = std::function<void(float)>;
inline constexpr unsigned REPEAT_FOREVER = UINT_MAX - 1;

class Scheduler {
public:
    // Calls `callback` every `interval` seconds (0: every frame), first after
    // `delay` seconds, `repeat` extra times (REPEAT_FOREVER: until unscheduled).
    // At most one call a frame; what a frame overshoots counts towards the
    // next call, so the rate holds whatever the frame times.
    // Scheduling an existing key again only updates its interval.
    void schedule(SchedulerFunc callback, void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(SchedulerFunc callback, void* target, float interval, bool paused, const std::string& key)
    {
        schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0, paused, key);
    }
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, void* target) const;
    // The per-frame update of a target (one per target), run before keyed timers.
    void scheduleUpdate(SchedulerFunc update, void* target, bool paused);
    void unscheduleUpdate(void* target);
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Advances every timer by dt seconds (main thread, once per frame).
    void update(float dt);

    // Runs `fn` on the main thread at the next update (from the main thread).
    void performInNextUpdate(std::function<void()> fn);

private:
    struct Timer {
        std::string key;
        SchedulerFunc callback;
        float interval = 0, delay = 0;
        // In double: a float sum of sixty 1/60 s frames falls short of one second.
        double elapsed = 0;   // towards the delay, then towards the next interval
        double sinceCall = 0; // what the next call is told
        unsigned repeat = 0, timesExecuted = 0;
        bool useDelay = false, removed = false;
    };
    struct Entry {
        std::vector<std::shared_ptr<Timer>> timers;
        SchedulerFunc update;
        bool paused = false;
        bool updateRemoved = false;
    };
    std::map<void*, Entry> _targets;
    std::vector<std::function<void()>> _nextUpdate;
    bool _updating = false;
    void compact();
};

} // namespace eng
