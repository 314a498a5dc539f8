/*
 * Drives Timers with a hand-set clock, so each firing happens at a known time. The fixture's run()
 * splits a span into 1/60 s frames, and each frame sets the clock before calling update(); tests
 * about ordering within one update call update() directly with a time of their own. Listeners
 * record what they receive in vectors or counters local to the test. The last two tests go through
 * the program-wide timer functions, which are global state and are reset before the test ends.
 */
#include "engine/time/Timers.hpp"

#include "engine/time/Clock.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Args;
using engine::Clock;
using engine::Table;
using engine::TablePtr;
using engine::TimerHandle;
using engine::TimerHandlePtr;
using engine::Timers;
using engine::Value;

class TimersTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1000.0 / 60.0;

    /// Runs frames of 1/60 s covering `ms`, as the runtime's frame step does.
    void run(double ms) {
        // Rounds to the nearest whole frame: 990 ms is 59.4 frames and runs 59, while 10 ms is 0.6
        // of a frame and runs one. Spans under half a frame run nothing.
        int frames = static_cast<int>(ms / kFrame + 0.5);
        for (int i = 0; i < frames; ++i)
            frame();
    }
    void frame() {
        // The time is worked out from the frame count, not summed, so rounding errors do not build
        // up over long runs. The count carries on from one run() to the next.
        ++frames_;
        // The clock must be set first, because update() is handed the time read back from it.
        clock.reset(frames_ * kFrame);
        timers.update(clock.now());
    }

    /// A listener recording each event.
    Value recorder(std::vector<TablePtr>& events) {
        // Holds a reference to the vector, so a timer that may still fire must not outlive it.
        return Value([&events](const Args& args) -> Args {
            events.push_back(args.at(0).asTable());
            return {};
        });
    }

    // Declared before the timers, which keep its address, so that it is built first and destroyed
    // last.
    Clock clock;
    Timers timers{&clock};
    long frames_ = 0;
};

TEST_F(TimersTest, FiresOnceAfterItsDelayWithTheTimerEvent) {
    std::vector<TablePtr> events;
    auto handle = timers.after(1000, recorder(events));
    // Runs 59 frames, to about 983.3 ms, one frame short of the delay.
    run(990);
    EXPECT_TRUE(events.empty());
    // Sixty frames of 1/60 s add up to 1000 ms give or take rounding: the timer fires on frame 60.
    run(10);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->get("name"), Value("timer"));
    EXPECT_EQ(events[0]->get("source").asObjectOf<TimerHandle>(), handle);
    EXPECT_EQ(events[0]->get("count"), Value(1));
    EXPECT_NEAR(events[0]->get("time").asNumber(), 1000, 1e-6);
    EXPECT_FALSE(handle->isActive());
    run(3000);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(TimersTest, RepeatCountsAndForEverTimers) {
    struct Case {
        // Zero and negative counts both mean no limit.
        int iterations;
        int expectedFirings; // after 10 s of a 1 s timer
        bool activeAfter;
    };
    // The clock is not set back between cases, so each delay has to count from the moment after()
    // is called.
    for (Case c : {Case{3, 3, false}, Case{1, 1, false}, Case{0, 10, true}, Case{-1, 10, true}}) {
        SCOPED_TRACE(c.iterations);
        std::vector<TablePtr> events;
        auto handle = timers.after(1000, recorder(events), c.iterations);
        run(10000);
        ASSERT_EQ(static_cast<int>(events.size()), c.expectedFirings);
        for (int i = 0; i < c.expectedFirings; ++i)
            EXPECT_EQ(events[i]->get("count"), Value(i + 1));
        EXPECT_EQ(handle->isActive(), c.activeAfter);
        // The endless timers still hold a recorder that refers to this round's events, so they
        // have to go before the vector does. For the finished ones this does nothing.
        timers.cancel(handle);
    }
}

TEST_F(TimersTest, RepeatingTimerKeepsItsRhythmAcrossFrames) {
    // A 250 ms repeat does not fall on frame boundaries; firings stay 250 ms apart on average.
    std::vector<TablePtr> events;
    // The handle is dropped at once and the timer still runs: keeping it alive is not the caller's
    // job.
    timers.after(250, recorder(events), 0);
    run(60000);
    // 60000 / 250 = 240, so not one firing may be lost or added over 3600 frames.
    EXPECT_EQ(events.size(), 240u);
    EXPECT_NEAR(events.back()->get("time").asNumber(), 60000, kFrame);
}

TEST_F(TimersTest, PauseKeepsTheTimeLeftAndResumeContinuesWithIt) {
    std::vector<TablePtr> events;
    auto handle = timers.after(1000, recorder(events));
    run(400);
    // pause() returns the time left: 1000 - 400 = 600.
    EXPECT_NEAR(timers.pause(handle), 600, 1e-6);
    EXPECT_TRUE(handle->isPaused());
    EXPECT_NEAR(timers.pause(handle), 600, 1e-6) << "pausing twice changes nothing";
    run(5000);
    EXPECT_TRUE(events.empty());
    EXPECT_NEAR(handle->timeLeft(), 600, 1e-6);
    EXPECT_NEAR(timers.resume(handle), 600, 1e-6);
    // Resumed at 5400 ms, the timer is due at 6000. This runs 35 frames, to about 5983.3 ms, and
    // the next run adds the frame that reaches it.
    run(590);
    EXPECT_TRUE(events.empty()) << "resumed timers never fire early";
    run(10);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NEAR(events[0]->get("time").asNumber(), 6000, 1e-6);
}

TEST_F(TimersTest, PausingARepeatingTimerManyTimesNeitherLosesNorAddsFirings) {
    std::vector<TablePtr> events;
    auto handle = timers.after(500, recorder(events), 4);
    for (int i = 0; i < 20; ++i) {
        run(100);
        timers.pause(handle);
        // Twice the repeat interval passes while paused, so any paused time counted by mistake
        // would show up as extra firings.
        run(1000);
        timers.resume(handle);
    }
    // 20 x 100 ms of running time: the four firings are due at 500, 1000, 1500 and 2000 ms of it.
    EXPECT_EQ(events.size(), 4u);
    EXPECT_FALSE(handle->isActive());
}

TEST_F(TimersTest, PausingOrResumingAFinishedOrCancelledTimerDoesNothing) {
    std::vector<TablePtr> events;
    auto fired = timers.after(100, recorder(events));
    run(200);
    ASSERT_EQ(events.size(), 1u);
    // On a timer that is no longer running, pause() and resume() report 0 ms left and cancel()
    // reports false. A null handle gets the same answers from pause() and cancel().
    EXPECT_EQ(timers.pause(fired), 0);
    EXPECT_EQ(timers.resume(fired), 0);
    EXPECT_FALSE(timers.cancel(fired));
    auto cancelled = timers.after(100, recorder(events));
    EXPECT_TRUE(timers.cancel(cancelled));
    EXPECT_FALSE(timers.cancel(cancelled));
    EXPECT_EQ(timers.pause(cancelled), 0);
    EXPECT_EQ(timers.resume(cancelled), 0);
    EXPECT_EQ(timers.pause(nullptr), 0);
    EXPECT_FALSE(timers.cancel(nullptr));
    // Runs well past the cancelled timer's due time to show that it stays silent.
    run(1000);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_TRUE(timers.activeTimers().empty());
}

TEST_F(TimersTest, ListenersMayCancelTimersIncludingTheirOwn) {
    std::vector<std::string> calls;
    // Captured by reference, since the handles are assigned after the listeners that use them are
    // built.
    TimerHandlePtr self, other;
    self = timers.after(100, Value([&](const Args& args) -> Args {
                                       calls.push_back("self " + args[0]["count"].toString());
                                       if (args[0]["count"] == Value(2))
                                           timers.cancel(args[0]["source"].asObjectOf<TimerHandle>());
                                       // Both timers are due at 100 ms and self was created first,
                                       // so it is called first. The update must check that a due
                                       // timer is still active just before calling it, or "other"
                                       // would be recorded too.
                                       if (args[0]["count"] == Value(1))
                                           timers.cancel(other); // due in this same update
                                       return {};
                                   }),
                                   0);
    other = timers.after(100, Value([&](const Args&) -> Args {
                                        calls.push_back("other");
                                        return {};
                                    }));
    run(1000);
    // self has no repeat limit, so its cancel from inside the second call is what ends it.
    EXPECT_EQ(calls, (std::vector<std::string>{"self 1", "self 2"}));
    EXPECT_FALSE(self->isActive());
}

TEST_F(TimersTest, TimersStartedFromAListenerWaitForTheNextUpdate) {
    std::vector<std::string> calls;
    timers.after(100, Value([&](const Args&) -> Args {
                                calls.push_back("first");
                                timers.after(0, Value([&](const Args&) -> Args {
                                                            calls.push_back("second");
                                                            return {};
                                                        }));
                                return {};
                            }));
    // A timer with no delay is already due when the listener starts it, yet it is left for a later
    // update. Otherwise a listener that keeps starting such timers could hold one update for ever.
    timers.update(100);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    // The same time again: a new update is enough, the clock need not move.
    timers.update(100);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST_F(TimersTest, DueTimersFireInDueOrderThenCreationOrder) {
    std::vector<std::string> calls;
    auto named = [&](std::string name) {
        // The name is copied into the listener because the parameter is gone by the time the timer
        // fires.
        return Value([&calls, name](const Args&) -> Args {
            calls.push_back(name);
            return {};
        });
    };
    timers.after(200, named("a"));
    timers.after(100, named("b"));
    timers.after(100, named("c"));
    timers.after(0, named("d"));
    // One late update makes all four due together. Sorting by due time gives d at 0, b and c at
    // 100, a at 200, and the tie between b and c goes to the one created first.
    timers.update(300);
    EXPECT_EQ(calls, (std::vector<std::string>{"d", "b", "c", "a"}));
}

TEST_F(TimersTest, TableListenerGetsItsTimerMethodCalled) {
    auto listener = Table::make();
    Value self, event;
    // A table listener is called like a method: the table itself comes first and the event second,
    // whereas a plain function gets the event as its first argument.
    listener->set("timer", Value([&](const Args& args) -> Args {
                      self = args.at(0);
                      event = args.at(1);
                      return {};
                  }));
    auto handle = timers.after(50, Value(listener));
    run(100);
    EXPECT_EQ(self, Value(listener));
    EXPECT_EQ(event["source"].asObjectOf<TimerHandle>(), handle);
}

TEST_F(TimersTest, AThrowingListenerLeavesTheTimersSound) {
    int others = 0;
    auto thrower = timers.after(
        100, Value([](const Args&) -> Args { throw std::runtime_error("listener failed"); }), 2);
    timers.after(150, Value([&](const Args&) -> Args {
                                ++others;
                                return {};
                            }));
    // The thrower, due at 100, is called before the timer due at 150, and its exception leaves
    // update() before the second one is reached.
    EXPECT_THROW(timers.update(150), std::runtime_error);
    // The firing is counted although the listener threw, so the timer's count and next due time,
    // now 200, have to be brought up to date before the call.
    EXPECT_EQ(thrower->count(), 1);
    EXPECT_TRUE(thrower->isActive());
    EXPECT_EQ(others, 0);
    // Carrying on at the same time fires what was still due, and not the thrower again.
    timers.update(150);
    EXPECT_EQ(others, 1);
    EXPECT_EQ(thrower->count(), 1);
    EXPECT_THROW(timers.update(200), std::runtime_error);
    // The second firing was the last of two, so the timer is finished even though this call threw
    // as well.
    EXPECT_FALSE(thrower->isActive());
}

TEST_F(TimersTest, ZeroDelayTimersFireOncePerUpdate) {
    std::vector<TablePtr> events;
    timers.after(0, recorder(events), 0);
    // Such a timer is due again as soon as it has fired. Limiting it to one firing per update
    // keeps update() from looping without end.
    timers.update(0);
    timers.update(0);
    timers.update(5);
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(TimersTest, BadDelaysCountAsZero) {
    int calls = 0;
    Value listener([&](const Args&) -> Args {
        ++calls;
        return {};
    });
    timers.after(-5, listener);
    // NaN compares false with every number, so left as it is it could never be found due and would
    // upset the ordering by due time.
    timers.after(std::nan(""), listener);
    timers.update(0);
    EXPECT_EQ(calls, 2);
}

TEST_F(TimersTest, ProgramWideFunctionsReachTheRegisteredTimersAndCanBeReplaced) {
    engine::resetTimerFunctions(&timers);
    auto& functions = engine::timerFunctions();
    std::vector<TablePtr> events;
    Value handle = functions.after({100, recorder(events), 2});
    ASSERT_TRUE(handle.asObjectOf<TimerHandle>());
    // Paused before any time has passed, so the whole delay of 100 is left.
    EXPECT_NEAR(functions.pause(handle).asNumber(), 100, 1e-6);
    run(500);
    EXPECT_TRUE(events.empty());
    functions.resume(handle);
    // Nine frames, 150 ms: past the first firing at 100 and short of the second at 200, which the
    // cancel below then prevents.
    run(150);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(functions.cancel(handle), Value(true));
    EXPECT_EQ(functions.cancel(Value()), Value(false)) << "an absent handle is ignored";

    EXPECT_THROW(functions.after({"soon", recorder(events)}), engine::ValueError);
    EXPECT_THROW(functions.after({100, Value(7)}), engine::ValueError);

    // A replacement wrapping the original reaches every later caller through the same struct.
    auto original = functions.after;
    int wrapped = 0;
    functions.after = [original, &wrapped](const Args& args) {
        ++wrapped;
        return original(args);
    };
    engine::timerFunctions().after({10, recorder(events)});
    EXPECT_EQ(wrapped, 1);

    // The struct outlives this test, while the wrapper refers to a local counter and the
    // registration to the fixture's timers. The reset drops both.
    engine::resetTimerFunctions(nullptr);
    EXPECT_EQ(engine::registeredTimers(), nullptr);
    EXPECT_THROW(engine::timerFunctions().after({10, recorder(events)}), std::logic_error);
    EXPECT_EQ(wrapped, 1) << "reset puts the defaults back";
}

TEST_F(TimersTest, HandlesOutlivingTheirTimersReadAsCancelled) {
    TimerHandlePtr handle;
    {
        Timers local;
        engine::resetTimerFunctions(&local);
        handle = local.after(100, Value([](const Args&) -> Args { return {}; }));
    }
    // The destroyed Timers has taken itself out of the registration, so no dangling pointer is
    // left behind.
    EXPECT_EQ(engine::registeredTimers(), nullptr);
    EXPECT_FALSE(handle->isActive());
    EXPECT_EQ(handle->timeLeft(), 0);
    // With nothing registered, cancel() still answers false, while after() throws in that state.
    EXPECT_EQ(engine::timerFunctions().cancel(Value(handle)), Value(false));
    engine::resetTimerFunctions(nullptr);
}

} // namespace
