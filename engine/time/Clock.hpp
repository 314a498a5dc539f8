#pragma once
// The engine clock: milliseconds since the program started. It moves only when the runtime's
// frame step advances it (by a fixed frame in headless mode, by the real elapsed time with a
// window), so everything driven by it (timers, transitions, frame events) is reproducible.

namespace engine {

class Clock {
public:
    /// Milliseconds since start.
    double now() const { return now_; }
    /// Moves the clock forward; negative or non-finite steps are ignored (the clock never goes back).
    void advance(double ms) {
        if (ms > 0 && ms < 1e300) now_ += ms;
    }
    /// Sets the clock to a given time (tests and a fresh runtime start from 0).
    void reset(double ms = 0) { now_ = ms; }

private:
    double now_ = 0;
};

} // namespace engine
