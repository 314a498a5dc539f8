/*
 * Drives a qv::LineMosaicScroll through the shared fixture: each test builds a started scroller,
 * feeds it touches, moves or a velocity, advances time or frames, and reads the result from the
 * content offset. Scroll positions and content offsets have opposite signs, so position 240
 * appears as offset -240. Drags and coasting show up only after a frame step, which is why
 * frames() follows the touches, while timed moves are run with advance(). Callbacks record into
 * local lists or flags, so the tests can check their order as well as their number.
 */
#include "qvlibrary/QVWidget/ScrollPages/Controllers/LineMosaicScroll.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "tests/qvlibrary/QVWidget/ScrollPages/ScrollPagesTestSupport.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace scrollpagestest;

// The fixture works on one scroller at a time, so a test that loops over cases ends each pass with
// dropScroller() before the next one is built.
class LineMosaicScrollTest : public ControllerFixture {
protected:
    /// A started scroller over n builders of 80 x h, the viewport scrollSize long.
    std::shared_ptr<qv::LineMosaicScroll> startScroller(int n, double h, double scrollSize,
                                                        const TablePtr& extra = nullptr) {
        // The entries of extra are set last and win over the defaults under the same key.
        TablePtr config = controllerConfig(scrollSize);
        if (extra)
            for (const auto& [k, v] : *extra)
                config->set(k, v);
        makeScroller(qv::LineMosaicScroll::new_, verticalMosaic(80, 0, scrollSize), config);
        // The builders are in place before the start, because the start applies the scroll
        // position and loads the pages for it.
        addBuilders(n, 80, h);
        scroller->gameObject_start();
        return std::static_pointer_cast<qv::LineMosaicScroll>(scroller->controller);
    }
};

TEST_F(LineMosaicScrollTest, CoastingDecaysPerFrameAndStopsBelowTheCutOff) {
    struct Case {
        double velocity;
        std::vector<double> next;
    };
    // Each frame multiplies the velocity by 0.92 and moves the content by the result: 1.7 gives
    // 1.564, and the next value, 1.43888, is cut to 0. 1.6 would give 1.472 and stops at once, so
    // the cut-off lies between 1.472 and 1.564 and is tested after the decay.
    const std::vector<Case> cases = {{1.7, {1.564, 0}}, {1.6, {0}}, {-10, {-9.2, -8.464}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.velocity);
        auto controller = startScroller(100, 24, 300);
        // The strip is 100 x 24 = 2400 long and can move 2100, so position 1000 keeps both ends
        // out of reach and only the decay changes the offset.
        controller->setScrollPosition(1000);
        ASSERT_DOUBLE_EQ(offset(), -1000);
        controller->vel = c.velocity;
        double expected = -1000;
        for (double v : c.next) {
            frames(1);
            expected += v;
            EXPECT_NEAR(controller->vel, v, 1e-9);
            EXPECT_NEAR(offset(), expected, 1e-9);
        }
        dropScroller();
    }
}

TEST_F(LineMosaicScrollTest, ContentStaysWithinTheStripAndReportsTheRange) {
    struct Case {
        const char* name;
        int builders;
        double lowest, total;
    };
    // The total is strip length minus viewport: 1000 - 300 = 700, and 200 - 300 = -100. The
    // negative total is reported as it is, while the content itself stays at 0.
    const std::vector<Case> cases = {{"a strip of 1000 in a viewport of 300", 10, -700, 700},
                                     {"a strip of 200 cannot move", 2, 0, -100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A report left from the previous case would be compared with the wrong total.
        reports.clear();
        startScroller(c.builders, 100, 300);
        // Throw the strip far past its end, let it coast, then far past its start.
        touch("began", 250);
        frames(1);
        touch("moved", -900);
        frames(1);
        touch("moved", -1500);
        frames(1);
        touch("ended", -1500);
        frames(30);
        EXPECT_DOUBLE_EQ(offset(), c.lowest);
        // From the lowest offset the finger travels 850 units forwards, more than the 700
        // available, so the upper bound at 0 has to stop the content.
        touch("began", 50);
        touch("moved", 900);
        frames(1);
        touch("ended", 900);
        frames(30);
        EXPECT_DOUBLE_EQ(offset(), 0);
        // Without a report the loop below would pass without checking anything.
        ASSERT_FALSE(reports.empty());
        for (const auto& [current, total] : reports) {
            EXPECT_GE(-current, c.lowest);
            EXPECT_LE(-current, 0);
            EXPECT_DOUBLE_EQ(total, c.total);
        }
        dropScroller();
    }
}

TEST_F(LineMosaicScrollTest, DragFollowsTheFingerAndAReleaseThrowsWithTheLastVelocity) {
    auto controller = startScroller(100, 24, 300);
    EXPECT_EQ(touch("began", 250), Value(true));
    touch("moved", 240);
    frames(1);
    EXPECT_DOUBLE_EQ(offset(), -10);
    // The velocity is the finger's travel since the previous frame, 220 - 240 = -20, not the whole
    // drag of -30.
    touch("moved", 220);
    frames(1);
    EXPECT_DOUBLE_EQ(offset(), -30);
    EXPECT_DOUBLE_EQ(controller->vel, -20);
    frames(1); // the finger held still keeps the velocity
    EXPECT_DOUBLE_EQ(controller->vel, -20);
    EXPECT_DOUBLE_EQ(offset(), -30);
    touch("ended", 220);
    EXPECT_FALSE(controller->startPos);
    frames(1);
    // The first frame after the release already decays the velocity: -20 x 0.92 = -18.4.
    EXPECT_NEAR(offset(), -30 - 18.4, 1e-9);
    // A new touch stops the coasting at once.
    touch("began", 100);
    frames(1);
    EXPECT_DOUBLE_EQ(controller->vel, 0);
    // Taken after the frame that handled the touch, so the three frames that follow must add no
    // movement.
    const double held = offset();
    frames(3);
    EXPECT_DOUBLE_EQ(offset(), held);
    touch("ended", 100);
    // The pages follow the content: only lines in the window are loaded.
    for (const auto& [builder, page] : mosaic->pages()) {
        // A page's y is its centre within the content, and adding the offset gives its place in
        // the window. Half a line is 12, and a page that merely touches an edge still counts as
        // inside.
        const double centre = page->y() + offset();
        EXPECT_GE(centre + 12, 0);
        EXPECT_LE(centre - 12, 300);
    }
}

TEST_F(LineMosaicScrollTest, StartPositionAndPositionsSetBeforeTheStartAreApplied) {
    auto controller = startScroller(100, 24, 300, Table::of({{"startPosition", 240}}));
    EXPECT_DOUBLE_EQ(offset(), -240);
    EXPECT_DOUBLE_EQ(controller->getScrollPosition(), 240);
    EXPECT_EQ(loadedTags().front(), 10); // line 10 touches the near end of the window
    scroller->gameObject_stop();
    controller->setScrollPosition(480); // dead: applied by the next start
    EXPECT_DOUBLE_EQ(offset(), -240);
    // The position set while stopped also takes precedence over the configured startPosition of
    // 240, which would otherwise return here.
    scroller->gameObject_start();
    EXPECT_DOUBLE_EQ(offset(), -480);
    ASSERT_FALSE(reports.empty());
    EXPECT_DOUBLE_EQ(reports.back().first, 480);
}

TEST_F(LineMosaicScrollTest, MovesTakeTheirTimeFromTheDistance) {
    struct Case {
        double distance;
        double ms;
    };
    // A move takes half a millisecond per unit, held between 200 and 800 ms: 1000 units take 500,
    // 100 would take 50 and gets 200, 2000 would take 1000 and gets 800.
    const std::vector<Case> cases = {{100, 200}, {10, 200}, {1000, 500}, {2000, 800}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        auto controller = startScroller(200, 24, 300);
        bool completed = false;
        qv::MoveParams move;
        // MoveParams::pos is a content offset, so moving forwards along the strip needs a negative
        // value, unlike setScrollPosition.
        move.pos = -c.distance;
        move.onComplete = Value([&](const Args&) -> Args {
            completed = true;
            return {};
        });
        controller->moveToPosition(move);
        EXPECT_TRUE(controller->animatingContent);
        // Checking 20 ms before and 20 ms after the expected end pins the duration without
        // depending on the exact frame in which the move finishes.
        advance(c.ms - 20);
        EXPECT_FALSE(completed);
        EXPECT_GT(offset(), -c.distance);
        advance(40);
        EXPECT_TRUE(completed);
        EXPECT_FALSE(controller->animatingContent);
        EXPECT_DOUBLE_EQ(offset(), -c.distance);
        // A move never ends in a coast.
        frames(5);
        EXPECT_DOUBLE_EQ(offset(), -c.distance);
        EXPECT_DOUBLE_EQ(controller->vel, 0);
        dropScroller();
    }
}

TEST_F(LineMosaicScrollTest, ASecondMoveCancelsTheFirst) {
    auto controller = startScroller(200, 24, 300);
    std::vector<std::string> calls;
    auto record = [&calls](const char* what) {
        return Value([&calls, what](const Args&) -> Args {
            calls.push_back(what);
            return {};
        });
    };
    qv::MoveParams first;
    first.pos = -600;
    first.onComplete = record("first complete");
    first.onCancel = record("first cancel");
    controller->moveToPosition(first);
    advance(100);
    qv::MoveParams second;
    second.pos = -100;
    second.time = 300;
    second.onComplete = record("second complete");
    second.onCancel = record("second cancel");
    // The caller's transition settings cannot replace the time or the target.
    second.transitionParams = Table::of({{"time", 5000}, {"toPos", -9999}, {"transition", "outQuad"}});
    controller->moveToPosition(second);
    // The first move's cancel hook runs inside the second moveToPosition call, before any time
    // passes, and its completion hook never runs.
    EXPECT_EQ(calls, std::vector<std::string>{"first cancel"});
    // With the time of 5000 from transitionParams the move would still be running here; 320 ms is
    // enough only for the 300 set in the move itself.
    advance(320);
    EXPECT_EQ(calls, (std::vector<std::string>{"first cancel", "second complete"}));
    EXPECT_DOUBLE_EQ(offset(), -100);
}

TEST_F(LineMosaicScrollTest, PausingTheScrollerFreezesAMoveWhileTouchesStillDrag) {
    auto controller = startScroller(200, 24, 300);
    bool completed = false;
    qv::MoveParams move;
    move.pos = -600; // 300 ms
    move.onComplete = Value([&completed](const Args&) -> Args {
        completed = true;
        return {};
    });
    controller->moveToPosition(move);
    advance(100);
    scroller->gameObject_pause();
    const double frozen = offset();
    EXPECT_LT(frozen, 0);
    EXPECT_GT(frozen, -600);
    // Longer than the whole move, so a move that kept running would have finished.
    advance(1000);
    EXPECT_DOUBLE_EQ(offset(), frozen);
    EXPECT_FALSE(completed);
    // The frame step and the touch handling go on while paused.
    touch("began", 200);
    touch("moved", 190);
    frames(1);
    EXPECT_DOUBLE_EQ(offset(), frozen - 10);
    touch("ended", 190);
    scroller->gameObject_resume();
    // 100 of the 300 ms had passed before the pause, so 200 remain. The move still ends at its own
    // target of -600; the 10 units dragged during the pause are not added.
    advance(240);
    EXPECT_TRUE(completed);
    EXPECT_DOUBLE_EQ(offset(), -600);
}

TEST_F(LineMosaicScrollTest, StoppingDuringAPageMoveCancelsItsTransitionsAndItsCompletion) {
    auto controller = startScroller(6, 24, 300);
    // Displace three pages so that they have somewhere to go.
    for (int i = 0; i < 3; ++i)
        mosaic->page(mosaic->builders[i])->setX(200);
    std::vector<std::string> calls;
    qv::PageMoveParams move;
    move.transitionTime = 300;
    move.delayStep = 50;
    auto record = [&calls](const char* what) {
        return Value([&calls, what](const Args& a) -> Args {
            EXPECT_TRUE(a.empty()) << what; // the counted hooks get no arguments
            calls.push_back(what);
            return {};
        });
    };
    move.onStartPageTransition = record("start");
    move.onCompletePageTransition = record("complete");
    move.onCancelPageTransition = record("cancel page");
    move.onCancel = record("cancel");
    move.onComplete = record("done");
    controller->transitionAllPagesToTargetPosition(move);
    // The starts come at 0, 50 and 100 ms and the first page would finish at 300, so the stop
    // falls while all three are moving.
    advance(120); // all three have started
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "start", "start"}));
    scroller->gameObject_stop();
    // Each page's cancel hook runs before the one for the whole move, all within the stop call.
    // Neither completion hook follows, even after the time has run out.
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "start", "start", "cancel page", "cancel page",
                                               "cancel page", "cancel"}));
    advance(1000);
    EXPECT_EQ(calls.size(), 7u);
}

TEST_F(LineMosaicScrollTest, ObjectsOnPagesHandTheirTouchToTheScrollerPastEightUnits) {
    auto controller = startScroller(100, 24, 300);
    controller->vel = -5;
    std::vector<std::string> phases;
    Value listener = controller->newTouchListenerForObjects(Value([&phases](const Args& a) -> Args {
        // The handler receives the object first and the touch event second.
        phases.push_back(a[1].asTable()->get("phase").asString());
        return {Value(true)};
    }));
    engine::DisplayObjectPtr page = mosaic->page(mosaic->builders[4]); // centred at y = 108
    page->addEventListener(
        "touch", Value([listener, weak = std::weak_ptr<engine::DisplayObject>(page)](const Args& a) {
            return listener.call({Value(weak.lock()), a[0]});
        }));
    touch("began", 108);
    EXPECT_EQ(phases, std::vector<std::string>{"began"});
    EXPECT_DOUBLE_EQ(controller->vel, 0); // the touch on the object stopped the scrolling
    // 4 units from the start of the touch: still below the threshold of 8, so the object keeps the
    // touch and the content stays.
    touch("moved", 104);
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "moved"}));
    EXPECT_DOUBLE_EQ(offset(), 0);
    touch("moved", 98); // 10 units: the object gets a cancel, the scroller the touch
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "moved", "cancelled"}));
    touch("moved", 78);
    frames(1);
    // Measured from 98, where the scroller took over: 78 - 98 = -20. Measured from 108 the content
    // would jump by -30.
    EXPECT_DOUBLE_EQ(offset(), -20); // the drag starts where the hand-over happened
    touch("ended", 78);
    EXPECT_EQ(phases.size(), 3u);
}

TEST_F(LineMosaicScrollTest, ConfigurationWithoutScrollSizeIsRefused) {
    const int onStage = runtime.stage().numChildren();
    EXPECT_THROW(makeScroller(qv::LineMosaicScroll::new_, verticalMosaic(80, 0, 100), Table::make()),
                 qv::AssertionError);
    EXPECT_EQ(runtime.stage().numChildren(), onStage); // the half-built scroller is gone
    auto controller = startScroller(3, 24, 300);
    // Builder indices count from 1, so with three builders 4 is out of range, and builder 2 begins
    // at 24, the end of the first line.
    EXPECT_THROW(controller->getPositionOfBuilderInModel(4), qv::AssertionError);
    EXPECT_DOUBLE_EQ(controller->getPositionOfBuilderInModel(2).scrollCoord, 24); // the leading edge
    qv::PageMoveParams noTime;
    // A page move has no default duration; leaving transitionTime unset is an error.
    EXPECT_THROW(controller->transitionAllPagesToTargetPosition(noTime), qv::AssertionError);
}

} // namespace
