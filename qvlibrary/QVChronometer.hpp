#pragma once
// A game clock in seconds that counts up or down between a lower and an upper limit and announces
// every change as the program-wide event "chronometer" {phase = "timeChanged" | "timeUp", target,
// tick, tickCount, time, elapsedTime (timeChanged only)}. It measures elapsed time on the engine
// clock; its repeating timer ("kChronometerTimer") is only the heartbeat that sets how often the
// time is announced. It is not a game object: its owner pauses, resumes and stops it.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVTimer.hpp"

#include <limits>
#include <memory>
#include <string_view>

namespace qv {

inline constexpr const char* kChronometerEvent = "chronometer";
inline constexpr const char* kChronometerTimer = "kChronometerTimer";

class Chronometer;
using ChronometerPtr = std::shared_ptr<Chronometer>;

class Chronometer : public engine::Object, public TimerControls {
public:
    std::string_view typeName() const override { return "QVChronometer"; }
    /// The fields below by name.
    engine::Value get(std::string_view key) const override;

    double tick = 1000;
    bool countdown = false;
    double initialTime = 0;
    double minTime = 0;
    double maxTime = std::numeric_limits<double>::infinity();
    double time = 0;
    double elapsedTime = 0;
    long long tickCount = 0;
    double referenceTime = 0;
    bool stoped = true;
    bool paused = false;
    /// The heartbeat handler bound to this chronometer.
    engine::Value tickEventClosure;

    void setTime(double value);
    void incrementTime(double value);
    void increaseTime(double value) { incrementTime(value); }
    void decreaseTime(double value) { incrementTime(-value); }
    void start();
    void stop();
    void pause();
    void resume();
    void reset();
    void update();
    void tickEvent(const engine::Value& event = {});

    ~Chronometer() override;

private:
    void announce(bool timeUp);
};

struct QVChronometer {
    /// A stopped chronometer; the missing parameters (tick 1000, countdown false, initialTime 0,
    /// minTime 0, maxTime infinity) are filled into params. Dispatches the event of its reset.
    static ChronometerPtr new_(const engine::TablePtr& params = nullptr);
};

} // namespace qv
