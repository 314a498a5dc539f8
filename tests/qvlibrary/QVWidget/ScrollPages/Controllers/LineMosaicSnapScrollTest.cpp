#include "qvlibrary/QVWidget/ScrollPages/Controllers/LineMosaicSnapScroll.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "tests/qvlibrary/QVWidget/ScrollPages/ScrollPagesTestSupport.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace scrollpagestest;

constexpr double kStageY = 240; // the wheel's origin on the stage

class LineMosaicSnapScrollTest : public ControllerFixture {
protected:
    /// A started wheel of n lines 80 x 24 in the window -60..70, its touch area centred on the
    /// origin; the scroller sits at y = 240 on the stage.
    std::shared_ptr<qv::LineMosaicSnapScroll> startWheel(int n, const TablePtr& extra = nullptr) {
        TablePtr config = controllerConfig(130);
        config->set("snapSound", snapSound);
        config->set("touchAreaOffset", Table::of({{"x", 0}, {"y", -65}}));
        if (extra)
            for (const auto& [k, v] : *extra)
                config->set(k, v);
        makeScroller(qv::LineMosaicSnapScroll::new_, verticalMosaic(80, -60, 70), config);
        addBuilders(n, 80, 24);
        scroller->setY(kStageY);
        scroller->gameObject_start();
        wheel = std::static_pointer_cast<qv::LineMosaicSnapScroll>(scroller->controller);
        return wheel;
    }

    /// A started wheel of n lines 80 x 24 in the window 0..100 (viewport 100) at the stage's
    /// origin, left 400 ms to come to rest.
    void startRestingWheel(int n) {
        makeScroller(qv::LineMosaicSnapScroll::new_, verticalMosaic(80, 0, 100), controllerConfig(100));
        addBuilders(n, 80, 24);
        scroller->gameObject_start();
        wheel = std::static_pointer_cast<qv::LineMosaicSnapScroll>(scroller->controller);
        advance(400);
    }

    /// A touch at the wheel's local y.
    Value touchAt(const char* phase, double localY) { return touch(phase, kStageY + localY); }

    std::shared_ptr<qv::LineMosaicSnapScroll> wheel;
};

TEST_F(LineMosaicSnapScrollTest, YearWheelFocusesTheLineAtRestAndStepsWithArrows) {
    startWheel(102);
    wheel->setScrollPosition(85 * 24 + 12);
    frames(1); // the resting test: line 86 is under the origin and aligned
    EXPECT_EQ(wheel->getFocusedIndex(), 86u);
    EXPECT_DOUBLE_EQ(offset(), -(85 * 24 + 12));
    EXPECT_FALSE(wheel->snappingContent);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(loadedTags(), (std::vector<int>{83, 84, 85, 86, 87, 88, 89}));

    wheel->focusOnItem(85); // the "previous year" arrow
    EXPECT_EQ(wheel->getFocusedIndex(), 85u);
    EXPECT_TRUE(wheel->snappingContent);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], snapSound);
    advance(180);
    wheel->focusOnItem(84); // arrow presses during the move are ignored
    EXPECT_EQ(wheel->getFocusedIndex(), 85u);
    EXPECT_GT(offset(), -(85 * 24 + 12));
    EXPECT_LT(offset(), -(84 * 24 + 12));
    advance(40); // 24 units take the minimum time, 200 ms
    EXPECT_FALSE(wheel->snappingContent);
    EXPECT_DOUBLE_EQ(offset(), -(84 * 24 + 12));
    frames(3);
    EXPECT_DOUBLE_EQ(offset(), -(84 * 24 + 12));
    EXPECT_EQ(sounds.size(), 1u);
    wheel->focusOnItem(84);
    EXPECT_EQ(wheel->getFocusedIndex(), 84u);
    EXPECT_TRUE(wheel->snappingContent);
}

TEST_F(LineMosaicSnapScrollTest, ContentAtRestSnapsToTheLineUnderTheOrigin) {
    struct Case {
        const char* name;
        double restAt; // scroll position
        double snappedTo;
        std::size_t focused;
    };
    const std::vector<Case> cases = {
        {"on the border between lines 3 and 4", 72, 84, 4},
        {"inside line 2", 30, 36, 2},
        {"before the strip", -10, 12, 1},
        {"past the strip", 200, 108, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startWheel(5);
        wheel->setScrollPosition(c.restAt);
        advance(400);
        EXPECT_DOUBLE_EQ(offset(), -c.snappedTo);
        EXPECT_EQ(wheel->getFocusedIndex(), c.focused);
        dropScroller();
    }
}

TEST_F(LineMosaicSnapScrollTest, FocusOffsetsNarrowTheFocusAndTheFreeRange) {
    startWheel(5, Table::of({{"leftFocusOffset", 1}, {"rightFocusOffset", 1}}));
    advance(400); // came to rest over line 1: snaps to builder 2
    EXPECT_EQ(wheel->getFocusedIndex(), 2u);
    EXPECT_DOUBLE_EQ(offset(), -36);
    struct Case {
        long long asked;
        std::size_t focused;
        double offset;
    };
    for (const Case& c : {Case{5, 4, -84}, Case{1, 2, -36}, Case{3, 3, -60}}) {
        SCOPED_TRACE(c.asked);
        wheel->focusOnItem(c.asked);
        advance(400);
        EXPECT_EQ(wheel->getFocusedIndex(), c.focused);
        EXPECT_DOUBLE_EQ(offset(), c.offset);
    }
    // The free range is -96..-24: a drag asking 100 units past its upper end shows 20.
    wheel->setScrollPosition(24);
    touchAt("began", 0);
    touchAt("moved", 100);
    frames(1);
    EXPECT_DOUBLE_EQ(offset(), -24 + 20);
    touchAt("moved", -172); // 100 past the lower end
    frames(1);
    EXPECT_DOUBLE_EQ(offset(), -96 - 20);
    touchAt("ended", -172);
    advance(400);
    EXPECT_EQ(wheel->getFocusedIndex(), 4u);
    EXPECT_DOUBLE_EQ(offset(), -84);
}

TEST_F(LineMosaicSnapScrollTest, FocusRequestsAreClampedToTheBuilders) {
    startWheel(102);
    advance(400);
    EXPECT_EQ(wheel->getFocusedIndex(), 1u);
    sounds.clear();
    wheel->focusOnItem(0);
    wheel->focusOnItem(-5);
    EXPECT_FALSE(wheel->snappingContent);
    EXPECT_TRUE(sounds.empty());
    wheel->focusOnItem(500);
    EXPECT_EQ(wheel->getFocusedIndex(), 102u);
    advance(820); // the longest move takes 800 ms
    EXPECT_DOUBLE_EQ(offset(), -(102 * 24 - 12));
}

TEST_F(LineMosaicSnapScrollTest, TouchesDuringASnapAreIgnoredAndAMovingFingerDragsAfterIt) {
    startWheel(102);
    wheel->setScrollPosition(10 * 24 + 12);
    frames(1);
    wheel->focusOnItem(12);
    ASSERT_TRUE(wheel->snappingContent);
    EXPECT_EQ(touchAt("began", 0), Value(true)); // consumed, ignored
    EXPECT_FALSE(wheel->startPos);
    touchAt("moved", 5);
    advance(100);
    EXPECT_FALSE(wheel->startPos);
    advance(120);
    ASSERT_FALSE(wheel->snappingContent);
    const double snapped = offset();
    EXPECT_DOUBLE_EQ(snapped, -(11 * 24 + 12));
    touchAt("moved", 30); // the drag starts here
    touchAt("moved", 40);
    frames(1);
    EXPECT_DOUBLE_EQ(offset(), snapped + 10);
    touchAt("ended", 40);
}

TEST_F(LineMosaicSnapScrollTest, ACancelledSnapLeavesTheWheelWorking) {
    // Replaced by a caller's move.
    startWheel(102);
    wheel->setScrollPosition(10 * 24 + 12);
    frames(1);
    wheel->focusOnItem(20);
    ASSERT_TRUE(wheel->snappingContent);
    qv::MoveParams move;
    move.pos = -(30 * 24 + 12);
    wheel->moveToPosition(move);
    EXPECT_FALSE(wheel->snappingContent);
    advance(900);
    EXPECT_DOUBLE_EQ(offset(), -(30 * 24 + 12));
    EXPECT_EQ(wheel->getFocusedIndex(), 31u); // the resting test ran again
    touchAt("began", 0);
    EXPECT_TRUE(wheel->startPos);
    touchAt("ended", 0);
    wheel->focusOnItem(32);
    EXPECT_TRUE(wheel->snappingContent);

    // Stopped during the snap, then started again.
    scroller->gameObject_stop();
    EXPECT_FALSE(wheel->snappingContent);
    scroller->gameObject_start();
    wheel->setScrollPosition(40 * 24 + 5);
    advance(400);
    EXPECT_DOUBLE_EQ(offset(), -(40 * 24 + 12));
    EXPECT_EQ(wheel->getFocusedIndex(), 41u);
    touchAt("began", 0);
    EXPECT_TRUE(wheel->startPos);
    touchAt("ended", 0);
}

TEST_F(LineMosaicSnapScrollTest, RemovingPagesMovesTheRestAndFliesTheNewOnesIn) {
    startRestingWheel(6);
    ASSERT_DOUBLE_EQ(offset(), -12);
    EXPECT_EQ(loadedTags(), (std::vector<int>{1, 2, 3, 4, 5}));

    std::vector<std::string> calls;
    qv::PageMoveParams move;
    move.transitionTime = 300;
    move.delayStep = 50;
    move.onStartPageTransition = Value([&calls](const Args& a) -> Args {
        EXPECT_TRUE(a.size() == 1 && a[0].isObject()); // the plain hooks get the page
        calls.push_back("start");
        return {};
    });
    move.onComplete = Value([&calls](const Args&) -> Args {
        calls.push_back("done");
        return {};
    });
    TablePtr second = mosaic->builders[1];
    TablePtr stranger = makeBuilder(80, 24, pages, 99);
    wheel->removePages({second, stranger}, move, 300, std::nullopt);
    EXPECT_EQ(mosaic->builders.size(), 5u);
    EXPECT_EQ(loadedTags(), (std::vector<int>{1, 3, 4, 5, 6}));
    engine::DisplayObjectPtr newcomer = mosaic->page(mosaic->builders[4]);
    EXPECT_DOUBLE_EQ(newcomer->x(), 300);
    // Pages 3, 4, 5 move up a line and page 6 flies in: four moves starting 50 ms apart; the
    // completion comes a delayStep after the last one ends, at 4 x 50 + 300 ms.
    advance(480);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "start"), 4);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "done"), 0);
    advance(20);
    EXPECT_EQ(calls.back(), "done");
    for (const auto& [builder, page] : mosaic->pages()) {
        qv::PagePosition target = mosaic->getTargetPositionForBuilder(builder);
        EXPECT_DOUBLE_EQ(page->x(), target.limitedCoord);
        EXPECT_DOUBLE_EQ(page->y(), target.scrollCoord);
    }
    EXPECT_DOUBLE_EQ(mosaic->page(mosaic->builders[0])->y(), 12);

    // Nothing to move: the completion comes after transitionTime.
    calls.clear();
    wheel->transitionAllPagesToTargetPosition(move);
    advance(280);
    EXPECT_TRUE(calls.empty());
    advance(40);
    EXPECT_EQ(calls, std::vector<std::string>{"done"});
}

TEST_F(LineMosaicSnapScrollTest, PageMovesCanRunBackwardsAndLeavePagesOut) {
    startRestingWheel(4);
    ASSERT_EQ(loadedTags(), (std::vector<int>{1, 2, 3, 4}));
    for (const auto& [builder, page] : mosaic->pages())
        page->setX(200);
    auto tagOf = [this](const engine::DisplayObjectPtr& page) {
        for (const auto& [builder, loaded] : mosaic->pages())
            if (loaded == page) return static_cast<int>(builder->get("tag").numberOr(0));
        return 0;
    };
    std::vector<int> starts;
    bool done = false;
    qv::PageMoveParams move;
    move.invertedOrder = true;
    move.ignoreBuilders = {mosaic->builders[1]};
    move.transitionTime = 300;
    move.delayStep = 50;
    move.onStartPageTransition = Value([&](const Args& a) -> Args {
        starts.push_back(tagOf(a[0].asObjectOf<engine::DisplayObject>()));
        return {};
    });
    move.onComplete = Value([&done](const Args&) -> Args {
        done = true;
        return {};
    });
    wheel->transitionAllPagesToTargetPosition(move);
    advance(430);
    // From the last page to the first, page 2 left out: three moves 50 ms apart.
    EXPECT_EQ(starts, (std::vector<int>{4, 3, 1}));
    EXPECT_FALSE(done);
    advance(40); // 3 x 50 + 300 ms
    EXPECT_TRUE(done);
    EXPECT_DOUBLE_EQ(mosaic->page(mosaic->builders[0])->x(), 40);
    EXPECT_DOUBLE_EQ(mosaic->page(mosaic->builders[1])->x(), 200);
    EXPECT_DOUBLE_EQ(mosaic->page(mosaic->builders[3])->x(), 40);
}

TEST_F(LineMosaicSnapScrollTest, BorderOffsetNarrowsTheFreeRangeAtBothEnds) {
    startWheel(5, Table::of({{"borderOffset", 10}}));
    // Strip of 120: the free range is -110..-10; 100 units past either end show 20.
    wheel->setScrollPosition(-90);
    EXPECT_DOUBLE_EQ(offset(), -10 + 20);
    wheel->setScrollPosition(210);
    EXPECT_DOUBLE_EQ(offset(), -110 - 20);
}

TEST_F(LineMosaicSnapScrollTest, UnequalFocusOffsetsAreRefused) {
    try {
        startWheel(5, Table::of({{"leftFocusOffset", 1}, {"rightFocusOffset", 2}}));
        ADD_FAILURE() << "no error";
    } catch (const qv::AssertionError& e) {
        EXPECT_STREQ(e.what(), "LineMosaicSnapScroll :: Error known issue when leftFocusOffset and "
                               "rightFocusOffset are different");
    }
}

TEST_F(LineMosaicSnapScrollTest, WithoutBuildersNothingSnapsOrFocuses) {
    startWheel(0);
    advance(200);
    wheel->focusOnItem(3);
    EXPECT_EQ(wheel->getFocusedIndex(), 1u);
    EXPECT_FALSE(wheel->snappingContent);
    EXPECT_TRUE(sounds.empty());
    touchAt("began", 0);
    touchAt("moved", 50);
    frames(1);
    EXPECT_DOUBLE_EQ(offset(), 2 * std::sqrt(50.0)); // no builders: both bounds at 0
    touchAt("ended", 50);
}

} // namespace
