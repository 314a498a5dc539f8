// The touch control: the last finger down steers, the position returns to an earlier finger's
// start when the steering finger lifts, and deactivate always sends a final end.

#include "qvlibrary/QVTouchControl.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

struct Sent {
    std::string phase;
    std::optional<double> x, y;
    bool operator==(const Sent&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Sent& s) {
    return out << s.phase << " (" << (s.x ? std::to_string(*s.x) : "-") << ", "
               << (s.y ? std::to_string(*s.y) : "-") << ")";
}

using SentList = std::vector<Sent>;

class QVTouchControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setConsoleEnabled(false);
        runtime.setMultitouchEnabled(true);
        group = engine::newGroup();
        engine::newRect(group.get(), 160, 240, 320, 480);
        runtime.addEventListener(qv::kTouchControlEvent, Value([this](const Args& args) {
                                     const TablePtr& e = args[0].asTable();
                                     std::optional<double> x, y;
                                     if (e->get("x").isNumber()) x = e->get("x").asNumber();
                                     if (e->get("y").isNumber()) y = e->get("y").asNumber();
                                     sent.push_back({e->get("phase").asString(), x, y});
                                     return Args{};
                                 }));
        control = qv::QVTouchControl::new_(Table::of({{"group", Value(group)}}));
        control->activate();
    }
    void TearDown() override { engine::log::setConsoleEnabled(true); }

    void position(double x, double y) {
        ASSERT_TRUE(control->x && control->y);
        EXPECT_EQ(*control->x, x);
        EXPECT_EQ(*control->y, y);
    }

    engine::Runtime runtime;
    engine::GroupPtr group;
    qv::TouchControlPtr control;
    SentList sent;
};

TEST_F(QVTouchControlTest, OneFingerIsReportedPhaseByPhase) {
    EXPECT_FALSE(control->x.has_value());
    runtime.injectTouch("began", 10, 20, 1);
    runtime.injectTouch("moved", 15, 25, 1);
    position(15, 25);
    runtime.injectTouch("ended", 30, 40, 1);
    EXPECT_EQ(sent, (SentList{{"began", 10, 20}, {"moved", 15, 25}, {"ended", 30, 40}}));
    position(30, 40);
    EXPECT_TRUE(control->touchIds.empty());
}

TEST_F(QVTouchControlTest, TheLastFingerDownSteersAndHandsBackToTheEarlierOne) {
    runtime.injectTouch("began", 10, 20, 1);  // A
    runtime.injectTouch("began", 100, 200, 2); // B: no event, but the position jumps
    position(100, 200);
    runtime.injectTouch("moved", 12, 22, 1); // A is ignored
    runtime.injectTouch("moved", 110, 210, 2);
    runtime.injectTouch("ended", 120, 220, 2); // B lifts: back to A's start, no event
    position(10, 20);
    runtime.injectTouch("moved", 14, 24, 1);
    runtime.injectTouch("ended", 16, 26, 1);
    EXPECT_EQ(sent, (SentList{{"began", 10, 20}, {"moved", 110, 210}, {"moved", 14, 24}, {"ended", 16, 26}}));
}

TEST_F(QVTouchControlTest, LiftingAnEarlierFingerSendsNothing) {
    runtime.injectTouch("began", 10, 20, 1);
    runtime.injectTouch("began", 100, 200, 2);
    runtime.injectTouch("ended", 11, 21, 1);
    EXPECT_EQ(control->touchIds, std::vector<int>{2});
    runtime.injectTouch("moved", 105, 205, 2);
    EXPECT_EQ(sent, (SentList{{"began", 10, 20}, {"moved", 105, 205}}));
    // The end of a touch the control does not hold changes nothing while one is held...
    control->onTouch(Table::of({{"phase", "ended"}, {"x", 1}, {"y", 2}, {"id", 9}}));
    EXPECT_EQ(sent.size(), 2u);
    runtime.injectTouch("ended", 106, 206, 2);
    // ...and is an end at its position when none is.
    control->onTouch(Table::of({{"phase", "ended"}, {"x", 1}, {"y", 2}, {"id", 9}}));
    EXPECT_EQ(sent.back(), (Sent{"ended", 1, 2}));
}

TEST_F(QVTouchControlTest, DeactivateSendsOneFinalEnd) {
    runtime.injectTouch("began", 10, 20, 1);
    runtime.injectTouch("began", 30, 40, 2);
    runtime.injectTouch("moved", 35, 45, 2);
    sent.clear();
    control->deactivate();
    EXPECT_EQ(sent, (SentList{{"ended", 35, 45}}));
    EXPECT_TRUE(control->touchIds.empty());
    EXPECT_TRUE(control->touches->empty());
    EXPECT_EQ(runtime.focusOf(2), nullptr);
    // No later touch is reported.
    runtime.injectTouch("moved", 50, 50, 2);
    runtime.injectTouch("ended", 50, 50, 2);
    runtime.injectTouch("began", 60, 60, 3);
    EXPECT_EQ(sent.size(), 1u);

    // Before any touch: an end with no position.
    auto fresh = qv::QVTouchControl::new_(Table::of({{"group", Value(group)}}));
    fresh->activate();
    sent.clear();
    fresh->deactivate();
    EXPECT_EQ(sent, (SentList{{"ended", std::nullopt, std::nullopt}}));
}

TEST_F(QVTouchControlTest, TheFirstFingerTakesTheFocusOfEveryTouchForTheGroup) {
    runtime.injectTouch("began", 10, 20, 1);
    // A second finger reaches the group even where an object on top takes every touch.
    auto other = engine::newRect(nullptr, 300, 460, 20, 20);
    other->addEventListener("touch", Value([](const Args&) { return Args{Value(true)}; }));
    runtime.injectTouch("began", 300, 460, 2);
    EXPECT_EQ(control->touchIds, (std::vector<int>{1, 2}));
    runtime.injectTouch("ended", 300, 460, 2);
    runtime.injectTouch("ended", 10, 20, 1);
    EXPECT_EQ(runtime.focusOf(1), nullptr);
}

} // namespace
