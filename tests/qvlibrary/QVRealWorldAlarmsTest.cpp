/*
 * Checks alarms that are set against the wall clock, stored in a document and announced as
 * notifications. Two clocks are involved: the wall clock decides when an alarm is due, and the
 * engine's frames drive the timer that announces it, so the fixture's advance() moves both
 * together. Listeners record the signal, the instant carried and the time of hearing. A test
 * usually starts an instance, adds alarms, advances and stops it again; a second instance on the
 * same file stands for the next run of the program.
 */
#include "qvlibrary/QVRealWorldAlarms.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"

#include <gtest/gtest.h>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVRealWorldAlarms;

namespace {

struct Heard {
    std::string signal;
    double instant = 0; // the time the alarm carried
    double heardAt = 0; // the wall clock when it was heard
};

class QVRealWorldAlarmsTest : public qvtest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        engine::RuntimeOptions options;
        // Gives 10 ms frames, the same step that advance() adds to the wall clock; the two have to
        // be changed together.
        options.fps = 100;
        runtime = std::make_unique<engine::Runtime>(options);
        qv::QVTimer::installTimerFunctions();
        for (const char* signal : {"kAlarmBread", "kAlarmEgg"})
            listen(signal);
    }
    void TearDown() override {
        // The recording listeners capture this, so they are taken off before the fixture goes.
        // Timers are cancelled while the runtime still exists, and the runtime is released last.
        for (const char* signal : {"kAlarmBread", "kAlarmEgg", "kAlarmOven"})
            qv::QVNotification::shared().deregisterAll(Value(signal));
        qv::QVTimer::cancelAll();
        EconomyFixture::TearDown();
        runtime.reset();
    }

    void listen(const std::string& signal) {
        listeners_.push_back(Value([this, signal](const Args& args) {
            // The second argument is the alarm's own instant. A -1 marks a notification that
            // carried no number there.
            heard.push_back({signal, args.size() > 1 ? args[1].numberOr(-1) : -1, now()});
            return Args{};
        }));
        qv::QVNotification::shared().register_(Value(signal), listeners_.back());
    }

    // Each call makes a new instance on the same file, so it can find what an earlier one stored.
    static std::shared_ptr<QVRealWorldAlarms> alarms() {
        return QVRealWorldAlarms::new_(Table::of({{"filename", "kitchenalarms.json"}}));
    }

    /// Moves the engine clock and the wall clock on together, frame by frame.
    void advance(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so 5.1 s gives 510 frames even if the product
        // lands just below 510.
        const int frames = static_cast<int>(seconds * 100 + 0.5);
        for (int i = 0; i < frames; ++i) {
            // The wall clock moves first, so that a timer firing in this step already sees the
            // time of its frame.
            engine::wallclock::advanceOverride(0.01);
            runtime->step();
        }
    }
    static double now() { return engine::wallclock::socketTime(); }

    std::unique_ptr<engine::Runtime> runtime;
    std::vector<Heard> heard;

private:
    std::vector<Value> listeners_;
};

TEST_F(QVRealWorldAlarmsTest, AlarmsTenAndTwentySecondsAheadFireThenWithTheirOwnInstants) {
    auto a = alarms();
    a->gameObject_start();
    const double start = now();
    // Delays are in milliseconds while instants are in seconds: 10000 becomes start + 10.
    a->newAlarm(Value("kAlarmBread"), 10000);
    a->newAlarm(Value("kAlarmEgg"), 20000);
    ASSERT_TRUE(a->pendingInstant());
    EXPECT_DOUBLE_EQ(*a->pendingInstant(), start + 10);

    advance(9.9);
    EXPECT_TRUE(heard.empty());
    advance(0.2);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].signal, "kAlarmBread");
    EXPECT_DOUBLE_EQ(heard[0].instant, start + 10);
    EXPECT_NEAR(heard[0].heardAt, start + 10, 0.02);
    // The timer for the second alarm waits (20 - 10) s from the first firing.
    EXPECT_DOUBLE_EQ(*a->pendingInstant(), start + 20);
    // Time now stands at 9.9 + 0.2 + 9.8 = 19.9 s, just before the second alarm; the next 0.2 s
    // carry it over the 20 s mark.
    advance(9.8);
    EXPECT_EQ(heard.size(), 1u);
    advance(0.2);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].signal, "kAlarmEgg");
    EXPECT_DOUBLE_EQ(heard[1].instant, start + 20);
    EXPECT_NEAR(heard[1].heardAt, start + 20, 0.02);
    // Announced alarms stay until cleaned.
    EXPECT_EQ(a->schedule().size(), 2u);
    a->gameObject_stop();
}

// Alarms with equal instants keep the order in which they were added, here egg before bread.
TEST_F(QVRealWorldAlarmsTest, TwoAlarmsOfOneInstantFireTogetherInTheOrderAdded) {
    auto a = alarms();
    a->gameObject_start();
    const double at = now() + 5;
    a->newAbsoluteAlarm(Value("kAlarmEgg"), at);
    a->newAbsoluteAlarm(Value("kAlarmBread"), at);
    a->newAbsoluteAlarm(Value("kAlarmEgg"), at - 100); // past: not announced by the timer
    advance(5.1);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].signal, "kAlarmEgg");
    EXPECT_EQ(heard[1].signal, "kAlarmBread");
    EXPECT_DOUBLE_EQ(heard[0].instant, at);
    // Equal hearing times show that one firing announced both, with no extra frame spent between
    // them.
    EXPECT_DOUBLE_EQ(heard[0].heardAt, heard[1].heardAt);
    a->gameObject_stop();
}

TEST_F(QVRealWorldAlarmsTest, PastAlarmsAreAnnouncedOnlyOnRequestUntilCleaned) {
    auto a = alarms();
    a->gameObject_start();
    const double start = now();
    // A delay of 0 puts the alarm at the present instant, which already counts as past: the timer
    // does not announce it in the second that follows.
    a->newAlarm(Value("kAlarmBread"), 0);
    a->newAbsoluteAlarm(Value("kAlarmBread"), start - 60);
    a->newAbsoluteAlarm(Value("kAlarmEgg"), start - 30);
    advance(1);
    EXPECT_TRUE(heard.empty());
    a->notifyPastAlarmsOf(Value("kAlarmBread"));
    ASSERT_EQ(heard.size(), 2u);
    // Requested alarms come in time order, start - 60 before start, although they were added the
    // other way round.
    EXPECT_DOUBLE_EQ(heard[0].instant, start - 60);
    EXPECT_DOUBLE_EQ(heard[1].instant, start);
    a->notifyPastAlarmsOf(Value("kAlarmBread"));
    // Asking again repeats both alarms, 2 + 2 = 4, because announcing does not remove them. After
    // cleanAlarmsOf() the same request adds nothing.
    EXPECT_EQ(heard.size(), 4u);
    a->cleanAlarmsOf(Value("kAlarmBread"));
    a->notifyPastAlarmsOf(Value("kAlarmBread"));
    EXPECT_EQ(heard.size(), 4u);
    ASSERT_EQ(a->schedule().size(), 1u);
    EXPECT_EQ(a->schedule()[0].notification, Value("kAlarmEgg"));
    a->gameObject_stop();
}

TEST_F(QVRealWorldAlarmsTest, CancellingOneNotificationKeepsWaitingForTheOthers) {
    auto a = alarms();
    a->gameObject_start();
    a->newAlarm(Value("kAlarmBread"), 2000);
    a->newAlarm(Value("kAlarmEgg"), 4000);
    // The timer was waiting for the bread alarm at 2 s. Removing it has to point the timer at the
    // egg alarm at 4 s; the checks at 2.5 s and 4.1 s show the silence and then the egg.
    a->cancelAllAlarmsOf(Value("kAlarmBread"));
    advance(2.5);
    EXPECT_TRUE(heard.empty());
    advance(1.6);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].signal, "kAlarmEgg");

    // Clearing the schedule also drops the pending wait, yet the instance stays usable: the alarm
    // added next fires between 4.9 and 5.1 s later.
    a->cancelAllAlarms();
    EXPECT_FALSE(a->pendingInstant());
    a->newAlarm(Value("kAlarmBread"), 5000);
    advance(4.9);
    EXPECT_EQ(heard.size(), 1u);
    advance(0.2);
    EXPECT_EQ(heard.size(), 2u);
    a->gameObject_stop();
}

TEST_F(QVRealWorldAlarmsTest, AListNotificationMatchesAnEqualListAndIsPostedOnItsPath) {
    int heardOven = 0;
    Value listener([&](const Args&) {
        ++heardOven;
        return Args{};
    });
    // The nested table registers the listener under kAlarmOven and then kDone, the path that the
    // list notification spells out.
    qv::QVNotification::shared().register_(
        Value(Table::of({{"kAlarmOven", Value(Table::of({{"kDone", listener}}))}})));
    auto a = alarms();
    a->gameObject_start();
    a->newAbsoluteAlarm(Value(Table::list({"kAlarmOven", "kDone"})), now() - 1);
    a->notifyPastAlarmsOf(Value(Table::list({"kAlarmOven", "kDone"})));
    EXPECT_EQ(heardOven, 1);
    // This list is a new table with the same contents, so alarms are matched by the list's
    // elements and not by table identity.
    a->cancelAllAlarmsOf(Value(Table::list({"kAlarmOven", "kDone"})));
    EXPECT_TRUE(a->schedule().empty());
    a->gameObject_stop();
}

TEST_F(QVRealWorldAlarmsTest, ARestartKeepsTheScheduleAndWaitsForTheFirstAlarmAfterTheStart) {
    const double start = now();
    {
        auto a = alarms();
        a->gameObject_start();
        a->newAlarm(Value("kAlarmBread"), 10000);
        a->newAlarm(Value("kAlarmEgg"), 30000);
        a->newAlarm(Value("kAlarmBread"), 30000);
        a->gameObject_stop();
    }
    restart();
    // The clock now stands at start + 20. The bread alarm at start + 10 was missed, so the wait
    // has to go to start + 30.
    engine::wallclock::advanceOverride(20); // the program was not running for 20 s
    auto a = alarms();
    a->gameObject_start();
    ASSERT_EQ(a->schedule().size(), 3u);
    EXPECT_EQ(a->schedule()[1].notification, Value("kAlarmEgg"));
    EXPECT_EQ(a->schedule()[2].notification, Value("kAlarmBread"));
    EXPECT_DOUBLE_EQ(*a->pendingInstant(), start + 30);
    advance(10.1);
    // Two alarms are heard and not three: the missed one stays in the schedule unannounced. The
    // pair at start + 30 keeps its order of adding through the document.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].signal, "kAlarmEgg");
    EXPECT_EQ(heard[1].signal, "kAlarmBread");
    a->gameObject_stop();
}

TEST_F(QVRealWorldAlarmsTest, ASaveOrANewAlarmBeforeTheStartKeepsTheStoredAlarms) {
    const double start = now();
    {
        auto a = alarms();
        a->gameObject_start();
        a->newAlarm(Value("kAlarmBread"), 10000);
        a->gameObject_stop();
    }
    restart();
    {
        auto a = alarms();
        // This instance was never started, so saving must not replace the stored schedule with an
        // empty one.
        a->save();
        a->newAlarm(Value("kAlarmEgg"), 5000);
    }
    restart();
    const Value stored = storedDocument("kitchenalarms.json");
    ASSERT_TRUE(stored.isTable());
    ASSERT_EQ(stored.asTable()->length(), 2u);
    // The new alarm at start + 5 sorts ahead of the stored one at start + 10. Table indexes begin
    // at 1.
    EXPECT_EQ(stored[1]["notification"], Value("kAlarmEgg"));
    EXPECT_EQ(stored[2]["notification"], Value("kAlarmBread"));
    EXPECT_EQ(stored[2]["time"], Value(start + 10));
}

TEST_F(QVRealWorldAlarmsTest, AMalformedDocumentGivesTheValidAlarmsOnly) {
    // One entry is valid. The others have an empty table as notification, text as time, or are no
    // table at all, and each is dropped without harming the rest.
    writeDocument("kitchenalarms.json",
                  Table::list({Value(Table::of({{"notification", "kAlarmBread"}, {"time", kNow + 3}})),
                               Value(Table::of({{"notification", Value(Table::make())}, {"time", kNow + 1}})),
                               Value(Table::of({{"notification", "kAlarmEgg"}, {"time", "soon"}})),
                               Value("not an alarm")}));
    auto a = alarms();
    a->gameObject_start();
    ASSERT_EQ(a->schedule().size(), 1u);
    advance(3.1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].signal, "kAlarmBread");
    a->gameObject_stop();
}

TEST_F(QVRealWorldAlarmsTest, AlarmsDueWhilePausedAreAnnouncedAfterTheResume) {
    auto a = alarms();
    a->gameObject_start();
    a->newAlarm(Value("kAlarmBread"), 2000);
    a->gameObject_pause();
    advance(5);
    EXPECT_TRUE(heard.empty());
    a->gameObject_resume();
    // The pause came before any frame had run, so 2.1 s leaves room for the whole 2 s delay. An
    // alarm overdue from a pause is still announced, unlike one missed between two runs.
    advance(2.1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].signal, "kAlarmBread");
    a->gameObject_stop();
}

} // namespace
