#pragma once
// Where the director's time comes from: the real clock in a window, a virtual
// clock in tests and headless runs (every frame then advances a fixed step).
#include <chrono>

namespace eng {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since some fixed start.
    virtual double now() const = 0;
};

class RealClock : public Clock {
public:
    double now() const override
    {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
};

class VirtualClock : public Clock {
public:
    double now() const override { return _now; }
    void advance(double seconds) { _now += seconds; }
    void set(double seconds) { _now = seconds; }

private:
    double _now = 0;
};

} // namespace eng
