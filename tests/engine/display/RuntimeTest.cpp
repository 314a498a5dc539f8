/*
 * Drives a Runtime frame by frame and with injected input, then checks which callbacks ran, in
 * what order and with which event fields. The tests move time themselves through step and advance,
 * so expected times follow from the frame length, 1000 / 60 ms unless the options say otherwise.
 * The fixture gives each of its tests a fresh runtime and two lists: calls, which recording
 * callbacks append to, and errors, which a log sink fills. Tests that replace the global timer,
 * transition or content size functions restore them before they end, because a replacement stays
 * in place when runtimes come and go.
 */
#include "engine/display/Runtime.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/FrameSubscription.hpp"
#include "engine/display/Shapes.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

class RuntimeTest : public testing::Test {
protected:
    RuntimeTest() {
        log::setConsoleEnabled(false);
        // The sink gets only a view of the line, so emplace_back stores a string of its own. This
        // body runs after the members are built, so output from the runtime's construction still
        // goes to the previous sink.
        previousSink = log::setSink([this](log::Level level, std::string_view line) {
            if (level == log::Level::Error) errors.emplace_back(line);
        });
    }
    ~RuntimeTest() override {
        // The installed sink captures this and writes to errors, so it has to be gone before the
        // members are destroyed. The destructor body runs first, which guarantees that.
        log::setSink(previousSink);
        log::setConsoleEnabled(true);
    }

    // Makes a callback that appends what to calls and returns answer, which is empty by default.
    // The name and the answer are copied into the callback, but calls is reached through this, so
    // the callback must not run after the fixture is gone.
    Value recordCall(const std::string& what, Args answer = {}) {
        return Value([this, what, answer](const Args&) {
            calls.push_back(what);
            return answer;
        });
    }

    log::Sink previousSink;
    std::vector<std::string> errors;
    std::vector<std::string> calls;
    // Declared last so that it is destroyed first: callbacks it still holds point at calls, which
    // is then still alive.
    Runtime runtime;
};

using Strings = std::vector<std::string>;

// An object of the runtime's animation pass that records its steps and then does what a test
// asks of it.
struct Animated {
    Animated(std::string n, Strings& c) : name(std::move(n)), calls(c) {}
    void update(double nowMs) {
        // The conversion to int drops the fraction, so the first two frames, at 16.67 and 33.33
        // ms, are recorded as 16 and 33. The entry is written before onStep runs and therefore
        // remains even if onStep throws.
        calls.push_back(name + " at " + std::to_string(int(nowMs)));
        if (onStep) onStep();
    }
    std::string name;
    // Refers to the test's own list, so several objects write into one common order.
    Strings& calls;
    std::function<void()> onStep;
    FrameSubscription frames;
};

// Creates an object and starts it on the current runtime's animation pass. The subscription does
// not own the object, so the caller must keep the returned pointer for as long as the steps are
// wanted.
std::shared_ptr<Animated> animated(const std::string& name, Strings& calls) {
    auto a = std::make_shared<Animated>(name, calls);
    a->frames.start(a);
    return a;
}

} // namespace

// The three callbacks are registered in the reverse of the expected order, so the result cannot
// come from the order of registration.
TEST_F(RuntimeTest, AStepRunsTimersThenTransitionsThenTheFrameEvent) {
    runtime.addEventListener("enterFrame", recordCall("enterFrame"));
    // onStart serves as the marker because it fires when the transition pass first reaches the
    // transition, not when to is called.
    runtime.transitions().to(Value(Table::of({{"v", 0}})),
                             Table::of({{"v", 1}, {"time", 100}, {"onStart", recordCall("transition")}}));
    runtime.timers().after(0, recordCall("timer"));
    runtime.step();
    EXPECT_EQ(calls, (Strings{"timer", "transition", "enterFrame"}));
    EXPECT_EQ(runtime.frameCount(), 1u);
    EXPECT_NEAR(runtime.clock().now(), 1000.0 / 60, 1e-9);
}

// The time field equals the clock at the end of the frame: 50 ms are three frames of 16.67 ms, and
// the third event already says 50.
TEST_F(RuntimeTest, TheFrameEventCarriesTheEngineTime) {
    std::vector<double> times;
    runtime.addEventListener("enterFrame", Value([&](const Args& args) {
                                 times.push_back(args[0].asTable()->get("time").asNumber());
                                 return Args{};
                             }));
    runtime.advance(50);
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[2], 50, 1e-9);
    EXPECT_NEAR(times[2], runtime.clock().now(), 1e-12);
}

TEST_F(RuntimeTest, AdvanceStepsAsManyFramesAsCoverTheTime) {
    struct Case {
        double ms;
        std::uint64_t frames;
    };
    // A started frame counts in full: 16.7 ms is just over one frame of 16.67 ms and takes two,
    // and 1 ms takes one. Exact multiples must not gain a frame through rounding, so 1000 ms gives
    // 60 and not 61. Zero and negative times step nothing.
    const Case cases[] = {{1000, 60}, {100, 6}, {1, 1}, {16.7, 2}, {0, 0}, {-5, 0}};
    for (const Case& c : cases) {
        // A new runtime for each case makes the frame count start from zero.
        Runtime rt;
        rt.advance(c.ms);
        EXPECT_EQ(rt.frameCount(), c.frames) << c.ms;
    }
    RuntimeOptions thirty;
    thirty.fps = 30;
    Runtime slow(thirty);
    slow.advance(1000);
    EXPECT_EQ(slow.frameCount(), 30u);
    EXPECT_NEAR(slow.frameMs(), 1000.0 / 30, 1e-12);
}

// A failure ends only the callback that threw. The first step reports the timer and then the frame
// listener, the second step the frame listener again, which makes three reports; the callbacks
// registered behind the failing ones still run.
TEST_F(RuntimeTest, AThrowingListenerIsReportedAsUnhandledErrorAndTheFrameGoesOn) {
    std::vector<TablePtr> reports;
    runtime.addEventListener("unhandledError", Value([&](const Args& args) {
                                 reports.push_back(args[0].asTable());
                                 // Answering true marks the error as handled, which keeps it out
                                 // of the log.
                                 return Args{Value(true)};
                             }));
    runtime.addEventListener("enterFrame",
                             Value([](const Args&) -> Args { throw std::runtime_error("boom"); }));
    runtime.addEventListener("enterFrame", recordCall("after"));
    runtime.timers().after(
        0, Value([](const Args&) -> Args { throw std::runtime_error("timer failed"); }));
    runtime.timers().after(0, recordCall("second timer"));
    runtime.step();
    runtime.step();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0]->get("name"), Value("unhandledError"));
    EXPECT_EQ(reports[0]->get("errorMessage"), Value("timer failed"));
    EXPECT_TRUE(reports[0]->get("stackTrace").isString());
    EXPECT_EQ(reports[0]->get("safeCall"), Value(false));
    EXPECT_EQ(reports[1]->get("errorMessage"), Value("boom"));
    EXPECT_EQ(calls, (Strings{"second timer", "after", "after"}));
    EXPECT_TRUE(errors.empty()); // handled by the listener: nothing logged
    EXPECT_EQ(runtime.frameCount(), 2u);
}

TEST_F(RuntimeTest, AnUnhandledErrorNobodyTakesIsLogged) {
    // With a null parent the rect goes onto the current runtime's stage, where the touch at its
    // position reaches it.
    auto r = newRect(nullptr, 50, 50, 10, 10);
    r->addEventListener("touch", Value([](const Args&) -> Args { throw std::runtime_error("touch broke"); }));
    runtime.injectTouch("began", 50, 50);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("touch broke"), std::string::npos);

    // A listener of unhandledError that throws itself is logged too, never rethrown.
    errors.clear();
    runtime.addEventListener("unhandledError",
                             Value([](const Args&) -> Args { throw std::runtime_error("handler broke"); }));
    EXPECT_NO_THROW(runtime.dispatchUnhandledError("original"));
    // A listener that throws has not handled the error, so the original message is logged as well,
    // after the listener's own failure.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("handler broke"), std::string::npos);
    EXPECT_NE(errors[1].find("original"), std::string::npos);
}

TEST_F(RuntimeTest, KeysSystemEventsAndTextGoToRuntimeListeners) {
    std::vector<TablePtr> got;
    // Builds a listener that stores the event table and returns the given answer. The answer is
    // captured by copy because the parameter ends with this call, while got lives to the end of
    // the test.
    auto keep = [&](bool answer) {
        return Value([&got, answer](const Args& args) {
            got.push_back(args[0].asTable());
            return Args{Value(answer)};
        });
    };
    EXPECT_FALSE(runtime.injectKey("back", "up").truthy()); // nobody listens
    runtime.addEventListener("key", keep(true));
    // The listener's answer travels back to the caller of injectKey; without a listener the result
    // is merely falsy.
    EXPECT_EQ(runtime.injectKey("back", "up"), Value(true));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->get("name"), Value("key"));
    EXPECT_EQ(got[0]->get("keyName"), Value("back"));
    EXPECT_EQ(got[0]->get("phase"), Value("up"));

    runtime.addEventListener("system", keep(false));
    for (const char* type :
         {"applicationStart", "applicationSuspend", "applicationResume", "applicationExit"}) {
        runtime.injectSystem(type);
        EXPECT_EQ(got.back()->get("name"), Value("system"));
        EXPECT_EQ(got.back()->get("type"), Value(type));
    }
    runtime.addEventListener("textInput", keep(false));
    // The string contains two-byte UTF-8 sequences, which must arrive byte for byte.
    runtime.injectText("p\xC3\xA2t\xC3\xA9");
    EXPECT_EQ(got.back()->get("text"), Value("p\xC3\xA2t\xC3\xA9"));

    runtime.addEventListener("chronometer", keep(false));
    // Events without an inject method of their own take this way: listeners are found by the
    // event's name, and the extra fields are passed along in its table.
    runtime.dispatchEvent(makeEvent("chronometer", {{"seconds", 3}}));
    EXPECT_EQ(got.back()->get("seconds"), Value(3));
}

// The content area is 320 by 480. At 320 by 568 pixels the width fits at scale 1 and the 88 spare
// rows are split evenly, so the visible area runs from -44 to 480 + 44 = 524, and pixel row 0 maps
// to -44.
TEST_F(RuntimeTest, ResizeRecomputesTheMetricsAndTellsListeners) {
    runtime.addEventListener("resize", recordCall("resize"));
    runtime.resize(320, 568);
    EXPECT_EQ(calls, (Strings{"resize"}));
    EXPECT_DOUBLE_EQ(runtime.metrics().screenTop(), -44);
    EXPECT_DOUBLE_EQ(runtime.metrics().screenBottom(), 524);
    Point p = runtime.pixelToContent(0, 0);
    EXPECT_DOUBLE_EQ(p.y, -44);
    EXPECT_EQ(runtime.options().pixelHeight, 568);
}

TEST_F(RuntimeTest, TheNewestLiveRuntimeIsCurrentAndOwnsTheDelayedCallFunctions) {
    EXPECT_EQ(&Runtime::current(), &runtime);
    {
        // Construction makes this runtime the current one, and its destruction at the end of the
        // block hands that role back to the fixture's runtime.
        Runtime inner;
        EXPECT_EQ(&Runtime::current(), &inner);
        EXPECT_EQ(registeredTimers(), &inner.timers());
        auto group = newGroup();
        EXPECT_EQ(group->parent().get(), &inner.stage());
    }
    EXPECT_EQ(&Runtime::current(), &runtime);
    EXPECT_EQ(registeredTimers(), &runtime.timers());
    // The call goes to the timers of whichever runtime is current now. Two frames cover the 20 ms,
    // and the delay of 10 ms has passed by the first, at 16.67 ms; the timer fires just once.
    timerFunctions().after({Value(10), recordCall("delayed")});
    runtime.advance(20);
    EXPECT_EQ(calls, (Strings{"delayed"}));
}

TEST_F(RuntimeTest, AReplacedDelayedCallFunctionOutlivesANewRuntime) {
    TimerFunctions saved = timerFunctions();
    int wrapped = 0;
    // The wrapper calls a copy of the default functions. Going through timerFunctions() here would
    // find the wrapper itself and recurse without end.
    timerFunctions().after = [&wrapped, saved](const Args& args) {
        ++wrapped;
        return saved.after(args);
    };
    {
        Runtime inner;
        timerFunctions().after({Value(10), recordCall("inner")});
        inner.advance(20);
    }
    timerFunctions().after({Value(10), recordCall("outer")});
    runtime.advance(20);
    EXPECT_EQ(wrapped, 2) << "the replacement stays in place when runtimes come and go";
    EXPECT_EQ(calls, (Strings{"inner", "outer"})) << "the defaults below it follow the current runtime";
    // The wrapper refers to the local counter, so it must not stay installed once this test
    // returns.
    timerFunctions() = saved;
}

// A plain TEST instead of the fixture, whose runtime member would already count as the current
// one.
TEST(RuntimeWithoutOneTest, CurrentThrowsWhenNoRuntimeIsAlive) {
    EXPECT_EQ(Runtime::currentOrNull(), nullptr);
    EXPECT_THROW(Runtime::current(), std::logic_error);
    // Factories without a runtime make loose objects.
    auto r = newRect(nullptr, 0, 0, 5, 5);
    EXPECT_EQ(r->parent(), nullptr);
    EXPECT_DOUBLE_EQ(displayContentWidth(), 320);
}

TEST_F(RuntimeTest, ContentSizeAnswersCanBeReplacedForEveryCaller) {
    runtime.resize(320, 568);
    EXPECT_DOUBLE_EQ(displayContentWidth(), 320);
    EXPECT_DOUBLE_EQ(displayContentHeight(), 480);
    const ScreenMetrics& m = runtime.metrics();
    // Only the height is replaced, so the width keeps its default answer. The function holds a
    // reference that is valid no longer than this test, which is why the reset below must come
    // before the end.
    contentSizeFunctions().contentHeight = [&m] { return m.screenHeight(); };
    EXPECT_DOUBLE_EQ(displayContentHeight(), 568);
    EXPECT_DOUBLE_EQ(displayContentWidth(), 320);
    resetContentSizeFunctions();
    EXPECT_DOUBLE_EQ(displayContentHeight(), 480);
}

TEST_F(RuntimeTest, AListenerRemovedDuringTheFrameEventIsNotCalled) {
    // Kept in a variable because removal has to name the same callback value that was added.
    Value second = recordCall("second");
    runtime.addEventListener("enterFrame", Value([&](const Args&) {
                                 calls.push_back("first");
                                 // On the first frame this removes a listener that is registered
                                 // but not yet reached, and the running dispatch must skip it. On
                                 // the second frame there is nothing left to remove, and the call
                                 // must do nothing.
                                 runtime.removeEventListener("enterFrame", second);
                                 return Args{};
                             }));
    runtime.addEventListener("enterFrame", second);
    runtime.step();
    runtime.step();
    EXPECT_EQ(calls, (Strings{"first", "first"}));
}

TEST_F(RuntimeTest, TouchListenersMayInjectTouchesOfTheirOwn) {
    runtime.setMultitouchEnabled(true);
    auto r = newRect(nullptr, 50, 50, 20, 20);
    int taps = 0;
    r->addEventListener("tap", Value([&](const Args&) {
                            ++taps;
                            return Args{};
                        }));
    r->addEventListener("touch", Value([&](const Args& args) {
                            const TablePtr& e = args[0].asTable();
                            calls.push_back(e->get("phase").asString());
                            // Dispatches a second touch while the first is still being delivered.
                            // Only the began phase injects, so the nesting stops after one level.
                            // The order is began, the nested ended, then the ended injected by the
                            // test.
                            if (e->get("phase") == Value("began")) runtime.injectTouch("ended", 50, 50, 0);
                            return Args{};
                        }));
    runtime.injectTouch("began", 50, 50, 0);
    runtime.injectTouch("ended", 50, 50, 0);
    EXPECT_EQ(calls, (Strings{"began", "ended", "ended"}));
    // How many taps the doubled ended phase makes is left open; at least one must arrive.
    EXPECT_GE(taps, 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(RuntimeTest, AStandingAccelerometerReadingRepeatsAtTheProgramsRate) {
    std::vector<double> times;
    std::vector<TablePtr> readings;
    runtime.addEventListener("accelerometer", Value([&](const Args& args) {
                                 times.push_back(runtime.clock().now());
                                 readings.push_back(args[0].asTable());
                                 return Args{};
                             }));
    runtime.advance(50);
    EXPECT_TRUE(times.empty()) << "no readings before the device measures any";
    // Despite its name the value is a rate in readings per second: 10 means one every 100 ms.
    EXPECT_DOUBLE_EQ(runtime.accelerometerInterval(), 10);

    const double t0 = runtime.clock().now();
    runtime.injectAccelerometer({0.25, -0.5, -1, 0.01, 0.02, 0.03});
    ASSERT_EQ(times.size(), 1u);
    // An injected reading is delivered at once, at the current clock time, without waiting for a
    // frame.
    EXPECT_EQ(times[0], t0);
    // Refers to an element of readings, so it may be used only until the next advance: a push_back
    // there can move the elements.
    const TablePtr& first = readings[0];
    EXPECT_EQ(first->get("name"), Value("accelerometer"));
    const std::vector<std::pair<const char*, double>> fields{{"xGravity", 0.25}, {"yGravity", -0.5},
                                                             {"zGravity", -1},   {"xInstant", 0.01},
                                                             {"yInstant", 0.02}, {"zInstant", 0.03}};
    for (const auto& [key, value] : fields)
        EXPECT_EQ(first->get(key), Value(value)) << key;

    // Ten a second: every 100 ms while the reading stands.
    runtime.advance(350);
    // The injected reading plus three repeats, 100, 200 and 300 ms later; the fourth repeat would
    // be due after the 350 ms end.
    ASSERT_EQ(times.size(), 4u);
    // Repeats can happen only on frames, so each gap may differ from 100 ms by up to half a frame.
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_NEAR(times[i] - times[i - 1], 100, runtime.frameMs() / 2) << i;
    EXPECT_EQ(readings.back()->get("xGravity"), Value(0.25));

    // Twenty a second from now on; a rate that is no positive number changes nothing.
    runtime.setAccelerometerInterval(20);
    runtime.setAccelerometerInterval(0);
    runtime.setAccelerometerInterval(-5);
    EXPECT_DOUBLE_EQ(runtime.accelerometerInterval(), 20);
    times.clear();
    runtime.advance(200);
    // Twenty a second is one every 50 ms, or three frames, which gives four readings in 200 ms.
    EXPECT_EQ(times.size(), 4u);

    // A new reading replaces the old one; a reading that is not finite is refused.
    runtime.injectAccelerometer({0, 0.5, 0, 0, 0, 0});
    runtime.injectAccelerometer({std::numeric_limits<double>::quiet_NaN(), 0, 0, 0, 0, 0});
    // The refused reading has a yGravity of 0, so finding 0.5 shows that it was neither delivered
    // nor, as the next checks confirm, stored.
    EXPECT_EQ(readings.back()->get("yGravity"), Value(0.5));
    ASSERT_TRUE(runtime.accelerometerReading());
    EXPECT_EQ(runtime.accelerometerReading()->yGravity, 0.5);

    runtime.stopAccelerometer();
    times.clear();
    runtime.advance(300);
    EXPECT_TRUE(times.empty());
}

TEST_F(RuntimeTest, OrientationStartsFromTheOptionsAndChangesAreEvents) {
    EXPECT_EQ(runtime.orientation(), "portrait");
    std::vector<std::string> types;
    runtime.addEventListener("orientation", Value([&](const Args& args) {
                                 types.push_back(args[0].asTable()->get("type").asString());
                                 return Args{};
                             }));
    runtime.injectOrientation("landscapeLeft");
    runtime.injectOrientation("faceUp");
    runtime.injectOrientation("landscapeLeft");
    // Three injections lead to two events, and none of them has the type faceUp.
    EXPECT_EQ(types, (std::vector<std::string>{"landscapeLeft", "landscapeLeft"}));
    EXPECT_EQ(runtime.orientation(), "landscapeLeft");

    RuntimeOptions turned;
    turned.orientation = "portraitUpsideDown";
    EXPECT_EQ(Runtime(turned).orientation(), "portraitUpsideDown");
    // A name that is not a known orientation falls back to portrait.
    turned.orientation = "sideways";
    EXPECT_EQ(Runtime(turned).orientation(), "portrait");
}

TEST_F(RuntimeTest, TheTransitionFunctionsWorkOnTheCurrentRuntimeAndAReplacementStaysInPlace) {
    auto box = newRect(nullptr, 0, 0, 10, 10);
    EXPECT_EQ(registeredTransitions(), &runtime.transitions());
    TransitionFunctions saved = transitionFunctions();
    int wrapped = 0;
    transitionFunctions().to = [&wrapped, saved](const Args& args) {
        ++wrapped;
        return saved.to(args);
    };
    {
        Runtime inner;
        EXPECT_EQ(registeredTransitions(), &inner.transitions());
        auto other = newRect(nullptr, 0, 0, 10, 10);
        transitionFunctions().to({Value(other), Value(Table::of({{"x", 40}, {"time", 100}}))});
        // The wrapper passes the call to the default function, which starts the transition on the
        // inner runtime because that one is current here.
        EXPECT_EQ(inner.transitions().activeTransitions().size(), 1u);
    }
    EXPECT_EQ(registeredTransitions(), &runtime.transitions());
    Value handle = transitionFunctions().to({Value(box), Value(Table::of({{"x", 40}, {"time", 100}}))});
    EXPECT_EQ(wrapped, 2);
    runtime.advance(50);
    // Three frames make 50 of the 100 ms, so x is halfway from 0 to 40.
    EXPECT_NEAR(box->x(), 20, 1e-6);
    // The result is the number of transitions cancelled.
    EXPECT_EQ(transitionFunctions().cancel(handle), Value(1.0));
    Value fade =
        transitionFunctions().dissolve({Value(box), Value(newRect(nullptr, 0, 0, 5, 5)), Value(100)});
    EXPECT_TRUE(fade.asObjectOf<TransitionHandle>()->isActive());
    // The first transition was cancelled above, so only the dissolve remains. It involves two
    // objects but counts as one.
    EXPECT_EQ(transitionFunctions().cancel(Value()), Value(1.0)) << "nil cancels them all";
    // As with the timers, the wrapper refers to a local counter and has to be removed before the
    // test returns.
    transitionFunctions() = saved;
}

TEST_F(RuntimeTest, TheAnimationPassStepsEachAnimationAfterTheTransitionsAndBeforeTheFrameEvent) {
    runtime.addEventListener("enterFrame", recordCall("enterFrame"));
    auto first = animated("first", calls);
    runtime.transitions().to(Value(Table::of({{"v", 0}})),
                             Table::of({{"v", 1}, {"time", 100}, {"onStart", recordCall("transition")}}));
    auto second = animated("second", calls);
    first->frames.start(first); // already on: not twice
    EXPECT_EQ(runtime.animationCount(), 2u);
    runtime.advance(50);
    // The transition shows up in the first frame only, since onStart fires once. The animations
    // keep the order in which they were started, in every frame.
    EXPECT_EQ(calls, (Strings{"transition", "first at 16", "second at 16", "enterFrame", "first at 33",
                              "second at 33", "enterFrame", "first at 50", "second at 50", "enterFrame"}));
    calls.clear();
    // Two ways to leave the pass: second is stopped but still exists, while first is destroyed
    // without a stop. Neither is stepped again, and both are gone from the count.
    second->frames.stop();
    first.reset(); // a subscription never keeps its object alive
    runtime.step();
    EXPECT_EQ(calls, (Strings{"enterFrame"}));
    EXPECT_EQ(runtime.animationCount(), 0u);
}

TEST_F(RuntimeTest, AnAnimationMayEndOthersStartOthersAndLetGoOfItselfDuringThePass) {
    auto a = animated("a", calls);
    auto b = animated("b", calls);
    auto c = animated("c", calls);
    std::shared_ptr<Animated> later;
    std::weak_ptr<Animated> watchA = a;
    // Runs inside a's own step, while the pass is going through its list. The pass has to hold a
    // reference to the object it is stepping; otherwise the reset would destroy this very function
    // while it runs.
    a->onStep = [&] {
        b->frames.stop();                 // not stepped this frame any more
        later = animated("later", calls); // waits for the next frame
        a.reset();                        // the last reference: a stays alive until its step returns
        EXPECT_FALSE(watchA.expired());
    };
    runtime.step();
    EXPECT_EQ(calls, (Strings{"a at 16", "c at 16"}));
    EXPECT_TRUE(watchA.expired());
    calls.clear();
    runtime.step();
    EXPECT_EQ(calls, (Strings{"c at 33", "later at 33"}));
    // The two left are c and later. The new animation joined behind c, and a ended with its last
    // reference.
    EXPECT_EQ(runtime.animationCount(), 2u);
}

// Removals between frames keep the order of the others, also once the removed entries are erased
// (when they make up half of the list) and their places are taken by new animations; a key used
// once does nothing a second time, even when its place went to another animation.
TEST_F(RuntimeTest, RemovalsKeepTheOrderOfTheOthersAndAStaleKeyRemovesNothing) {
    std::vector<std::shared_ptr<Animated>> objects;
    std::vector<AnimationKey> keys;
    // Captures nothing, so the object arrives only through the untyped pointer. The cast must
    // therefore name the same type that objects holds.
    auto step = [](void* target, double now) { static_cast<Animated*>(target)->update(now); };
    auto add = [&](const std::string& name) {
        objects.push_back(std::make_shared<Animated>(name, calls));
        // Registers with the runtime directly instead of through a FrameSubscription, because the
        // test needs the keys. objects keeps the animations alive, so one leaves the pass only
        // when its key is removed.
        keys.push_back(runtime.addAnimation(objects.back(), step));
    };
    for (const char* name : {"a", "b", "c", "d", "e", "f"})
        add(name);
    // The keys follow the order of adding, so 1 and 3 stand for b and d.
    runtime.removeAnimation(keys[1]);
    runtime.removeAnimation(keys[3]);
    runtime.step();
    EXPECT_EQ(calls, (Strings{"a at 16", "c at 16", "e at 16", "f at 16"}));
    EXPECT_EQ(runtime.animationCount(), 4u);

    calls.clear();
    runtime.removeAnimation(keys[0]);
    runtime.removeAnimation(keys[4]); // now half of the list is removed
    add("g");                         // takes the freed place of e, the last freed
    // Both keys were used before: 4 belonged to e, whose place g now has, and 1 to b. If a key
    // were matched by place alone, this call would remove g.
    runtime.removeAnimation(keys[4]);
    runtime.removeAnimation(keys[1]);
    runtime.step();
    EXPECT_EQ(calls, (Strings{"c at 33", "f at 33", "g at 33"}));
    EXPECT_EQ(runtime.animationCount(), 3u);
}

TEST_F(RuntimeTest, AThrowingAnimationIsReportedAndTheNextOneStillMoves) {
    std::vector<std::string> reports;
    runtime.addEventListener("unhandledError", Value([&](const Args& args) {
                                 reports.push_back(args[0].asTable()->get("errorMessage").asString());
                                 // Answering true marks the failure as handled, so it is reported
                                 // here and not logged.
                                 return Args{Value(true)};
                             }));
    auto failing = animated("failing", calls);
    failing->onStep = [] { throw std::runtime_error("sprite listener failed"); };
    auto next = animated("next", calls);
    runtime.step();
    EXPECT_EQ(reports, (Strings{"sprite listener failed"}));
    // The failing object appears too, since update records the step before it calls onStep.
    EXPECT_EQ(calls, (Strings{"failing at 16", "next at 16"}));
}
