/*
 * Checks timers against a simulated clock: single and counted timers, the layer that takes over
 * the engine's timer functions, and the named timers an object keeps through `TimerControls`.
 * `advanceTo` takes an absolute time, and a `CallLog` records when its callback ran, so most tests
 * compare exact firing times. The recurring rule is that a pause stores the time left until the
 * next firing, and a resume counts it down from the moment of resuming. The speed factor and the
 * list of timers are reached through the classes, so they are shared by the timers of the whole
 * program.
 */
#include "qvlibrary/QVTimer.hpp"

#include "QVTimeTestSupport.hpp"
#include "qvlibrary/QVPausableTimer.hpp"

#include <gtest/gtest.h>

using engine::Args;
using engine::Value;
using qv::QVPausableTimer;
using qv::QVTimer;
using qv::TimerControls;
using qvtimetest::CallLog;

namespace {

// Adds nothing to the base. It gives these tests their own suite name on top of the headless
// runtime and clock.
class QVTimerTest : public qvtimetest::HeadlessTime {};

// Stands for an object that owns timers. Everything the tests call on it comes from
// `TimerControls`.
class Owner : public TimerControls {};

TEST_F(QVTimerTest, PausedTimerFiresItsRemainingTimeAfterResume) {
    CallLog fired;
    auto timer = QVTimer::start(1000, fired.function(*runtime));
    advanceTo(400);
    // 400 of 1000 ms have passed, so 600 remain. Resumed at 5400, the timer fires at 6000.
    timer->pause();
    EXPECT_DOUBLE_EQ(timer->remainingTime, 600);
    advanceTo(5400);
    EXPECT_EQ(fired.count(), 0u);
    timer->resume();
    advanceTo(5990);
    EXPECT_EQ(fired.count(), 0u);
    advanceTo(6000);
    ASSERT_EQ(fired.count(), 1u);
    EXPECT_DOUBLE_EQ(fired.times[0], 6000);
    advanceTo(9000);
    EXPECT_EQ(fired.count(), 1u);
}

TEST_F(QVTimerTest, CountedTimerPausedBetweenFiringsFiresExactlyItsCountThenEndsOnce) {
    CallLog fired, ended;
    qv::TimerParams params;
    params.onEnd = ended.function(*runtime);
    auto timer = QVPausableTimer::newTimer(100, fired.function(*runtime), 3, params);
    // The third firing is due at 300, so a pause at 250 leaves 50 ms. After the resume at 1000 it
    // comes at 1050.
    advanceTo(250); // fired at 100 and 200
    ASSERT_EQ(fired.count(), 2u);
    timer->pause();
    timer->pause(); // pausing twice keeps the same remaining time
    EXPECT_DOUBLE_EQ(timer->remainingTime, 50);
    advanceTo(1000);
    timer->resume();
    advanceTo(3000);
    ASSERT_EQ(fired.count(), 3u);
    EXPECT_DOUBLE_EQ(fired.times[2], 1050);
    // The end callback runs once, at the same time as the last firing and not one period later.
    ASSERT_EQ(ended.count(), 1u);
    EXPECT_DOUBLE_EQ(ended.times[0], 1050);
    EXPECT_TRUE(timer->shouldRemove);
}

TEST_F(QVTimerTest, EndlessTimerResumesWithItsRemainderThenKeepsItsPeriod) {
    CallLog fired;
    // A count of 0 means endless.
    auto timer = QVPausableTimer::newTimer(100, fired.function(*runtime), 0);
    EXPECT_TRUE(timer->isInfinite);
    // The next firing is due at 200, so 70 ms remain. The resume at 500 gives 570, and from there
    // the full period of 100 applies again; 970 lies beyond the last `advanceTo`.
    advanceTo(130);
    timer->pause();
    advanceTo(500);
    timer->resume();
    advanceTo(900);
    EXPECT_EQ(fired.times, (std::vector<double>{100, 570, 670, 770, 870}));
}

TEST_F(QVTimerTest, SpeedFactorScalesNewTimers) {
    struct Case {
        double factor;
        double firesAt;
    };
    for (const Case& c : {Case{QVPausableTimer::FAST, 500}, Case{QVPausableTimer::NORMAL, 1000},
                          Case{QVPausableTimer::SLOW, 2000}}) {
        SCOPED_TRACE(c.factor);
        // `speed()` returns a reference to the shared factor. It is set before the timer starts,
        // because the test covers its effect on new timers only.
        QVPausableTimer::speed() = c.factor;
        // The clock runs on from case to case, so the expected times are relative to the start of
        // each one.
        const double start = now();
        CallLog fired;
        QVTimer::start(1000, fired.function(*runtime));
        advanceTo(start + c.firesAt - 10);
        EXPECT_EQ(fired.count(), 0u);
        advanceTo(start + c.firesAt);
        ASSERT_EQ(fired.count(), 1u);
        EXPECT_DOUBLE_EQ(fired.times[0], start + c.firesAt);
    }
}

TEST_F(QVTimerTest, EngineDelayedCallsGoThroughTheLayerAndTheAddFlagOptsOut) {
    ASSERT_TRUE(QVTimer::timerFunctionsInstalled());
    CallLog tracked, untracked;
    auto& functions = engine::timerFunctions();
    Value a = functions.after({500, tracked.function(*runtime)});
    // A boolean in third place is read as the add flag, whereas a number there is the repeat
    // count. With false the timer still gets a record but is kept out of the list.
    Value b = functions.after({500, untracked.function(*runtime), false});
    auto ra = a.asObjectOf<qv::TimerHandle>();
    auto rb = b.asObjectOf<qv::TimerHandle>();
    ASSERT_TRUE(ra && rb);
    // A copy taken before `cancelAll`, which empties the real list.
    auto list = QVTimer::timerArray();
    EXPECT_NE(std::find(list.begin(), list.end(), ra), list.end());
    EXPECT_EQ(std::find(list.begin(), list.end(), rb), list.end());
    // Reaches only listed timers, so the one that opted out still fires at 500.
    QVTimer::cancelAll();
    EXPECT_TRUE(QVTimer::timerArray().empty());
    advanceTo(600);
    EXPECT_EQ(tracked.count(), 0u);
    EXPECT_EQ(untracked.count(), 1u);
}

TEST_F(QVTimerTest, EngineFunctionsReadRepeatsAndAddAndPauseThroughTheRecord) {
    CallLog fired;
    auto& functions = engine::timerFunctions();
    // Here both options are given: two firings, then the add flag.
    Value h = functions.after({100, fired.function(*runtime), 2, false});
    auto record = h.asObjectOf<qv::TimerHandle>();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->count, 2);
    // Fired at 100 and due again at 200, so the pause keeps 50 ms and the resume at 1000 leads to
    // 1050.
    advanceTo(150);
    functions.pause(h);
    EXPECT_TRUE(record->paused);
    advanceTo(1000);
    functions.resume(h);
    advanceTo(2000);
    EXPECT_EQ(fired.times, (std::vector<double>{100, 1050}));
    functions.cancel(Value()); // an absent handle is fine
    // A delay that is not a number is rejected with an exception when the timer is created, not
    // when it would fire.
    EXPECT_THROW(functions.after({"soon", fired.function(*runtime)}), engine::ValueError);
}

TEST_F(QVTimerTest, TheLayerStaysInstalledWhenRuntimesComeAndGoAndInstallingTwiceIsHarmless) {
    QVTimer::installTimerFunctions();
    // The old runtime is destroyed before its successor is built, so the two never exist together.
    runtime.reset();
    runtime = std::make_unique<engine::Runtime>(engine::RuntimeOptions{});
    EXPECT_TRUE(QVTimer::timerFunctionsInstalled()) << "a new runtime only registers its timers below the layer";
    QVTimer::installTimerFunctions();
    EXPECT_TRUE(QVTimer::timerFunctionsInstalled());
    // Getting a `TimerHandle` back proves that the call went through the layer, even after the
    // second install.
    Value h = engine::timerFunctions().after({10, Value([](const Args&) { return Args{}; })});
    EXPECT_TRUE(h.asObjectOf<qv::TimerHandle>());
}

TEST_F(QVTimerTest, EventCarriesNameUserDataAndTheRecordAndListenersGetTimerEnd) {
    Value seenName, seenData, seenSource;
    auto listener = engine::Table::make();
    listener->set("timerEnd", Value([&](const Args& a) -> Args {
                      // A table listener is passed as the first argument of its own method, and
                      // the event follows it.
                      EXPECT_EQ(a[0], Value(listener));
                      auto event = a[1].asTable();
                      seenName = event->get("name");
                      seenData = event->get("userData");
                      seenSource = event->get("source");
                      return {};
                  }));
    qv::TimerParams params;
    params.name = "kTick";
    params.userData = 42;
    // The record is both the return value and the event's `source`, so a listener can reach the
    // timer that called it.
    auto timer = QVPausableTimer::newTimer(50, Value(listener), 1, params);
    advanceTo(100);
    EXPECT_EQ(seenName, Value("kTick"));
    EXPECT_EQ(seenData, Value(42));
    EXPECT_EQ(seenSource.asObjectOf<qv::TimerHandle>(), timer);
}

TEST_F(QVTimerTest, CallbackThatIsNotCallableStillCountsItsFirings) {
    // The number 7 cannot be called, yet both firings, at 50 and 100, are counted and the timer
    // finishes normally.
    auto timer = QVPausableTimer::newTimer(50, Value(7), 2);
    advanceTo(200);
    EXPECT_EQ(timer->counter, 2);
    EXPECT_TRUE(timer->shouldRemove);
}

TEST_F(QVTimerTest, CancellingItsOwnTimerInsideTheCallbackStopsFurtherFirings) {
    int calls = 0;
    // Declared before the timer is started because the callback captures it by reference and needs
    // the handle to cancel from inside.
    qv::TimerHandlePtr timer;
    timer = QVTimer::start(100, Value([&](const Args&) -> Args {
                               if (++calls == 2) timer->cancel();
                               return {};
                           }),
                           0);
    // An endless timer of 100 ms could fire ten times by now. The cancel in the second call takes
    // effect at once.
    advanceTo(1000);
    EXPECT_EQ(calls, 2);
    timer.reset();
}

TEST_F(QVTimerTest, PausingAndResumingAllRecordsOfTheProgram) {
    CallLog a, b;
    auto ta = QVPausableTimer::newTimer(100, a.function(*runtime));
    auto tb = QVPausableTimer::newTimer(100, b.function(*runtime));
    // Cancelled before the pause, so `pauseAllTimers` must pass it by and `resumeAllTimers` must
    // not bring it back.
    tb->cancel();
    advanceTo(50);
    QVPausableTimer::pauseAllTimers();
    EXPECT_TRUE(ta->paused);
    EXPECT_FALSE(tb->paused);
    advanceTo(500);
    QVPausableTimer::resumeAllTimers();
    advanceTo(600);
    // Paused at 50 with 50 ms left and resumed at 500, hence 550.
    EXPECT_EQ(a.times, (std::vector<double>{550}));
    EXPECT_EQ(b.count(), 0u);
}

// ---- TimerControls -------------------------------------------------------------------------

TEST_F(QVTimerTest, NamedTimerStartedTwiceLeavesOnlyTheSecond) {
    Owner owner;
    CallLog first, second;
    owner.startTimer(Value("blink"), 100, first.function(*runtime));
    advanceTo(50);
    // Starting under a name in use ends the timer that held it. The first was due at 100; the
    // second counts its full 100 ms from 50 and fires at 150.
    owner.startTimer(Value("blink"), 100, second.function(*runtime));
    advanceTo(500);
    EXPECT_EQ(first.count(), 0u);
    EXPECT_EQ(second.times, (std::vector<double>{150}));
}

TEST_F(QVTimerTest, NamedTimerReplacesAPausedOneOfTheSameName) {
    Owner owner;
    CallLog first, second;
    owner.startTimer(Value("blink"), 100, first.function(*runtime));
    owner.pauseTimer(Value("blink"));
    ASSERT_TRUE(owner.pausedTimer(Value("blink")));
    owner.startTimer(Value("blink"), 200, second.function(*runtime));
    EXPECT_FALSE(owner.pausedTimer(Value("blink")));
    // Would revive the old timer if it were still filed as paused under the name.
    owner.resumeAllTimers();
    advanceTo(1000);
    EXPECT_EQ(first.count(), 0u);
    EXPECT_EQ(second.times, (std::vector<double>{200}));
}

TEST_F(QVTimerTest, AnonymousTimersGetFreeWholeNumberIds) {
    Owner owner;
    CallLog fired;
    owner.startTimer(100, fired.function(*runtime));
    // A named timer uses up no number, so the next anonymous one gets 2.
    owner.startTimer(Value("named"), 100, fired.function(*runtime));
    owner.startTimer(300, fired.function(*runtime));
    EXPECT_TRUE(owner.runningTimer(Value(1)));
    EXPECT_TRUE(owner.runningTimer(Value(2)));
    // A paused timer keeps its id. 1 and 2 are therefore both taken, and the next anonymous timer
    // becomes 3.
    owner.pauseTimer(Value(1));
    owner.startTimer(100, fired.function(*runtime));
    EXPECT_TRUE(owner.pausedTimer(Value(1)));
    EXPECT_TRUE(owner.runningTimer(Value(3)));
}

TEST_F(QVTimerTest, PauseAllAndResumeAllKeepEachTimersRemainingTime) {
    Owner owner;
    CallLog a, b;
    owner.startTimer(Value("a"), 100, a.function(*runtime));
    owner.startTimer(300, b.function(*runtime));
    advanceTo(60);
    // Moves both timers from the running map to the paused one. With 40 and 240 ms left, they fire
    // at 1040 and 1240 after the resume at 1000.
    owner.pauseAllTimers();
    EXPECT_TRUE(owner.timers().empty());
    EXPECT_EQ(owner.pausedTimers().size(), 2u);
    advanceTo(1000);
    owner.resumeAllTimers();
    EXPECT_TRUE(owner.pausedTimers().empty());
    advanceTo(2000);
    EXPECT_EQ(a.times, (std::vector<double>{1040}));
    EXPECT_EQ(b.times, (std::vector<double>{1240}));
}

TEST_F(QVTimerTest, StopAllTimersSilencesRunningAndPausedTimers) {
    Owner owner;
    CallLog fired;
    owner.startTimer(Value("a"), 100, fired.function(*runtime), 0);
    owner.startTimer(Value("b"), 100, fired.function(*runtime));
    owner.startTimer(100, fired.function(*runtime));
    owner.pauseTimer(Value("b"));
    owner.stopAllTimers();
    EXPECT_TRUE(owner.timers().empty());
    EXPECT_TRUE(owner.pausedTimers().empty());
    // Shows that the paused timer was dropped by `stopAllTimers` and not merely left waiting.
    owner.resumeAllTimers();
    advanceTo(1000);
    EXPECT_EQ(fired.count(), 0u);
}

TEST_F(QVTimerTest, OperationsOnUnknownIdsDoNothing) {
    Owner owner;
    CallLog fired;
    owner.startTimer(Value("a"), 100, fired.function(*runtime));
    owner.pauseTimer(Value("zz"));
    // Resuming a running timer must not start it a second time; the single firing at the end
    // confirms that.
    owner.resumeTimer(Value("a")); // running, not paused
    owner.stopTimer(Value(9));
    advanceTo(200);
    EXPECT_EQ(fired.count(), 1u);
}

TEST_F(QVTimerTest, FinishedTimerDropsOutOfTheRunningMap) {
    Owner owner;
    CallLog fired;
    owner.startTimer(Value("once"), 50, fired.function(*runtime));
    advanceTo(200);
    EXPECT_EQ(fired.count(), 1u);
    // The name is free again without any call to `stopTimer`.
    EXPECT_FALSE(owner.runningTimer(Value("once")));
}

TEST_F(QVTimerTest, AnObjectsTimersEndWithIt) {
    CallLog fired;
    {
        // The inner scope destroys the owner with one timer running and one paused. `fired` is
        // declared outside it, so a late call would still be recorded.
        Owner owner;
        owner.startTimer(Value("a"), 100, fired.function(*runtime));
        owner.startTimer(Value("b"), 100, fired.function(*runtime));
        owner.pauseTimer(Value("b"));
    }
    advanceTo(500);
    EXPECT_EQ(fired.count(), 0u);
}

TEST_F(QVTimerTest, TimerStartedWhilePausedRunsUntilTheNextPauseAll) {
    Owner owner;
    CallLog a, b;
    owner.startTimer(Value("a"), 100, a.function(*runtime));
    owner.pauseAllTimers();
    // `pauseAllTimers` acts on the timers present at that moment. It sets no lasting mode, so this
    // one runs at once.
    owner.startTimer(Value("b"), 100, b.function(*runtime));
    advanceTo(100);
    EXPECT_EQ(b.count(), 1u);
    EXPECT_EQ(a.count(), 0u);
}

} // namespace
