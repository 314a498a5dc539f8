#pragma once
// Pausable, speed-scaled timer records over the engine's delayed calls.
//
// A TimerHandle keeps the time left of its current interval, so it can be paused and resumed any
// number of times without firing early, losing time or firing more often than its count. Every
// delay is multiplied by one program-wide speed factor when it is scheduled (FAST halves delays).
// The record schedules its firings with the engine's own delayed-call functions, saved before the
// library replaces them (QVTimer::installTimerFunctions).

#include "engine/core/Value.hpp"
#include "engine/time/Timers.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace qv {

class TimerHandle;
using TimerHandlePtr = std::shared_ptr<TimerHandle>;

/// One pausable timer. Readable fields: "duration", "count", "counter", "isInfinite", "name",
/// "userData", "paused", "shouldRemove", "pausingTime", "intervalStartTime", "remainingTime",
/// "speed", "callback", "onEnd".
class TimerHandle : public engine::Object {
public:
    std::string_view typeName() const override { return "QVTimerHandle"; }
    engine::Value get(std::string_view key) const override;

    /// Nominal interval in ms (before the speed factor).
    double duration = 0;
    /// A function called with the event, or a listener (table or object) with a `timerEnd`
    /// method; cleared by cancel.
    engine::Value callback;
    /// Firings in all; 0 fires until cancelled.
    int count = 1;
    int counter = 0;
    bool isInfinite = false;
    engine::Value name, userData, onEnd;
    bool paused = false;
    bool shouldRemove = false;
    double pausingTime = 0;
    double intervalStartTime = 0;
    /// Nominal ms left of the current interval.
    double remainingTime = 0;
    /// The speed factor in force when the current engine timer was scheduled.
    double speed = 1;

    void pause();
    void resume();
    /// Cancels the timer and takes it off the tracking list of QVTimer (kept here, see
    /// QVPausableTimer::trackedTimers).
    void cancel();
    /// The record's own cancel: the scheduled engine timer is cancelled, `shouldRemove` set and
    /// the callback cleared.
    void oldCancel();

    /// The engine timer scheduled for it now (null while paused or once finished).
    engine::TimerHandlePtr engineTimer() const { return engineTimer_.lock(); }
    /// Running: not paused and not finished or cancelled.
    bool isRunning() const { return !paused && !shouldRemove; }

private:
    friend struct QVPausableTimer;
    void schedule(double delayMs, int iterations, bool single);
    void cancelEngineTimer();
    void fire(const engine::TablePtr& event, bool single);
    TimerHandlePtr self();

    // Held weakly: the engine's scheduler holds the engine timer, whose listener holds this record.
    std::weak_ptr<engine::TimerHandle> engineTimer_;
};

struct TimerParams {
    engine::Value name, userData, onEnd;
};

struct QVPausableTimer {
    static constexpr double NORMAL = 1;
    static constexpr double FAST = 0.5;
    static constexpr double SLOW = 2;

    /// The program-wide speed factor (initially NORMAL); delays are multiplied by it.
    static double& speed();

    /// Creates and schedules an untracked timer.
    static TimerHandlePtr newTimer(double duration, engine::Value callback, int count = 1,
                                   const TimerParams& params = {});
    /// From the end of the list of all timers: cancelled ones leave it, the others are paused /
    /// resumed.
    static void pauseAllTimers();
    static void resumeAllTimers();
    /// Cancels every timer record and empties the list.
    static void cancelAllTimers();
    /// The records alive, oldest first.
    static std::vector<TimerHandlePtr> allTimers();

    /// The tracking list of QVTimer (its tracked timers, oldest first, held weakly). It lives
    /// beside the records so that a record's cancel takes itself off it.
    static std::vector<std::weak_ptr<TimerHandle>>& trackedTimers();
    /// Takes a record off the tracking list.
    static void untrack(const TimerHandle& handle);

    /// The engine clock in ms (0 without a runtime).
    static double now();
    /// The engine's own delayed-call functions (saved before the library replaced them).
    static engine::TimerFunctions& engineFunctions();
};

} // namespace qv
