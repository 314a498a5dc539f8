/*
 * Tests a power bar whose marker runs back and forth until it is stopped or has finished its legs.
 * Simulated time moves the marker, and its start, stop, pause and resume events are caught by
 * replacing the global event dispatch and kept as short text such as "stop 50". Since speed and
 * frame length are known, the expected value follows from the elapsed time. TearDown cancels
 * running transitions before it restores the dispatch.
 */
#include "qvlibrary/QVPowerBar.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVTransitionImproved.hpp"
#include "tests/qvlibrary/DisplayFixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVPowerBar;

// 20 ms frames; a bar 10 x 100 centred on its origin: the marker runs from y -50 (0) to 50 (100),
// 100 units at 0.25 units per ms, so a leg lasts 400 ms.
class QVPowerBarTest : public qvdisplaytest::DisplayFixture {
protected:
    QVPowerBarTest() : DisplayFixture(50) {}
    void SetUp() override {
        DisplayFixture::SetUp();
        // Returns the dispatch that was in place, which TearDown puts back. Values are rounded to
        // one decimal, so 49.96 is recorded as "50" and small timing differences do not matter.
        previous_ = qv::setRuntimeEventDispatch([this](const TablePtr& event) {
            if (event->get("name") == Value(qv::kPowerBarEvent))
                events.push_back(event->get("phase").asString() + " " + engine::formatNumber(
                                     std::round(event->get("value").asNumber() * 10) / 10));
        });
    }
    void TearDown() override {
        qv::QVTransitionImproved::cancelAll();
        qv::setRuntimeEventDispatch(previous_);
        DisplayFixture::TearDown();
    }
    // Entries in extra are set last, so they override the defaults or add to them.
    static qv::PowerBarPtr bar(TablePtr extra = nullptr) {
        TablePtr p = Table::of({{"backgroundImage", Table::of({{"name", "tile30.png"}, {"width", 10}, {"height", 100}})},
                                {"markerImage", Table::of({{"name", "edge.png"}, {"width", 10}, {"height", 4}})}});
        if (extra)
            for (const auto& [k, v] : *extra)
                p->set(k, v);
        return QVPowerBar::new_(p);
    }
    void advance(double ms) { runtime.advance(ms); }
    std::vector<std::string> events;

private:
    qv::RuntimeEventDispatch previous_;
};

TEST_F(QVPowerBarTest, AStopReportsTheValueWhereTheMarkerStands) {
    auto b = bar();
    EXPECT_DOUBLE_EQ(b->initialY, -50);
    EXPECT_DOUBLE_EQ(b->finalY, 50);
    EXPECT_DOUBLE_EQ(b->getValue(), 0);
    b->start();
    // 200 ms * 0.25 = 50 units, which puts the marker halfway at y = 0.
    advance(200);
    b->stop();
    // Stopping a stopped bar is allowed and reports the same value again.
    b->stop();
    EXPECT_EQ(events, (std::vector<std::string>{"start 0", "stop 50", "stop 50"}));
    // A full leg's time passes without movement, so stop has really ended the transition.
    advance(400);
    EXPECT_DOUBLE_EQ(b->getValue(), 50);
}

TEST_F(QVPowerBarTest, RunsLegsThenSettlesOnTheFinalValue) {
    auto b = bar();
    b->startWithValue(70, 3);
    // Three legs of 400 ms end at 100, and nothing is reported yet because the final value is
    // still to be reached.
    advance(1200); // end, start, end
    EXPECT_EQ(events, (std::vector<std::string>{"start 0"}));
    // 30 units at 0.25 per ms take 120 ms, and one more 20 ms frame leaves room for the end to be
    // noticed.
    advance(140); // 30 units back to 70
    EXPECT_EQ(events, (std::vector<std::string>{"start 0", "stop 70"}));

    // No legs and no value: stopped before the start is reported.
    events.clear();
    b->reset();
    b->startWithValue(std::nullopt, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"stop 0", "start 0"}));

    // A final count the legs never equal runs every leg and never goes to the final value.
    for (double count : {-1.0, 11.0}) {
        events.clear();
        b->reset();
        b->start(count, 70);
        // 4000 ms is ten legs of 400 ms. An even number of legs ends back at the start, hence
        // "stop 0" and not the requested 70.
        advance(4000);
        EXPECT_EQ(events, (std::vector<std::string>{"start 0", "stop 0"})) << count;
    }
}

TEST_F(QVPowerBarTest, PauseResumeResetAndValuesPastTheEnds) {
    auto b = bar();
    // None of these needs a started bar. Pause and resume report the current value, while reset
    // reports nothing.
    b->pause();
    b->resume();
    b->reset();
    EXPECT_EQ(events, (std::vector<std::string>{"pause 0", "resume 0"}));

    b->start();
    advance(100);
    b->pause();
    // Paused time does not count: the value stays at the 25 reached in the first 100 ms, and the
    // next 100 ms add another 25.
    advance(1000);
    EXPECT_NEAR(b->getValue(), 25, 0.01);
    b->resume();
    advance(100);
    EXPECT_NEAR(b->getValue(), 50, 0.01);
    b->stop();

    struct Case {
        double set, reads, y;
    };
    // The marker goes to y = value - 50 even beyond the ends, so 150 gives 100 and -50 gives -100.
    // Reading it back yields 50 in both cases, while 30, inside the range, reads back unchanged.
    for (const Case& c : std::vector<Case>{{150, 50, 100}, {-50, 50, -100}, {30, 30, -20}}) {
        b->setValue(c.set);
        EXPECT_NEAR(b->getValue(), c.reads, 1e-9) << c.set;
        EXPECT_DOUBLE_EQ(b->marker->y(), c.y);
    }
    // The position is not limited to the bar either: 200 - 50 = 150.
    EXPECT_EQ(b->getMarkerPositionForValue(200), (std::pair<double, double>{0, 150}));
}

TEST_F(QVPowerBarTest, InsetsAndOrientationChooseTheTravel) {
    // With x = -1 the marker travels from right to left. Half the width of 10 is 5, and the inset
    // of 2 moves the start out to 7 while the end stays at -5.
    auto across = bar(Table::of({{"orientation", Table::of({{"x", -1}, {"y", 0}})}, {"markerInsetLeft", 2}}));
    EXPECT_DOUBLE_EQ(across->initialX, 7);
    EXPECT_DOUBLE_EQ(across->finalX, -5);
    // A zero orientation gives no direction to travel in, so construction fails with an assertion.
    EXPECT_THROW(bar(Table::of({{"orientation", Table::of({{"x", 0}, {"y", 0}})}})), qv::AssertionError);
}

} // namespace
