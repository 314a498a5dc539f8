/*
 * Drives a leak detector with a controlled clock and reads its reports from the captured console
 * lines. Objects are tracked, some are released, and time is advanced past the report delay; what
 * is still alive then reaches the print function given in the settings. The fixture fixes the wall
 * clock and supplies that function, so whole reports can be compared text for text. Other tests
 * cover the repeating timer, the default settings, untracking and the end of the detector itself.
 */
#include "qvlibrary/QVLeakDetector.hpp"

#include "engine/display/Shapes.hpp"
#include "engine/time/WallClock.hpp"
#include "tests/qvlibrary/QVTimeTestSupport.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Value;

class QVLeakDetectorTest : public qvtimetest::HeadlessTime {
protected:
    void SetUp() override {
        HeadlessTime::SetUp();
        // Every report line carries this time, so a fixed value lets the expected lines be written
        // out in full.
        engine::wallclock::setOverride(1766851200.25);
        detector = qv::QVLeakDetector::create();
    }
    void TearDown() override {
        // The detector goes first, while the clock override and the headless runtime it was made
        // under are still in place.
        detector.reset();
        engine::wallclock::clearOverride();
        HeadlessTime::TearDown();
    }
    /// A `print` function that notes what it is given.
    Value recorder() {
        // The function writes into the fixture through this, so it must not be called after the
        // fixture is gone. A call without arguments is noted as nil.
        return Value([this](const engine::Args& args) {
            printedObjects.push_back(args.empty() ? Value() : args[0]);
            return engine::Args{};
        });
    }
    engine::TablePtr config(double delay) {
        return engine::Table::of({{"delay", delay}, {"print", recorder()}});
    }
    // Counts start lines, one for each report. Searching backwards from position 0 can match at
    // the beginning of a line and nowhere else.
    long reports() const {
        return std::count_if(printed.begin(), printed.end(), [](const std::string& l) {
            return l.rfind("= QVLeakDetector START = : \t", 0) == 0;
        });
    }

    std::shared_ptr<qv::QVLeakDetector> detector;
    std::vector<Value> printedObjects;
};

TEST_F(QVLeakDetectorTest, AReportListsWhatIsStillAliveBetweenItsStartAndEndLines) {
    engine::TablePtr kept = engine::Table::make();
    engine::TablePtr released = engine::Table::make();
    auto rect = engine::newRect(nullptr, 0, 0, 10, 10);
    Value function([](const engine::Args&) { return engine::Args{}; });
    detector->track(Value(kept));
    detector->track(Value(released));
    detector->track(Value(kept)); // once
    detector->track(Value(rect));
    detector->track(function);
    detector->track(Value()); // nothing
    detector->track(Value("a text cannot die"));
    released.reset();
    // Dropping the local pointer is not enough for a display object: it is first taken off the
    // display, so that no parent keeps it alive.
    rect->removeSelf();
    rect.reset();

    detector->start(config(100));
    EXPECT_TRUE(detector->isStarted());
    advanceTo(90);
    EXPECT_EQ(reports(), 0);
    advanceTo(110);
    ASSERT_EQ(reports(), 1);
    const std::string self = Value(std::static_pointer_cast<engine::Object>(detector)).toString();
    // Of seven track calls three entries remain: the kept table, counted once, the function and
    // the text. The objects themselves go to the recorder, so the console holds just these three
    // lines.
    const std::vector<std::string> expected = {
        "= QVLeakDetector START = : \t" + self + "\t1766851200.25",
        "Script objects tracked:\t3",
        "= QVLeakDetector  END  = : \t" + self + "\t1766851200.25",
    };
    EXPECT_EQ(printed, expected);
    ASSERT_EQ(printedObjects.size(), 3u);
    EXPECT_EQ(printedObjects[0], Value(kept));
    EXPECT_EQ(printedObjects[1], function);
    EXPECT_EQ(printedObjects[2], Value("a text cannot die"));
}

TEST_F(QVLeakDetectorTest, ReportsRepeatUntilStoppedAndANewStartBeginsOneNewSeries) {
    detector->start(config(100));
    // Were this second start obeyed, a delay of 10 would give about 31 reports by 310, not the 3
    // at 100, 200 and 300.
    detector->start(config(10)); // ignored while started
    advanceTo(310);
    EXPECT_EQ(reports(), 3);
    detector->stop();
    EXPECT_FALSE(detector->isStarted());
    EXPECT_FALSE(detector->runningTimer(Value(qv::kLeakDetectorTimer)));
    advanceTo(1000);
    EXPECT_EQ(reports(), 3);
    detector->stop(); // while stopped: nothing
    detector->start(config(200));
    // The new series counts from its start at 1000, so with a delay of 200 its reports fall at
    // 1200 and 1400.
    advanceTo(1210);
    EXPECT_EQ(reports(), 4);
    advanceTo(1410);
    EXPECT_EQ(reports(), 5);
}

TEST_F(QVLeakDetectorTest, MissingOrUnusableSettingsTakeTheDefaults) {
    struct Case {
        const char* what;
        engine::TablePtr config;
    };
    const Case cases[] = {
        {"no record", nullptr},
        {"an empty record", engine::Table::make()},
        {"a delay that is not a positive number, a print that is not a function",
         engine::Table::of({{"delay", "soon"}, {"print", 3}})},
        {"a negative delay", engine::Table::of({{"delay", -20}})},
    };
    // Held outside the loop, so the table is alive in each case and its text form must appear in
    // the report.
    engine::TablePtr kept = engine::Table::make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        printed.clear();
        detector = qv::QVLeakDetector::create();
        detector->track(Value(kept));
        // The clock runs on from case to case, so the default delay of 500 is bracketed from this
        // moment: nothing at 490, one report at 510.
        const double begin = now();
        detector->start(c.config);
        advanceTo(begin + 490);
        EXPECT_EQ(reports(), 0);
        advanceTo(begin + 510);
        EXPECT_EQ(reports(), 1);
        // The default print writes the object's text form as a console line.
        EXPECT_TRUE(printedLine(Value(kept).toString()));
        detector->stop();
    }
    // The caller's record gains the defaults.
    engine::TablePtr empty = engine::Table::make();
    // The loop left the detector stopped, so this start is not ignored and can fill in the record.
    detector->start(empty);
    EXPECT_EQ(empty->get("delay"), Value(500));
    EXPECT_TRUE(empty->get("print").isFunction());
}

TEST_F(QVLeakDetectorTest, UntrackRemovesOneObjectAndUntrackAllEverything) {
    engine::TablePtr a = engine::Table::make(), b = engine::Table::make();
    detector->track(Value(a));
    detector->track(Value(b));
    detector->track(Value(7));
    detector->untrack(Value(a));
    detector->untrack(Value(engine::Table::make())); // not tracked: nothing
    EXPECT_EQ(detector->trackedObjects(), (std::vector<Value>{Value(b), Value(7)}));
    detector->untrackAll();
    EXPECT_TRUE(detector->trackedObjects().empty());
    // Clearing the list does not bar an object from being tracked again.
    detector->track(Value(a));
    EXPECT_EQ(detector->trackedObjects(), std::vector<Value>{Value(a)});
}

TEST_F(QVLeakDetectorTest, ADetectorThatGoesAwayStopsReporting) {
    detector->start(config(100));
    advanceTo(110);
    ASSERT_EQ(reports(), 1);
    detector.reset();
    // A surviving timer with a delay of 100 would report several more times before 500.
    advanceTo(500);
    EXPECT_EQ(reports(), 1);
}

} // namespace
