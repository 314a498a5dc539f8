/*
 * Counts time up or down between two limits, driven by a repeating timer but measured by the
 * clock. Each tick runs update, which passes the seconds since referenceTime on to setTime, and
 * that clamps the time and posts a runtime event. Starting, pausing and resuming steer the timer
 * through the flags stoped and paused.
 */
#include "qvlibrary/QVChronometer.hpp"

#include "engine/core/Events.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVPausableTimer.hpp"
#include "qvlibrary/QVTable.hpp"

#include <algorithm>
#include <cmath>

namespace qv {

using engine::Args;
using engine::Value;

namespace {
double clockSeconds() {
    return QVPausableTimer::now() / 1000.0;
}
} // namespace

Value Chronometer::get(std::string_view key) const {
    if (key == "tick") return tick;
    if (key == "countdown") return countdown;
    if (key == "initialTime") return initialTime;
    if (key == "minTime") return minTime;
    if (key == "maxTime") return maxTime;
    if (key == "time") return time;
    if (key == "elapsedTime") return elapsedTime;
    if (key == "tickCount") return static_cast<double>(tickCount);
    if (key == "referenceTime") return referenceTime;
    if (key == "stoped") return stoped;
    if (key == "paused") return paused;
    if (key == "tickEventClosure") return tickEventClosure;
    return {};
}

Chronometer::~Chronometer() {
    // The heartbeat must not outlive its chronometer.
    stopAllTimers();
}

void Chronometer::announce(bool timeUp) {
    // Needs a shared_ptr owner, so an event can be posted once make_shared has finished but not
    // from the constructor.
    auto self = std::static_pointer_cast<Chronometer>(shared_from_this());
    auto event = engine::makeEvent(kChronometerEvent, {{"phase", timeUp ? "timeUp" : "timeChanged"},
                                                       {"target", Value(self)},
                                                       {"tick", tick},
                                                       {"tickCount", static_cast<double>(tickCount)},
                                                       {"time", time}});
    if (!timeUp) event->set("elapsedTime", elapsedTime);
    dispatchRuntimeEvent(event);
}

void Chronometer::setTime(double value) {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    time = std::clamp(value, minTime, std::max(minTime, maxTime));
    // Judged on the unclamped value: counting up to maxTime 10, a value of 10.4 stores 10 and
    // posts timeUp.
    const bool timeUp = countdown ? value <= minTime : value >= maxTime;
    announce(timeUp);
}

void Chronometer::incrementTime(double value) {
    // Adds the size of the step, so a change of -2 lowers time by 2 but raises elapsedTime by 2.
    elapsedTime += std::fabs(value);
    setTime(time + value);
}

void Chronometer::update() {
    const double reading = clockSeconds();
    // Real elapsed time, not the nominal tick: a 1000 ms tick that arrives after 1.2 s moves the
    // time by 1.2.
    const double difference = reading - referenceTime;
    if (countdown)
        decreaseTime(difference);
    else
        increaseTime(difference);
    referenceTime = reading;
}

void Chronometer::tickEvent(const Value&) {
    ++tickCount;
    update();
}

void Chronometer::start() {
    // Cancels a running timer first, so a second start does not leave two heartbeats, and also
    // clears paused.
    stop();
    stoped = false;
    startTimer(Value(kChronometerTimer), std::fabs(tick), tickEventClosure, 0);
}

void Chronometer::stop() {
    paused = false;
    stoped = true;
    stopTimer(Value(kChronometerTimer));
}

void Chronometer::pause() {
    if (paused || stoped) return;
    paused = true;
    // Books the part of a tick that has passed since the last reading, which would otherwise be
    // lost when resume moves referenceTime.
    update();
    pauseTimer(Value(kChronometerTimer));
}

void Chronometer::resume() {
    if (!paused || stoped) return;
    paused = false;
    // Moves the reference past the pause, so the next update does not count the paused span.
    referenceTime = clockSeconds();
    resumeTimer(Value(kChronometerTimer));
}

void Chronometer::reset() {
    tickCount = 0;
    elapsedTime = 0;
    referenceTime = clockSeconds();
    // Goes through setTime, so a reset also posts an event; the timer itself is left as it was.
    setTime(initialTime);
}

ChronometerPtr QVChronometer::new_(const engine::TablePtr& given) {
    static const engine::TablePtr defaults =
        engine::Table::of({{"tick", 1000},
                           {"countdown", false},
                           {"initialTime", 0},
                           {"minTime", 0},
                           {"maxTime", std::numeric_limits<double>::infinity()}});
    engine::TablePtr params = QVTable::insertDefaultKeys(given, defaults);
    auto c = std::make_shared<Chronometer>();
    // The closure is stored in the chronometer itself, so a strong pointer would form a cycle and
    // the destructor that stops the timers would not run.
    std::weak_ptr<Chronometer> weak = c;
    c->tickEventClosure = Value([weak](const Args& args) -> Args {
        if (auto self = weak.lock()) self->tickEvent(args.empty() ? Value() : args[0]);
        return {};
    });
    c->tick = params->get("tick").numberOr(1000);
    c->countdown = params->get("countdown").truthy();
    c->initialTime = params->get("initialTime").numberOr(0);
    c->minTime = params->get("minTime").numberOr(0);
    c->maxTime = params->get("maxTime").numberOr(std::numeric_limits<double>::infinity());
    c->referenceTime = clockSeconds();
    c->elapsedTime = 0;
    c->stoped = true;
    addTimerControlsToTable(*c);
    // Posts the first event before the caller has the pointer. With countdown on and the other
    // defaults kept, 0 <= 0 makes that event a timeUp.
    c->reset();
    return c;
}

} // namespace qv
