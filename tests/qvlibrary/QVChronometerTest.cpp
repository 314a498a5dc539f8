/*
 * Drives a chronometer on a headless clock and checks the events it sends through the runtime. The
 * fixture collects the event tables in the order they arrive, and the tests advance the clock to
 * chosen milliseconds, then compare phases, times and counters. Clock positions and ticks are in
 * milliseconds, while the chronometer's time and elapsedTime are in seconds. Creation already
 * sends an event, which is why several tests clear the list before the step they look at.
 */
#include "qvlibrary/QVChronometer.hpp"

#include "QVTimeTestSupport.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using engine::Args;
using engine::Table;
using engine::Value;
using qv::QVChronometer;

namespace {

class QVChronometerTest : public qvtimetest::HeadlessTime {
protected:
    void SetUp() override {
        HeadlessTime::SetUp();
        listener = Value([this](const Args& a) -> Args {
            events.push_back(a[0].asTable());
            return {};
        });
        runtime->addEventListener(qv::kChronometerEvent, listener);
    }
    // at() throws on a missing event, so a wrong index fails the test instead of reading past the
    // end.
    std::string phase(std::size_t i) const { return events.at(i)->get("phase").asString(); }
    double time(std::size_t i) const { return events.at(i)->get("time").asNumber(); }

    Value listener;
    std::vector<engine::TablePtr> events;
};

TEST_F(QVChronometerTest, DefaultsCountUpEverySecondAndNeverAnnounceTimeUp) {
    auto params = Table::make();
    auto c = QVChronometer::new_(params);
    // new_ writes the defaults it chose back into the caller's table.
    EXPECT_DOUBLE_EQ(params->get("tick").asNumber(), 1000);
    EXPECT_TRUE(std::isinf(params->get("maxTime").asNumber()));
    ASSERT_EQ(events.size(), 1u); // the reset of new
    EXPECT_EQ(phase(0), "timeChanged");
    EXPECT_TRUE(c->stoped);
    c->reset();
    c->start();
    advanceTo(3000);
    // One event from creation, one from reset and three from the beats at 1000, 2000 and 3000;
    // start sends none.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_DOUBLE_EQ(time(4), 3);
    EXPECT_DOUBLE_EQ(events[4]->get("tickCount").asNumber(), 3);
    EXPECT_DOUBLE_EQ(events[4]->get("elapsedTime").asNumber(), 3);
    EXPECT_EQ(events[4]->get("target").asObjectOf<qv::Chronometer>(), c);
    EXPECT_EQ(events[4]->get("name"), Value("chronometer"));
    for (std::size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(phase(i), "timeChanged");
}

TEST_F(QVChronometerTest, CountdownAtItsLimitAnnouncesTimeUpAtCreationAndReset) {
    // A countdown that begins at 0 is already at its limit, so creation itself sends timeUp in
    // place of timeChanged.
    auto c = QVChronometer::new_(Table::of({{"countdown", true}, {"initialTime", 0}}));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(phase(0), "timeUp");
    EXPECT_FALSE(events[0]->has("elapsedTime"));
    c->reset();
    EXPECT_EQ(phase(1), "timeUp");
}

TEST_F(QVChronometerTest, CountdownReachingZeroStaysThereAndKeepsAnnouncingTimeUp) {
    auto c = QVChronometer::new_(Table::of({{"tick", 10}, {"countdown", true}, {"initialTime", 0.05}}));
    c->reset();
    c->start();
    advanceTo(200);
    // A tick of 10 over 200 ms gives about 20 beats, besides the events of creation and reset. The
    // time of 0.05 s runs out after about five of them, so most of the list lies past the limit.
    ASSERT_GE(events.size(), 20u);
    std::size_t firstUp = 0;
    while (firstUp < events.size() && phase(firstUp) != "timeUp")
        ++firstUp;
    ASSERT_LT(firstUp, events.size());
    EXPECT_NEAR(now() / 1000.0, 0.2, 1e-12);
    for (std::size_t i = firstUp; i < events.size(); ++i) {
        EXPECT_EQ(phase(i), "timeUp");
        EXPECT_DOUBLE_EQ(time(i), 0);
    }
    EXPECT_NEAR(c->elapsedTime, 0.2, 1e-9); // keeps growing past the limit
    EXPECT_DOUBLE_EQ(c->time, 0);
}

TEST_F(QVChronometerTest, PausedTimeIsNeverCounted) {
    auto c = QVChronometer::new_(Table::of({{"tick", 100}}));
    c->reset();
    c->start();
    advanceTo(250);
    c->pause();
    // The beats at 100 and 200 had brought the time to 0.2; pause adds the 50 ms since the last
    // one.
    EXPECT_NEAR(c->time, 0.25, 1e-9); // pause brings the time up to date
    advanceTo(5250);
    c->resume();
    advanceTo(5500);
    // 0.25 s before the pause and 0.25 s from 5250 to 5500; the 5 s between are left out.
    EXPECT_NEAR(c->time, 0.5, 1e-9);
}

TEST_F(QVChronometerTest, PauseWhenStoppedAndResumeWhenNotPausedDoNothing) {
    auto c = QVChronometer::new_();
    // Drops the event of creation, so whatever is in the list at the end came from the calls
    // below.
    events.clear();
    c->pause();
    EXPECT_FALSE(c->paused);
    c->resume();
    c->start();
    c->resume();
    EXPECT_TRUE(events.empty());
}

TEST_F(QVChronometerTest, StartAfterStopCountsTheWholeTimeSinceTheLastUpdate) {
    auto c = QVChronometer::new_(Table::of({{"tick", 100}}));
    c->reset();
    c->start();
    advanceTo(150); // heartbeat at 100
    c->stop();
    advanceTo(1000);
    // Unlike pause, stop does not bring the time up to date: the 50 ms after the beat at 100 are
    // not in it yet.
    EXPECT_NEAR(c->time, 0.1, 1e-9);
    c->start();
    advanceTo(1100);
    // The first beat after the restart measures from the last update at 100, not from start at
    // 1000: 0.1 + (1100 - 100) / 1000 = 1.1.
    EXPECT_NEAR(c->time, 1.1, 1e-9);
}

TEST_F(QVChronometerTest, NegativeTickBeatsAtItsAbsoluteValueAndIsReportedAsGiven) {
    auto c = QVChronometer::new_(Table::of({{"tick", -200}}));
    c->reset();
    c->start();
    events.clear();
    advanceTo(400);
    // Beats at 200 and 400.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_DOUBLE_EQ(events[0]->get("tick").asNumber(), -200);
}

TEST_F(QVChronometerTest, LimitsClampAndOnlyTheCountingDirectionsLimitIsTimeUp) {
    struct Case {
        bool countdown;
        double value;
        std::string phase;
        double time;
    };
    // The range is 2 to 10. Counting down, 50 is clamped to 10 but only reaching 2 is timeUp;
    // counting up it is the other way round, so 1 becomes 2 with a plain timeChanged.
    const Case cases[] = {{true, 50, "timeChanged", 10},
                          {true, -1, "timeUp", 2},
                          {false, 12, "timeUp", 10},
                          {false, 1, "timeChanged", 2},
                          {false, 5, "timeChanged", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto chrono = QVChronometer::new_(
            Table::of({{"countdown", c.countdown}, {"minTime", 2}, {"maxTime", 10}, {"initialTime", 5}}));
        events.clear();
        chrono->setTime(c.value);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(phase(0), c.phase);
        EXPECT_DOUBLE_EQ(time(0), c.time);
    }
}

TEST_F(QVChronometerTest, ManualChangesCountIntoElapsedTime) {
    auto c = QVChronometer::new_(Table::of({{"initialTime", 10}}));
    c->decreaseTime(3);
    c->increaseTime(1);
    EXPECT_DOUBLE_EQ(c->time, 8);
    // The sizes of the changes add up, 3 + 1 = 4, whichever way they go, while the time moves by
    // their sum: 10 - 3 + 1 = 8.
    EXPECT_DOUBLE_EQ(c->elapsedTime, 4);
}

TEST_F(QVChronometerTest, ResetKeepsTheRunningState) {
    auto c = QVChronometer::new_(Table::of({{"tick", 100}, {"initialTime", 3}}));
    c->start();
    advanceTo(200);
    c->pause();
    c->reset();
    // reset puts back the time and the tick count but leaves the chronometer paused.
    EXPECT_TRUE(c->paused);
    EXPECT_DOUBLE_EQ(c->time, 3);
    EXPECT_EQ(c->tickCount, 0);
}

} // namespace
