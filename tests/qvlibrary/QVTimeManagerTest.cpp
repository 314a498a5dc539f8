/*
 * Checks how time spent away is measured from the latest time recorded in a stored document, and
 * how a clock set back is noticed. The tests set the wall clock by hand, then start or stop a
 * tracker, suspend and resume the program, or call the calculation directly. They compare the
 * callbacks heard with what the document holds afterwards. The document carries state from one
 * calculation to the next, so the order of the clock changes matters within a test.
 */
#include "qvlibrary/QVTimeManager.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVTimeManager;

namespace {

// The base fixture is set up before the timer functions are installed, and running timers are
// cancelled before it is taken down, so no timer outlives its test.
class QVTimeManagerTest : public qvtest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        qv::QVTimer::installTimerFunctions();
    }
    void TearDown() override {
        qv::QVTimer::cancelAll();
        EconomyFixture::TearDown();
    }

    /// A tracker whose callbacks are written down as "passed N" and "travel".
    TablePtr recordingParams() {
        // The second argument is the number of seconds passed; it is written into the line so that
        // one list shows both the order and the amounts.
        return Table::of({{"onTimePassed", Value([this](const Args& a) {
                               heard.push_back("passed " + a.at(1).toString());
                               return Args{};
                           })},
                          {"onTimeTravel", Value([this](const Args&) {
                               heard.push_back("travel");
                               return Args{};
                           })}});
    }

    void setClock(double seconds) { engine::wallclock::setOverride(seconds); }
    // A started tracker reports after some frames and not inside the start call, so tests step the
    // runtime before they look for that report.
    void step(int frames = 2) {
        for (int i = 0; i < frames; ++i)
            runtime.step();
    }
    // Gives a null table as long as nothing has been stored, which is how a test sees that no time
    // was recorded yet.
    TablePtr document() { return storedDocument(qv::kQVTimeManagerFileName).tableOr(); }
    void record(TablePtr data) { writeDocument(qv::kQVTimeManagerFileName, data); }
    // Empties the list as it returns it, so each check sees just what was heard since the one
    // before.
    std::vector<std::string> take() {
        auto out = heard;
        heard.clear();
        return out;
    }

    engine::Runtime runtime;
    std::vector<std::string> heard;
};

using Lines = std::vector<std::string>;

TEST_F(QVTimeManagerTest, TheTimeSpentSuspendedIsReportedOnResume) {
    auto tracker = QVTimeManager::new_(recordingParams());
    tracker->gameObject_start();
    step();
    EXPECT_EQ(take(), Lines{});
    EXPECT_FALSE(document());

    // Suspending records the time, and resuming reports the difference to it, 600 seconds, then
    // records the new time.
    runtime.injectSystem("applicationSuspend");
    ASSERT_TRUE(document());
    EXPECT_EQ(document()->get(qv::kLatestTimeEver), Value(kNow));
    engine::wallclock::advanceOverride(600);
    runtime.injectSystem("applicationResume");
    EXPECT_EQ(take(), (Lines{"passed 600"}));
    EXPECT_EQ(document()->get(qv::kLatestTimeEver), Value(kNow + 600));

    engine::wallclock::advanceOverride(30);
    // Stopping records the time once more, 600 + 30 = 630 seconds after the start. The suspend and
    // resume that follow must go unheard.
    tracker->gameObject_stop();
    EXPECT_EQ(document()->get(qv::kLatestTimeEver), Value(kNow + 630));
    runtime.injectSystem("applicationSuspend");
    runtime.injectSystem("applicationResume");
    EXPECT_EQ(take(), Lines{});
}

TEST_F(QVTimeManagerTest, AStartAfterARecordedTimeReportsTheTimeAway) {
    record(Table::of({{qv::kLatestTimeEver, kNow - 3600}}));
    auto tracker = QVTimeManager::new_(recordingParams());
    tracker->gameObject_start();
    EXPECT_EQ(take(), Lines{});
    step();
    EXPECT_EQ(take(), (Lines{"passed 3600"}));
}

TEST_F(QVTimeManagerTest, AClockSetBackIsReportedOnceWithTheDefaultFix) {
    record(Table::of({{qv::kLatestTimeEver, 1000}}));
    auto tracker = QVTimeManager::new_(recordingParams());
    // The clock is 100 seconds behind the recorded 1000. The default fix takes the present time,
    // so 900 becomes both the latest time and the mark of the last fix. At 950 the 50 seconds
    // since then count as normal time, and the mark is cleared.
    setClock(900);
    tracker->calculateOfflineTime();
    EXPECT_EQ(take(), (Lines{"travel"}));
    EXPECT_EQ(document()->get(qv::kLatestTimeEver), Value(900));
    EXPECT_EQ(document()->get(qv::kTimeTravelLastFixed), Value(900));
    setClock(950);
    tracker->calculateOfflineTime();
    EXPECT_EQ(take(), (Lines{"passed 50"}));
    EXPECT_TRUE(document()->get(qv::kTimeTravelLastFixed).isNil());
}

TEST_F(QVTimeManagerTest, AFixKeepingTheFutureTimeWaitsForTheClockToPassIt) {
    record(Table::of({{qv::kLatestTimeEver, 1000}}));
    TablePtr params = recordingParams();
    // This fix answers with the future time itself, so the record stays at 1000 and the clock
    // remains behind it after the fix.
    params->set("fixTimeAfterTimeTravel",
                Value([](const Args& a) { return Args{a.at(1).asTable()->get("futureTime")}; }));
    auto tracker = QVTimeManager::new_(params);
    struct Check {
        double clock;
        Lines heard;
        double latest;
        Value mark;
    };
    // The mark keeps one setback from being reported repeatedly: 950 is still before 1000 but
    // after the mark 900, so nothing is heard, while 850 is before the mark and counts as a new
    // setback. At 1100 the time is counted from 1000, giving 100, and the empty value expects the
    // mark to be gone.
    const Check checks[] = {
        {900, {"travel"}, 1000, 900},
        {950, {}, 1000, 900},
        {850, {"travel"}, 1000, 850},
        {1100, {"passed 100"}, 1100, {}},
    };
    for (const auto& c : checks) {
        setClock(c.clock);
        tracker->calculateOfflineTime();
        EXPECT_EQ(take(), c.heard) << "at " << c.clock;
        EXPECT_EQ(document()->get(qv::kLatestTimeEver), Value(c.latest)) << "at " << c.clock;
        EXPECT_EQ(document()->get(qv::kTimeTravelLastFixed), c.mark) << "at " << c.clock;
    }
}

TEST_F(QVTimeManagerTest, SavingTheTimeKeepsARecordedFutureTime) {
    // The record lies 500 seconds ahead of the clock; overwriting it with the present time would
    // hide the setback from the next calculation.
    record(Table::of({{qv::kLatestTimeEver, kNow + 500}}));
    QVTimeManager::new_()->saveCurrentTime();
    EXPECT_EQ(document()->get(qv::kLatestTimeEver), Value(kNow + 500));
}

TEST_F(QVTimeManagerTest, APersistanceNeedsBothFunctions) {
    // Both functions capture this pointer by reference, because save replaces the table and load
    // must then give the new one.
    TablePtr kept = Table::make();
    auto load = Value([&kept](const Args&) { return Args{Value(kept)}; });
    auto save = Value([&kept](const Args& a) {
        kept = a.at(1).asTable();
        return Args{};
    });
    // With load alone the given pair is ignored and the time goes to the stored document. With
    // both functions it goes to the caller's table, and the document keeps its older time.
    QVTimeManager::new_(Table::of({{"persistance", Value(Table::of({{"load", load}}))}}))->saveCurrentTime();
    EXPECT_TRUE(kept->empty());
    EXPECT_EQ(document()->get(qv::kLatestTimeEver), Value(kNow));

    setClock(kNow + 10);
    QVTimeManager::new_(Table::of({{"persistance", Value(Table::of({{"load", load}, {"save", save}}))}}))
        ->saveCurrentTime();
    EXPECT_EQ(kept->get(qv::kLatestTimeEver), Value(kNow + 10));
    EXPECT_EQ(document()->get(qv::kLatestTimeEver), Value(kNow));
}

} // namespace
