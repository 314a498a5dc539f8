// The gesture recognizer: one- and two-finger swipes and taps, recognition only from inside the
// group's extent, cancelled touches, and what stop leaves behind.

#include "qvlibrary/QVGestureRecognizer.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "tests/qvlibrary/AssertionText.hpp"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

using Reports = std::vector<std::pair<std::string, int>>;

// One injected touch event; id tells fingers apart and stays 0 in the one-finger cases.
struct Touch {
    const char* phase;
    double x, y;
    int id = 0;
};

// Wires a started recognizer to a listening rectangle and records what its callback receives, so a
// test injects touches and compares reports. Gesture names and finger counts go to reports, the
// touch tables to reported.
class QVGestureRecognizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The switch outlives the fixture, so TearDown turns the console back on.
        engine::log::setConsoleEnabled(false);
        // The group: a 100 x 100 square centred on (160, 240), so recognitions begin within 100
        // units of that point; the listener sits on a rectangle over the whole screen.
        group = engine::newGroup();
        group->setPosition(160, 240);
        engine::newRect(group.get(), 0, 0, 100, 100);
        surface = engine::newRect(nullptr, 160, 240, 320, 480);
        recognizer = qv::QVGestureRecognizer::new_(Table::of(
            {{"group", Value(group)}, {"parentGroup", Value(surface)}, {"callback", Value([this](const Args& args) {
                                                                              reports.emplace_back(
                                                                                  args[0].asString(),
                                                                                  static_cast<int>(args[1].asNumber()));
                                                                              reported.push_back(args[2].asTable());
                                                                              return Args{};
                                                                          })}}));
        recognizer->start();
    }
    void TearDown() override { engine::log::setConsoleEnabled(true); }

    void play(const std::vector<Touch>& touches) {
        for (const auto& t : touches)
            runtime.injectTouch(t.phase, t.x, t.y, t.id);
    }

    // Declared first, so it is destroyed last and outlives the display objects and the recognizer.
    engine::Runtime runtime;
    engine::GroupPtr group;
    engine::RectPtr surface;
    qv::GestureRecognizerPtr recognizer;
    Reports reports;
    std::vector<TablePtr> reported;
};

TEST_F(QVGestureRecognizerTest, OneFingerWithTheDefaultLimits) {
    struct Case {
        const char* name;
        std::vector<Touch> touches;
        Reports expected;
    };
    // Distances are taken from the start at (160, 240). The second case fits neither rule: 25 down
    // is over the drift of 20 allowed to a straight swipe and under the 30 a diagonal needs. In
    // the tap case the lift position decides, 5 across and 8 up, although the finger had been 15
    // away.
    const std::vector<Case> cases{
        {"30 right with 5 of drift swipes at that move, then nothing",
         {{"began", 160, 240}, {"moved", 190, 245}, {"moved", 230, 245}, {"ended", 230, 245}},
         {{qv::kGestureSwipeRight, 1}}},
        {"35 across and 25 down is no gesture", {{"began", 160, 240}, {"moved", 195, 265}, {"ended", 195, 265}}, {}},
        {"35 across and 30 down swipes down right",
         {{"began", 160, 240}, {"moved", 195, 270}},
         {{qv::kGestureSwipeBottomRight, 1}}},
        {"out 15 and back within 10, lifted, is a tap",
         {{"began", 160, 240}, {"moved", 175, 240}, {"moved", 165, 232}, {"ended", 165, 232}},
         {{qv::kGestureTap, 1}}},
        {"lifted 15 out without a swipe is nothing", {{"began", 160, 240}, {"moved", 175, 240}, {"ended", 175, 240}}, {}},
        {"a cancelled touch within the tap limit is no tap", {{"began", 160, 240}, {"cancelled", 162, 240}}, {}},
        {"up and to the left", {{"began", 160, 240}, {"moved", 125, 205}}, {{qv::kGestureSwipeUpperLeft, 1}}},
        {"straight up", {{"began", 160, 240}, {"moved", 170, 210}}, {{qv::kGestureSwipeUp, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        play(c.touches);
        EXPECT_EQ(reports, c.expected);
        // Every case ends its recognition: lifted, cancelled or reported.
        if (c.touches.back().phase != std::string("moved")) {
            // Sequences that end on a move leave the finger down and are not checked. The
            // std::string in the condition makes it compare text, not pointers.
            EXPECT_FALSE(recognizer->startRecognizing);
        }
        // Lifts the finger for the cases that end on a move, since the next case begins with the
        // same id.
        runtime.injectTouch("ended", 0, 0, 0);
    }
}

// Feeds offsets straight to classifyMove, without touches, to pin the edges: 30 along an axis is
// enough, 20 of drift is still accepted, and y grows downwards.
TEST_F(QVGestureRecognizerTest, MovesAreClassifiedInTheirOrderOfRules) {
    struct Case {
        double dx, dy;
        std::string gesture;
    };
    // At (30, 20) the drift is just allowed, so the swipe is right; at (30, 21) it is too much for
    // a straight swipe and too little for a diagonal, so the result is the empty name.
    const std::vector<Case> cases{
        {30, 20, qv::kGestureSwipeRight},       {30, 21, ""},
        {29, 0, ""},                            {-30, -20, qv::kGestureSwipeLeft},
        {30, 30, qv::kGestureSwipeBottomRight}, {30, -30, qv::kGestureSwipeUpperRight},
        {-30, 30, qv::kGestureSwipeBottomLeft}, {-30, -30, qv::kGestureSwipeUpperLeft},
        {20, 30, qv::kGestureSwipeDown},        {-20, -30, qv::kGestureSwipeUp},
        {21, 30, ""},                           {0, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recognizer->classifyMove(c.dx, c.dy), c.gesture) << c.dx << ", " << c.dy;
}

// With two fingers down, a gesture is reported once, with count 2, and only when both fingers
// agree on it.
TEST_F(QVGestureRecognizerTest, TwoFingers) {
    struct Case {
        const char* name;
        std::vector<Touch> touches;
        std::vector<Reports> afterEach; // the reports after each touch event
    };
    // In the third case finger 1 goes 40 right and then 25 down, which is no longer a swipe, so
    // finger 2 going 40 right finds no partner.
    const std::vector<Case> cases{
        {"both right: reported when the second classifies",
         {{"began", 150, 230, 1}, {"began", 150, 260, 2}, {"moved", 190, 230, 1}, {"moved", 190, 262, 2}},
         {{}, {}, {}, {{qv::kGestureSwipeRight, 2}}}},
        {"different directions: nothing, and both lifts end it",
         {{"began", 150, 230, 1},
          {"began", 150, 260, 2},
          {"moved", 190, 230, 1},
          {"moved", 150, 300, 2},
          {"ended", 190, 230, 1},
          {"ended", 150, 300, 2}},
         {{}, {}, {}, {}, {}, {}}},
        {"a swipe undone by a later move no longer counts",
         {{"began", 150, 230, 1},
          {"began", 150, 260, 2},
          {"moved", 190, 230, 1},
          {"moved", 190, 255, 1},
          {"moved", 190, 262, 2},
          {"ended", 190, 255, 1},
          {"ended", 190, 262, 2}},
         {{}, {}, {}, {}, {}, {}, {}}},
        {"a two-finger tap on the second lift",
         {{"began", 150, 230, 1}, {"began", 150, 260, 2}, {"ended", 152, 231, 1}, {"ended", 149, 262, 2}},
         {{}, {}, {}, {{qv::kGestureTap, 2}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        for (std::size_t i = 0; i < c.touches.size(); ++i) {
            // One event at a time, so a report that comes too early fails at its own index.
            play({c.touches[i]});
            EXPECT_EQ(reports, c.afterEach[i]) << "after event " << i;
        }
        // The first case leaves both fingers down; lifting them keeps it from spilling into the
        // next.
        runtime.injectTouch("ended", 0, 0, 1);
        runtime.injectTouch("ended", 0, 0, 2);
        EXPECT_FALSE(recognizer->startRecognizing);
    }
    // The callback keeps the table it got: both touches' last events, by id.
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0]->size(), 2u);
    EXPECT_EQ(reported[0]->get(2).asTable()->get("gesture"), Value(qv::kGestureSwipeRight));
    // A different table from the one the recognizer holds now, so later touches do not show up in
    // it.
    EXPECT_NE(reported[0], recognizer->touches);
}

// (20, 20) lies about 261 from the group's centre. The surface still gets the focus and the id is
// tracked until the lift, but the move of 60 to the right, enough for a swipe, reports nothing.
TEST_F(QVGestureRecognizerTest, ATouchOutsideTheGroupTakesTheFocusOnly) {
    runtime.injectTouch("began", 20, 20, 3);
    EXPECT_FALSE(recognizer->startRecognizing);
    EXPECT_EQ(runtime.focusOf(3), surface);
    EXPECT_EQ(recognizer->touchIDs, std::vector<int>{3});
    runtime.injectTouch("moved", 80, 20, 3);
    runtime.injectTouch("ended", 80, 20, 3);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(runtime.focusOf(3), nullptr);
    EXPECT_TRUE(recognizer->touchIDs.empty());
}

TEST_F(QVGestureRecognizerTest, StopReleasesTheFocusAndSwitchesMultiTouchAsAsked) {
    EXPECT_TRUE(runtime.isMultitouchEnabled());
    runtime.injectTouch("began", 160, 240, 4);
    // Stopping with a finger down must give up its focus and forget its id, or the surface would
    // go on holding that touch. The argument true leaves multi-touch on; without it, stop turns
    // multi-touch off.
    recognizer->stop(true);
    EXPECT_TRUE(runtime.isMultitouchEnabled());
    EXPECT_EQ(runtime.focusOf(4), nullptr);
    EXPECT_TRUE(recognizer->touchIDs.empty());
    // No longer listening: a swipe reports nothing.
    play({{"moved", 200, 240, 4}});
    EXPECT_TRUE(reports.empty());

    recognizer->start();
    recognizer->stop();
    EXPECT_FALSE(runtime.isMultitouchEnabled());
}

TEST_F(QVGestureRecognizerTest, GroupAndParentGroupMustBeGiven) {
    EXPECT_EQ(qvtest::assertionOf([&] { qv::QVGestureRecognizer::new_(Table::of({{"group", Value(group)}})); }),
              "ERROR : QVGestureRecognizer : new - parentGroup must be a display object");
    // The caller's record receives the defaults.
    TablePtr params = Table::of({{"group", Value(group)}, {"parentGroup", Value(surface)}, {"deltaLimitForTap", 4}});
    // Construction fills gaps only: the missing swipe limit becomes 30 and the given tap limit
    // stays 4.
    qv::QVGestureRecognizer::new_(params);
    EXPECT_EQ(params->get("minVerticaDeltaForSwipe"), Value(30));
    EXPECT_EQ(params->get("deltaLimitForTap"), Value(4));
}

} // namespace
