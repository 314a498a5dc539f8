/*
 * Exercises the map scrolling controller with injected touches, direct calls and stepped frames,
 * and checks where the map, its bars and its touch counts end up. Tests hand a map group to
 * addMapScrolling, which moves it into a scroll group with a hit area, bars and, on request, an
 * overlay. A finger's pan, a glide, a focus movement and a bar fade need frames to take effect,
 * while direct moves, zooms and pinch steps act at once. Glides, tweens and timers are shared
 * beyond one controller, so the fixture ends them after each test.
 */
#include "qvlibrary/QVMapScroll.hpp"

#include "engine/display/Mask.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "tests/engine/display/ImageTestFiles.hpp"
#include "tests/qvlibrary/AssertionText.hpp"
#include "tests/qvlibrary/LogCapture.hpp"
#include "tests/support/TempDir.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::MapFocusResult;
using qv::MapScrollPtr;
using qv::QVMapScroll;

namespace {

// A 320 x 480 window at 60 frames a second; maps are groups of one rectangle.
class QVMapScrollTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Points the file lookup at the temporary directory, so images a test writes there can be
        // named without a path.
        engine::files::configure({dir.path().string(), (dir.path() / "data").string()});
        qv::QVTimer::installTimerFunctions();
        parent = engine::newGroup();
    }
    void TearDown() override {
        for (auto& tween : qv::QVTransitionImproved::transitionStack()) {
            // Cancelling could otherwise call back into locals of the test body, which are gone by
            // now.
            tween->setOnStop({});
            tween->setOnCancel({});
            tween->setOnComplete({});
            qv::QVTransitionImproved::cancel(tween);
        }
        qv::QVTimer::cancelAll();
        // A glide left running would carry over into the next test, since it is not tied to one
        // controller.
        QVMapScroll::stopGlide();
    }

    /// A map of one w x h rectangle whose top-left corner is at (x, y).
    engine::GroupPtr makeMap(double x, double y, double w, double h) {
        auto map = engine::newGroup(parent.get());
        // Rectangles are placed by their centre, hence the half sizes.
        engine::newRect(map.get(), x + w / 2, y + h / 2, w, h);
        return map;
    }
    /// A map of w x h centred on the window.
    engine::GroupPtr centredMap(double w, double h) { return makeMap(160 - w / 2, 240 - h / 2, w, h); }
    // The defaults are nil bar settings, a largest scale of 2, no overlay and no mask.
    MapScrollPtr scroll(const engine::GroupPtr& map, Value bars = {}, Value zoom = 2, bool overlay = false,
                        Value mask = {}) {
        return QVMapScroll::addMapScrolling(map, window, bars, mask, zoom, overlay);
    }

    // One step is 1000 / 60, or about 16.7 ms, so times in these tests are counted in frames.
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i)
            runtime.step();
    }
    void touch(const char* phase, double x, double y, int id = 0) { runtime.injectTouch(phase, x, y, id); }
    /// A one-finger touch from (x1, y) to (x2, y) with a move each frame for `steps` frames.
    void drag(double x1, double x2, double y, int steps) {
        touch("began", x1, y);
        // The frame comes before the move, so the touch lasts exactly `steps` frames: 12 steps
        // make 200 ms.
        for (int i = 1; i <= steps; ++i) {
            frames();
            touch("moved", x1 + (x2 - x1) * i / steps, y);
        }
        // Sent in the same frame as the last move, so the map has not yet followed that move when
        // this returns.
        touch("ended", x2, y);
    }
    static double left(const engine::GroupPtr& map) { return map->contentBounds().xMin; }
    static double top(const engine::GroupPtr& map) { return map->contentBounds().yMin; }

    testsupport::TempDir dir;
    qvtest::LogCapture log;
    engine::Runtime runtime;
    engine::Bounds window{0, 0, 320, 480};
    engine::GroupPtr parent;
};

// ---- structure -----------------------------------------------------------------------------

TEST_F(QVMapScrollTest, TheStructureGoesOnTopOfTheMapsParentAndTheMapStaysWhereItWas) {
    auto below = engine::newRect(parent.get(), 0, 0, 1, 1);
    auto map = makeMap(-100, -50, 600, 700);
    auto above = engine::newRect(parent.get(), 0, 0, 1, 1);
    const engine::Bounds before = map->contentBounds();
    auto s = scroll(map, {}, 2, true);
    // Children are numbered from 1, so the last one is on top. The map lay between the two
    // rectangles; they are now 1 and 2, and the scroll group is third.
    EXPECT_EQ(parent->child(parent->numChildren()), s->scrollGroup);
    EXPECT_EQ(parent->indexOf(below.get()), 1);
    EXPECT_EQ(parent->indexOf(above.get()), 2);
    ASSERT_EQ(s->scrollGroup->numChildren(), 4);
    EXPECT_EQ(s->scrollGroup->child(1), s->hitArea);
    EXPECT_EQ(s->scrollGroup->child(2), map);
    EXPECT_EQ(s->scrollGroup->child(3), s->barGroup);
    EXPECT_EQ(s->scrollGroup->child(4), s->overlay);
    EXPECT_EQ(s->barGroup->child(1), s->bottomBar);
    EXPECT_EQ(s->barGroup->child(4), s->sideSlider);
    EXPECT_TRUE(map->anchorChildren());
    const engine::Bounds after = map->contentBounds();
    EXPECT_DOUBLE_EQ(after.xMin, before.xMin);
    EXPECT_DOUBLE_EQ(after.yMin, before.yMin);
    // The children are shifted inside the group to make up for it, so nothing moves on screen.
    // Here the position becomes (200, 300), from -100 + 300 and -50 + 350.
    EXPECT_DOUBLE_EQ(map->x(), before.center().x) << "the map's position is its content's centre";
    EXPECT_TRUE(s->mapControl);
    EXPECT_TRUE(s->zoomEnabled);
    EXPECT_FALSE(s->barControl);
    // The hit area is invisible but must still receive touches, or empty parts of the window would
    // not pan the map.
    EXPECT_TRUE(s->hitArea->touchableWhileHidden());
    EXPECT_FALSE(s->hitArea->isVisible());
    EXPECT_EQ(s->hitArea->contentBounds().xMax, 320);
    EXPECT_EQ(QVMapScroll::controllerOf(*map), s);
}

TEST_F(QVMapScrollTest, AMapWithoutParentStaysUnattachedAndZoomParamsAreRequired) {
    // Made directly and not through newGroup, so that it has no parent at all.
    auto map = std::make_shared<engine::Group>();
    engine::newRect(map.get(), 0, 0, 640, 960);
    auto s = scroll(map);
    EXPECT_EQ(map->parent(), s->scrollGroup);
    EXPECT_EQ(s->scrollGroup->parent(), nullptr);
    // A nil zoom setting is refused with an assertion; there is no default for it.
    EXPECT_EQ(qvtest::assertionOf([&] { scroll(centredMap(640, 960), {}, {}); }),
              "ERROR : QVMapScroll : addMapScrolling - zoomParams must be a number or a table");
}

TEST_F(QVMapScrollTest, WithAMaskTheBarsSitOutsideTheMaskedScrollGroup) {
    graphicstest::writeSolidPng(dir.file("mask.png"), 320, 480, 0xFFFFFFFF);
    auto map = centredMap(640, 960);
    // The mask is as large as the window and is centred on it through centerX and centerY.
    auto s = scroll(map, {}, 2, false, Value(Table::of({{"maskFile", "mask.png"}, {"centerX", 160}, {"centerY", 240}})));
    ASSERT_TRUE(s->nonMaskGroup);
    EXPECT_EQ(s->nonMaskGroup->parent(), parent);
    ASSERT_EQ(s->nonMaskGroup->numChildren(), 2);
    EXPECT_EQ(s->nonMaskGroup->child(1), s->scrollGroup);
    // The bars lie just beyond the window's edges, where a mask on a common group would cut them
    // off.
    EXPECT_EQ(s->nonMaskGroup->child(2), s->barGroup);
    auto mask = std::dynamic_pointer_cast<engine::ImageMask>(s->scrollGroup->mask());
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->maskX, 160);
    EXPECT_EQ(mask->maskY, 240);
    EXPECT_EQ(s->barGroup->mask(), nullptr);
}

// ---- the move rule and panning ----------------------------------------------------------------

TEST_F(QVMapScrollTest, AMoveNeverBringsAnEdgeOfTheMapInsideTheWindow) {
    struct Case {
        // Left edge and width of the map, the move asked for, and the move that must result.
        double xMin, width, dx, moved;
    };
    const Case cases[] = {
        {-4, 400, 10, 4},    // the left edge stops at the window's left edge
        {-4, 400, -10, -10}, // room on the right
        {-70, 400, -20, -10}, // the right edge stops at the window's right edge
        {10, 200, 10, 0},    // narrower than the window, inside it: no sideways move
        {10, 200, -10, 0},
        {10, 400, 5, -10}, // a wider map whose left edge lies inside moves left onto the edge
        {0, 320, 7, 0},    // exactly the window's width
    };
    for (const Case& c : cases) {
        // The map is exactly as high as the window, so no case can move vertically.
        auto map = makeMap(c.xMin, 0, c.width, 480);
        auto s = scroll(map);
        // The result is true even when the rule reduces the move to 0; it does not tell how far
        // the map went.
        EXPECT_TRUE(s->move(c.dx, 0));
        EXPECT_DOUBLE_EQ(left(map) - c.xMin, c.moved) << c.xMin << " " << c.width << " " << c.dx;
        // The offset adds up what was really moved, not what was asked. In the third case the
        // right edge is at 330, so of the 20 units asked 10 are counted.
        EXPECT_DOUBLE_EQ(s->xOffset, c.moved);
        EXPECT_EQ(top(map), 0);
        // The map's parent is the scroll group by now, so this takes the whole structure off
        // before the next case.
        map->parent()->removeSelf();
    }
    // The same rule for the other axis: 10 is asked, but the top edge at -4 leaves room for 4.
    auto tall = makeMap(0, -4, 320, 600);
    auto s = scroll(tall);
    s->move(0, 10);
    EXPECT_DOUBLE_EQ(top(tall), 0);
    EXPECT_DOUBLE_EQ(s->yOffset, 4);
}

TEST_F(QVMapScrollTest, DragsFollowTheMoveRuleAndTheMovesOfAFrameAreAppliedAtOnce) {
    auto map = makeMap(-4, 0, 400, 480);
    auto s = scroll(map);
    touch("began", 100, 240);
    EXPECT_EQ(s->numTouches, 1);
    touch("moved", 103, 240);
    // Together the two moves ask for 10 units, of which the map has room for 4 on this side.
    touch("moved", 110, 240);
    EXPECT_DOUBLE_EQ(left(map), -4) << "nothing moves before the frame";
    frames();
    EXPECT_DOUBLE_EQ(left(map), 0);
    // Ten units more, with the left edge already on the window's: nothing is left to give.
    touch("moved", 120, 240);
    frames();
    touch("ended", 120, 240);
    // A few frames after the release, in which nothing may carry the edge past the window either.
    frames(3);
    EXPECT_DOUBLE_EQ(left(map), 0);
    EXPECT_DOUBLE_EQ(s->xOffset, 4);
    EXPECT_EQ(s->numTouches, 0);
    EXPECT_TRUE(s->touches().empty());
}

TEST_F(QVMapScrollTest, AFlickGlidesSevenFramesWithFriction) {
    auto map = centredMap(1280, 480);
    scroll(map);
    drag(100, 200, 240, 12); // 200 ms, 100 units: 0.5 units per ms
    // The glide is set up by the release itself, before another frame has run.
    EXPECT_TRUE(QVMapScroll::isGliding());
    frames(); // the last finger move; the glide only notes the time
    double x = left(map);
    std::vector<double> moves;
    for (int i = 0; i < 20; ++i) {
        frames();
        // Frames without movement are left out, so the size of the list is the number of frames
        // the glide really moved.
        if (left(map) != x) moves.push_back(left(map) - x);
        x = left(map);
    }
    const double frame = 1000.0 / 60;
    ASSERT_EQ(moves.size(), 7u);
    // At 0.5 units per ms, the first frame covers 0.5 x 16.67 = 8.33 units.
    EXPECT_NEAR(moves.front(), 0.5 * frame, 1e-9);
    // The speed is multiplied by 0.9 from frame to frame, six times up to the seventh move: about
    // 4.43 units.
    EXPECT_NEAR(moves.back(), 0.5 * std::pow(0.9, 6) * frame, 1e-9);
    double total = 0;
    for (double m : moves)
        total += m;
    // The sum of the series: 8.33 x (1 - 0.9^7) / 0.1 is about 43.48. The map is wide enough that
    // no edge cuts it short.
    EXPECT_NEAR(total, 43.48, 0.01);
    EXPECT_FALSE(QVMapScroll::isGliding());
}

TEST_F(QVMapScrollTest, LongTouchesAndTouchesWithoutDurationDoNotGlide) {
    auto map = centredMap(1280, 480);
    scroll(map);
    // The same distance as a drag that does glide, but over 18 frames and not 12; the longer touch
    // is what rules the glide out.
    drag(100, 200, 240, 18); // 300 ms
    EXPECT_FALSE(QVMapScroll::isGliding());
    // No frame runs between these three events. The touch lasts 0 ms, and a speed of distance over
    // time would have no value.
    touch("began", 100, 240);
    touch("moved", 150, 240);
    touch("ended", 150, 240); // ends at the time it began
    EXPECT_FALSE(QVMapScroll::isGliding());
    // Lets the waiting move of the finger happen first, so that the position noted next is the
    // resting one.
    frames();
    const double x = left(map);
    frames(10);
    EXPECT_EQ(left(map), x);
}

TEST_F(QVMapScrollTest, TouchingASecondMapStopsTheGlideOfTheFirst) {
    auto first = centredMap(1280, 480);
    scroll(first);
    drag(100, 200, 240, 12);
    // The first frame applies the last finger move and the second begins the glide, so the map is
    // really in motion here.
    frames(2);
    ASSERT_TRUE(QVMapScroll::isGliding());
    // Created later than the first map's parent, so the second map lies in front and gets the
    // touch.
    auto otherParent = engine::newGroup();
    auto second = engine::newGroup(otherParent.get());
    engine::newRect(second.get(), 160, 240, 1280, 480);
    auto s2 = QVMapScroll::addMapScrolling(second, window, {}, {}, 2, false);
    touch("began", 100, 240);
    EXPECT_EQ(s2->numTouches, 1);
    EXPECT_FALSE(QVMapScroll::isGliding());
    const double x = left(first);
    // The first map must stay where the new touch caught it.
    frames(5);
    EXPECT_EQ(left(first), x);
}

TEST_F(QVMapScrollTest, WithZoomOffTwoFingersChangeNothingAndTheOneLeftPansWithoutAJump) {
    // Needed for the second finger to be heard as a touch of its own.
    runtime.setMultitouchEnabled(true);
    auto map = centredMap(1280, 960);
    auto s = scroll(map);
    s->canZoom(false);
    const double x = left(map);
    touch("began", 100, 240, 1);
    touch("began", 200, 240, 2);
    EXPECT_EQ(s->numTouches, 2);
    // The fingers go from 100 to 180 units apart, far enough for a zoom step if zooming were on.
    touch("moved", 80, 240, 1);
    touch("moved", 260, 240, 2);
    frames();
    EXPECT_EQ(map->xScale(), 1);
    EXPECT_EQ(left(map), x);
    touch("ended", 260, 240, 2);
    // The remaining finger goes from 80 to 90. Were that measured from its old place, the map
    // would jump by 10.
    touch("moved", 90, 240, 1);
    frames();
    EXPECT_EQ(left(map), x) << "the first move after two fingers only takes the position";
    // From 90 to 100: panning works again, from the position taken by the previous move.
    touch("moved", 100, 240, 1);
    frames();
    EXPECT_DOUBLE_EQ(left(map), x + 10);
}

TEST_F(QVMapScrollTest, ARemovedMapMovesNothingAndLetsItsControllerGo) {
    auto map = centredMap(1280, 480);
    auto s = scroll(map);
    // Leaves a glide running, so the removal happens while the controller is still in use.
    drag(100, 200, 240, 12);
    std::weak_ptr<qv::MapScroll> weak = s;
    s->scrollGroup->removeSelf();
    // False tells the caller that the map is no longer there, unlike a move that was merely
    // reduced to 0.
    EXPECT_FALSE(s->move(5, 0));
    // Drops the test's own reference, so a controller that stays alive must be held by something
    // else.
    s.reset();
    // Gives the glide its frames to notice the removal and end.
    frames(2);
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(QVMapScroll::isGliding());
    // The map itself still exists through the local pointer, but no longer leads to a controller.
    EXPECT_EQ(QVMapScroll::controllerOf(*map), nullptr);
}

TEST_F(QVMapScrollTest, ARuntimeThatEndsWithTheMapOnItFreesTheController) {
    std::weak_ptr<qv::MapScroll> weak;
    {
        // Declared first and so destroyed last: the local group pointers are gone by then, and the
        // runtime's end has to free what remains.
        engine::Runtime other;
        auto otherParent = engine::newGroup();
        auto map = engine::newGroup(otherParent.get());
        engine::newRect(map.get(), 160, 240, 1280, 480);
        weak = QVMapScroll::addMapScrolling(map, window, {}, {}, 2, true);
        other.step();
        EXPECT_FALSE(weak.expired());
    }
    EXPECT_TRUE(weak.expired());
}

// ---- focus movement -----------------------------------------------------------------------

TEST_F(QVMapScrollTest, AFocusMovementBringsThePointToTheCentreAndCancelsTheOneBefore) {
    auto map = centredMap(1280, 960);
    auto s = scroll(map);
    std::vector<std::string> calls;
    auto note = [&calls](const char* who) {
        return [&calls, who](const MapFocusResult& r) {
            // The field is optional: empty means the movement ran to its end, true means another
            // movement replaced it.
            calls.push_back(std::string(who) + (r.cancelled ? (*r.cancelled ? " cancelled" : " not cancelled") : ""));
        };
    };
    // Map point (360, 340) in the map's own coordinates lies at (360, 340) on screen now.
    s->focusOnPoint(0, 0, note("first"));
    // Three frames leave the first movement unfinished, so the second has something to cancel.
    frames(3);
    s->focusOnPoint(360, 340, note("second"));
    // The cancelled callback runs inside the second call, with no frame between them.
    EXPECT_EQ(calls, std::vector<std::string>{"first cancelled"});
    EXPECT_FALSE(s->mapControl);
    touch("began", 100, 100);
    touch("moved", 150, 100);
    EXPECT_EQ(s->numTouches, 0) << "touches do nothing during the movement";
    touch("ended", 150, 100);
    // 25 frames are about 417 ms, enough for the movement to end.
    frames(25);
    EXPECT_EQ(calls, (std::vector<std::string>{"first cancelled", "second"}));
    EXPECT_FALSE(s->isFocusMoving());
    // The point has to go 200 to the left and 100 up. The map reaches 480 beyond the window on the
    // right and 240 below it, so the move rule does not get in the way.
    const engine::Point p = map->localToContent(360, 340);
    EXPECT_NEAR(p.x, 160, 1e-9);
    EXPECT_NEAR(p.y, 240, 1e-9);
    EXPECT_TRUE(s->mapControl);
    EXPECT_FALSE(s->barControl) << "bar control was off before";
}

TEST_F(QVMapScrollTest, AFocusMovementRestoresOnlyTheControlsThatWereOn) {
    auto map = centredMap(1280, 960);
    auto s = scroll(map);
    // Both controls are the reverse of their defaults, which shows that the old state is restored
    // and not the default one.
    s->disableMapControl();
    s->enableBarControl();
    bool called = false;
    // Becomes true only when the callback arrives without a cancel result, that is, after a
    // finished movement.
    s->focusOnItem(*map->child(1), [&called](const MapFocusResult& r) { called = !r.cancelled.has_value(); });
    EXPECT_FALSE(s->barControl);
    frames(25);
    EXPECT_TRUE(called);
    EXPECT_FALSE(s->mapControl);
    EXPECT_TRUE(s->barControl);
}

// ---- pinch zoom ---------------------------------------------------------------------------

TEST_F(QVMapScrollTest, SpreadingTwoFingersZoomsInStepsOfFivePercent) {
    struct Case {
        // Finger distances after the spread and after the return; a backTo of 0 means that the
        // fingers stay spread.
        double spreadTo, backTo, scale;
    };
    const Case cases[] = {
        {104.9, 0, 1.05},      // 104.9 squared is more than 1.1 x 100 squared
        {104.8, 0, 1},         // 104.8 squared is not
        {104.9, 100, 0.9975},  // one step in, one step out
        {104.9, 102, 1.05},    // not far enough back
    };
    runtime.setMultitouchEnabled(true);
    for (const Case& c : cases) {
        auto map = centredMap(640, 960);
        auto s = scroll(map);
        // The fingers land at 110 and 210, so the distance to compare with is 100.
        touch("began", 110, 240, 1);
        touch("began", 210, 240, 2);
        touch("moved", 110, 240, 1); // records the reference distance
        touch("moved", 110 + c.spreadTo, 240, 2);
        // The reference moves on with the step: against the first 100, a return to 100 would be no
        // change. Against 104.9 it is a step in, and 1.05 x 0.95 gives 0.9975.
        if (c.backTo > 0) touch("moved", 110 + c.backTo, 240, 2);
        EXPECT_NEAR(map->xScale(), c.scale, 1e-12) << c.spreadTo << " " << c.backTo;
        EXPECT_NEAR(map->yScale(), c.scale, 1e-12);
        // Both fingers are lifted so that the next case starts from a count of 0.
        touch("ended", 110, 240, 1);
        touch("ended", 110, 240, 2);
        EXPECT_EQ(s->numTouches, 0);
        map->parent()->removeSelf();
    }
}

TEST_F(QVMapScrollTest, AZoomStepStaysWithinTheWindowAndTheGivenScales) {
    struct Case {
        const char* what;
        double w, h;
        // A plain number gives the largest scale; a table can also hold min and limitByLargerSide.
        Value zoomParams;
        // Factors applied one after the other to the current scale: 0.5 twice asks for 0.25 and is
        // held at 0.5.
        std::vector<double> steps;
        double scale;
    };
    // Covering the window sets the lower limit. A 640 x 480 map is already as high as the window,
    // so it stays at 1, while limitByLargerSide looks at the width alone and lets it go to 320 /
    // 640. For 1280 x 1920 covering would allow 0.25, but the given min stops it at 0.8.
    const Case cases[] = {
        {"the largest scale is 1", 640, 960, 1, {1.05}, 1},
        {"twice the window", 640, 960, 2, {0.5}, 0.5},
        {"no smaller than covering the window", 640, 960, 2, {0.5, 0.5}, 0.5},
        {"limitByLargerSide", 640, 480, Value(Table::of({{"max", 2}, {"limitByLargerSide", true}})), {0.5}, 0.5},
        {"covering on both axes", 640, 480, Value(Table::of({{"max", 2}})), {0.5}, 1},
        {"min wins over covering", 1280, 1920, Value(Table::of({{"min", 0.8}, {"max", 2}})), {0.5}, 0.8},
        {"max wins over min", 640, 960, Value(Table::of({{"min", 3}, {"max", 2}})), {1}, 2},
    };
    for (const Case& c : cases) {
        auto map = centredMap(c.w, c.h);
        auto s = scroll(map, {}, c.zoomParams);
        for (double step : c.steps)
            s->zoom(step);
        EXPECT_NEAR(map->xScale(), c.scale, 1e-12) << c.what;
        EXPECT_NEAR(map->yScale(), c.scale, 1e-12) << c.what;
        map->parent()->removeSelf();
    }
}

TEST_F(QVMapScrollTest, AZoomKeepsTheWindowCentreAndThePositionFixKeepsTheWindowCovered) {
    auto map = centredMap(1280, 960);
    auto s = scroll(map);
    // Moves the map off centre, so that keeping the window's centre differs from keeping the map's
    // own.
    s->move(-200, -100);
    // The map point that lies under the middle of the window.
    const engine::Point centreBefore = map->contentToLocal(160, 240);
    s->zoom(1.05);
    const engine::Point centreAfter = map->contentToLocal(160, 240);
    EXPECT_NEAR(centreAfter.x, centreBefore.x, 1e-9);
    EXPECT_NEAR(centreAfter.y, centreBefore.y, 1e-9);
    // Zooming out as far as it goes from near a corner: the map is pushed back over the window.
    s->move(1000, 1000);
    // Held at 0.5, where the height just covers the window. Shrinking about the window's centre
    // alone would leave the left edge about 84 units inside, and the position fix takes that back.
    s->zoom(0.1);
    const engine::Bounds b = map->contentBounds();
    EXPECT_NEAR(b.xMin, 0, 1e-9);
    EXPECT_NEAR(b.yMin, 0, 1e-9);
    EXPECT_GE(b.xMax, 320 - 1e-9);
    EXPECT_GE(b.yMax, 480 - 1e-9);
    EXPECT_NEAR(s->xProportion, 320 / b.width(), 1e-12);
    // The map is now 640 wide, so the proportion is 0.5 and the slider 160; a zoom has to size the
    // sliders anew.
    EXPECT_NEAR(s->bottomSlider->width(), 320 * 320 / b.width(), 1e-9);
}

// ---- scroll bars --------------------------------------------------------------------------

TEST_F(QVMapScrollTest, BarParametersKeepTheirTwoSetsOfDefaults) {
    struct Case {
        const char* what;
        Value params;
        double thickness;
        // Components from 0 to 255, as in the bar settings; the fill holds them from 0 to 1, so
        // they are scaled back for the comparison.
        double grey[3];
        bool fade;
    };
    // Nil and an empty table are not the same: nil gives thin light bars that fade, an empty table
    // thick dark ones that stay.
    const Case cases[] = {
        {"no table", Value(), 5, {175, 175, 175}, true},
        {"an empty table", Value(Table::make()), 10, {75, 75, 75}, false},
        {"a table", Value(Table::of({{"width", 8},
                                     {"customSliderRGB", Value(Table::list({10, 20, 30}))},
                                     {"fade", true}})),
         8,
         {10, 20, 30},
         true},
    };
    for (const Case& c : cases) {
        auto map = centredMap(640, 960);
        auto s = scroll(map, c.params);
        EXPECT_EQ(s->bottomSlider->height(), c.thickness) << c.what;
        EXPECT_EQ(s->sideSlider->width(), c.thickness) << c.what;
        EXPECT_EQ(s->bottomBar->height(), c.thickness) << c.what;
        // The tracks are centred one whole thickness beyond the window's edge, at 485 for a
        // thickness of 5.
        EXPECT_DOUBLE_EQ(s->bottomBar->y(), 480 + c.thickness) << c.what;
        EXPECT_DOUBLE_EQ(s->sideBar->x(), 320 + c.thickness) << c.what;
        const engine::Color fill = s->bottomSlider->fill().color;
        EXPECT_NEAR(fill.r * 255, c.grey[0], 1e-3) << c.what;
        EXPECT_NEAR(fill.g * 255, c.grey[1], 1e-3) << c.what;
        EXPECT_NEAR(fill.b * 255, c.grey[2], 1e-3) << c.what;
        EXPECT_EQ(s->fadeEnabled, c.fade) << c.what;
        // Drawn tracks are kept for their position and size but are not shown; the sliders are
        // what the player sees.
        EXPECT_FALSE(s->bottomBar->isVisible()) << c.what;
        EXPECT_FALSE(s->sideBar->isVisible()) << c.what;
        EXPECT_TRUE(s->bottomSlider->isVisible()) << c.what;
        map->parent()->removeSelf();
    }
}

TEST_F(QVMapScrollTest, TheSlidersShowThePartOfTheMapInTheWindowAndFollowItsMoves) {
    auto map = centredMap(1280, 1920);
    auto s = scroll(map);
    // The window shows a quarter of the map each way: 320 / 4 = 80 and 480 / 4 = 120. The map is
    // centred, so the sliders are too.
    EXPECT_DOUBLE_EQ(s->bottomSlider->width(), 80);
    EXPECT_DOUBLE_EQ(s->bottomSlider->x(), 160);
    EXPECT_DOUBLE_EQ(s->sideSlider->height(), 120);
    EXPECT_DOUBLE_EQ(s->sideSlider->y(), 240);
    // The sliders go the opposite way at a quarter of the distance: 40 to the left gives +10, 20
    // down gives -5.
    s->move(-40, 20);
    EXPECT_DOUBLE_EQ(s->bottomSlider->x(), 170);
    EXPECT_DOUBLE_EQ(s->sideSlider->y(), 235);
    // A map whose left edge is at the window's: the slider sits at the track's left end.
    auto atEdge = makeMap(0, 0, 1280, 480);
    auto e = scroll(atEdge);
    EXPECT_DOUBLE_EQ(e->bottomSlider->contentBounds().xMin, e->bottomBar->contentBounds().xMin);
}

TEST_F(QVMapScrollTest, DraggingASliderWithBarControlScrollsTheMap) {
    auto map = centredMap(1280, 1920);
    auto s = scroll(map);
    const double y = top(map);
    // x 325 is the middle line of the side slider with the default thickness of 5, and y 240 is
    // its centre.
    touch("began", 325, 240);
    touch("moved", 325, 252);
    touch("ended", 325, 252);
    EXPECT_EQ(top(map), y) << "bar control is off";
    s->enableBarControl();
    touch("began", 325, 240);
    touch("moved", 325, 252);
    touch("ended", 325, 252);
    EXPECT_DOUBLE_EQ(s->sideSlider->y(), 252);
    // The slider went 12 down, so the map goes four times as far the other way.
    EXPECT_DOUBLE_EQ(top(map), y - 48);
    touch("began", 160, 485);
    touch("moved", 150, 485);
    touch("ended", 150, 485);
    EXPECT_DOUBLE_EQ(s->bottomSlider->x(), 150);
    // The bottom slider went 10 to the left, which brings the map 40 to the right from its start
    // at -480.
    EXPECT_DOUBLE_EQ(left(map), -480 + 40);
}

TEST_F(QVMapScrollTest, TheBarsFadeInWhileTheMapMovesAndOutHalfASecondAfterItStops) {
    auto map = centredMap(1280, 960);
    auto s = scroll(map);
    EXPECT_EQ(s->barGroup->alpha(), 1);
    // Moving every frame for a second keeps them fully visible.
    for (int i = 0; i < 60; ++i) {
        // Repeated moves have to keep putting the fade-out off, without starting a new fade-in
        // from 0.
        s->move(-1, 0);
        frames();
        ASSERT_EQ(s->barGroup->alpha(), 1) << i;
    }
    // 70 frames are about 1167 ms, past the 1000 ms at which the bars are gone, so the next move
    // starts from hidden bars.
    frames(70);
    ASSERT_EQ(s->barGroup->alpha(), 0);
    // One move: in over 150 ms, shown until 500 ms after it, out over the next 500 ms.
    const double start = runtime.clock().now();
    s->move(-1, 0);
    // The first times at which the bars are fully shown, begin to fade and have vanished. They are
    // looked for in this order, so the rise at the start is not taken for the fade-out.
    std::optional<double> full, fading, gone;
    for (int i = 0; i < 80; ++i) {
        frames();
        const double a = s->barGroup->alpha(), t = runtime.clock().now() - start;
        if (!full && a == 1) full = t;
        if (full && !fading && a < 1) fading = t;
        if (fading && !gone && a == 0) gone = t;
        if (t < 140) {
            EXPECT_LT(a, 1) << t;
        }
        // Well inside the fade-out, the bars must not have dropped to 0 early.
        if (t > 760 && t < 990) {
            EXPECT_GT(a, 0) << t;
        }
    }
    ASSERT_TRUE(full && fading && gone);
    // Times are seen only at whole frames, so the tolerance is about two of them.
    EXPECT_NEAR(*full, 150, 34);
    EXPECT_NEAR(*fading, 500, 40);
    EXPECT_NEAR(*gone, 1000, 40);
}

TEST_F(QVMapScrollTest, HiddenBarsStayHiddenAfterAZoomAndTheArrowsStayVisible) {
    graphicstest::writeSolidPng(dir.file("arrow.png"), 8, 8, 0xFF0000FF);
    // One image serves both arrows; the bottom one is turned by 90 degrees.
    const Value bars(Table::of({{"customArrow", Value(Table::of({{"file", "arrow.png"}, {"width", 8}, {"height", 8}}))}}));
    auto map = centredMap(1280, 960);
    auto s = scroll(map, bars);
    ASSERT_TRUE(s->bottomArrow && s->sideArrow);
    EXPECT_EQ(s->bottomArrow->rotation(), 90);
    s->zoom(1.05);
    EXPECT_TRUE(s->bottomSlider->isVisible());
    s->hideBars();
    // A zoom brings the sliders up to date, and that must not make them visible again while
    // barsVisible is false.
    s->zoom(1.05);
    EXPECT_FALSE(s->bottomSlider->isVisible());
    EXPECT_FALSE(s->sideSlider->isVisible());
    EXPECT_FALSE(s->barsVisible);
    EXPECT_TRUE(s->bottomArrow->isVisible());
    EXPECT_EQ(s->barGroup->child(s->barGroup->numChildren()), s->sideArrow) << "the arrows come to the front";
    // The arrows are tied to the sliders' positions and follow them although these are hidden.
    EXPECT_DOUBLE_EQ(s->bottomArrow->x(), s->bottomSlider->x());
    EXPECT_DOUBLE_EQ(s->sideArrow->y(), s->sideSlider->y());
    s->showBars();
    EXPECT_TRUE(s->sideSlider->isVisible());
    EXPECT_FALSE(s->sideBar->isVisible()) << "drawn tracks stay hidden";
}

TEST_F(QVMapScrollTest, ImageTracksComeBackOnlyWhenTheSideTrackShouldShow) {
    graphicstest::writeSolidPng(dir.file("track.png"), 4, 4, 0x808080FF);
    auto image = [](double w, double h) {
        // The offset of 2 applies to the y position of both tracks, as the expected values below
        // show.
        return Value(Table::of({{"file", "track.png"}, {"width", w}, {"height", h}, {"yOffset", 2}}));
    };
    const Value bars(Table::of({{"bottomBarBG", image(320, 6)}, {"sideBarBG", image(6, 480)}}));
    auto map = centredMap(1280, 960);
    auto s = scroll(map, bars);
    EXPECT_TRUE(s->bottomBar->isVisible());
    EXPECT_DOUBLE_EQ(s->bottomBar->x(), 160);
    // The image's height of 6 takes the place of the bar thickness, and the offset is added: 488.
    EXPECT_DOUBLE_EQ(s->bottomBar->y(), 480 + 6 + 2);
    EXPECT_DOUBLE_EQ(s->sideBar->x(), 320 + 6);
    EXPECT_DOUBLE_EQ(s->sideBar->y(), 240 + 2);
    s->hideBars();
    EXPECT_FALSE(s->bottomBar->isVisible());
    s->showBars();
    // Showing the bars does not bring image tracks back while sideBarShouldShow is false; that one
    // flag decides for the bottom track as well.
    EXPECT_FALSE(s->bottomBar->isVisible());
    EXPECT_FALSE(s->sideBar->isVisible());
    s->sideBarShouldShow = true;
    s->showBars();
    EXPECT_TRUE(s->bottomBar->isVisible());
    EXPECT_TRUE(s->sideBar->isVisible());
}

// ---- the overlay --------------------------------------------------------------------------

TEST_F(QVMapScrollTest, WithTheOverlayATapReachesTheMapsButtonWithoutMovingTheMap) {
    auto map = centredMap(1280, 960);
    auto button = engine::newRect(map.get(), 200, 300, 40, 40);
    int taps = 0;
    button->addEventListener("tap", Value([&taps](const Args&) {
                                 ++taps;
                                 // Returning true marks the tap as handled by the button.
                                 return Args{Value(true)};
                             }));
    auto s = scroll(map, {}, 2, true);
    const double x = left(map);
    // The button's centre on screen, so the touch lands on it wherever the map has been placed.
    const engine::Point at = button->localToContent(0, 0);
    touch("began", at.x, at.y);
    frames();
    touch("ended", at.x, at.y);
    // A pan or glide caused by the tap would show itself within these frames.
    frames(5);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(left(map), x);
    EXPECT_EQ(s->overlayTouches, 0);
    EXPECT_EQ(s->numTouches, 0);
}

TEST_F(QVMapScrollTest, WithTheOverlayASecondFingerOnAButtonStartsAPinch) {
    runtime.setMultitouchEnabled(true);
    auto map = centredMap(640, 960);
    auto button = engine::newRect(map.get(), 60, 240, 40, 40);
    // The button takes the touch by returning true, so the map does not hear of the first finger.
    button->addEventListener("touch", Value([](const Args&) { return Args{Value(true)}; }));
    auto s = scroll(map, {}, 2, true);
    const engine::Point at = button->localToContent(0, 0);
    touch("began", at.x, at.y, 1);
    EXPECT_EQ(s->overlayTouches, 1);
    EXPECT_EQ(s->numTouches, 0) << "the button took the first finger";
    touch("began", at.x + 100, at.y, 2);
    EXPECT_EQ(s->overlayTouches, 2);
    // The count goes from 0 straight to 2: the overlay passes on the finger the button had taken
    // together with the new one.
    EXPECT_EQ(s->numTouches, 2);
    // The first move after both fingers are down notes the distance of 100; the next, to 104.9, is
    // enough for one step.
    touch("moved", at.x, at.y, 1);
    touch("moved", at.x + 104.9, at.y, 2);
    EXPECT_NEAR(map->xScale(), 1.05, 1e-12);
}

TEST_F(QVMapScrollTest, ASuspendWithFingersDownClearsBothCounts) {
    runtime.setMultitouchEnabled(true);
    auto map = centredMap(1280, 960);
    auto s = scroll(map, {}, 2, true);
    touch("began", 100, 240, 1);
    touch("began", 200, 240, 2);
    EXPECT_EQ(s->numTouches, 2);
    // The two counts differ here, the map's being 2 and the overlay's 1, so they have to be
    // cleared separately.
    EXPECT_EQ(s->overlayTouches, 1);
    // No ended events follow for the two fingers, so the counts would stay up for good if the
    // suspension did not clear them.
    runtime.injectSystem("applicationSuspend");
    runtime.injectSystem("applicationResume");
    EXPECT_EQ(s->numTouches, 0);
    EXPECT_EQ(s->overlayTouches, 0);
    EXPECT_EQ(s->overlayFirstTouch, nullptr);
    EXPECT_TRUE(s->touches().empty());
}

TEST_F(QVMapScrollTest, EndedTouchesThatNothingTookCountTheOverlayDown) {
    auto map = centredMap(1280, 960);
    auto s = scroll(map, {}, 2, true);
    // With map control off the map leaves the touch alone, and only the overlay's count is
    // concerned.
    s->disableMapControl();
    touch("began", 100, 240, 3);
    EXPECT_EQ(s->overlayTouches, 1);
    touch("ended", 400, 240, 3); // off the map: only the runtime hears it
    EXPECT_EQ(s->overlayTouches, 0);
    // The remembered first touch must go with the count, or a later finger would be paired with
    // one that has long been lifted.
    EXPECT_EQ(s->overlayFirstTouch, nullptr);
}

} // namespace
