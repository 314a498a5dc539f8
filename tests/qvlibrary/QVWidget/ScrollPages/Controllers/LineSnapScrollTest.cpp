/*
 * Drives a qv::LineSnapScroll as a pager whose pages are as long as its viewport, so page k rests
 * at offset -(k - 1) x 100. A released drag or a focus request picks the page, and a timed snap
 * then brings the content to it, playing one sound and locking the touch area until it ends. The
 * tests follow that cycle through its interruptions: a focus change during a snap, a stop,
 * disabled scrolling and a pager without pages.
 */
#include "qvlibrary/QVWidget/ScrollPages/Controllers/LineSnapScroll.hpp"

#include "qvlibrary/QVTouchLocker.hpp"
#include "tests/qvlibrary/QVWidget/ScrollPages/ScrollPagesTestSupport.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace scrollpagestest;

// A snap takes at least 200 ms even over no distance, which is why the tests look shortly before
// and shortly after that time.
class LineSnapScrollTest : public ControllerFixture {
protected:
    /// A started pager of n pages 80 x 100 with a viewport of 100.
    std::shared_ptr<qv::LineSnapScroll> startPager(int n, const TablePtr& extra = nullptr) {
        TablePtr config = controllerConfig(100);
        config->set("snapSound", snapSound);
        if (extra)
            for (const auto& [k, v] : *extra)
                config->set(k, v);
        makeScroller(qv::LineSnapScroll::new_, verticalMosaic(80, 0, 100), config);
        addBuilders(n, 80, 100);
        scroller->gameObject_start();
        pager = std::static_pointer_cast<qv::LineSnapScroll>(scroller->controller);
        return pager;
    }

    // Set by startPager, which replaces it for each case of a loop; null until the first call.
    std::shared_ptr<qv::LineSnapScroll> pager;
};

TEST_F(LineSnapScrollTest, AReleasedDragStepsTheFocusOnlyPastFiftyUnits) {
    struct Case {
        const char* name;
        double drag;
        std::size_t focused;
        double offset;
    };
    // The step needs more than 50 units: -51 moves on to page 2, -50 falls back to page 1. The
    // drag of 80 asks for a page before the first and stays on page 1.
    const std::vector<Case> cases = {{"towards the positive end, on the first page", 80, 1, 0},
                                     {"51 back: the next page", -51, 2, -100},
                                     {"exactly 50 back: no step", -50, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sounds.clear();
        startPager(4);
        touch("began", 50);
        touch("moved", 50 + c.drag);
        frames(1);
        EXPECT_DOUBLE_EQ(offset(), c.drag); // no bound while the finger holds it
        frames(5);
        EXPECT_DOUBLE_EQ(offset(), c.drag); // no snap while a touch is held
        touch("ended", 50 + c.drag);
        // The release settles the focus at once; the content follows during the snap.
        EXPECT_EQ(pager->focusedIndex, c.focused);
        advance(400);
        EXPECT_DOUBLE_EQ(offset(), c.offset);
        // Falling back to the same page is a snap too, so the sound plays in all three cases.
        EXPECT_EQ(sounds.size(), 1u);
        EXPECT_FALSE(pager->dirtyPosition);
        dropScroller();
    }
}

TEST_F(LineSnapScrollTest, AFocusChangeDuringASnapWaitsForItsEnd) {
    startPager(4);
    pager->snap();
    pager->focusOnItem(3);
    // The request is only noted in needsSnap; the frame step picks it up once the running snap has
    // ended.
    EXPECT_TRUE(pager->needsSnap);
    advance(100);
    EXPECT_DOUBLE_EQ(offset(), 0); // the running snap to page 1 goes on
    EXPECT_EQ(sounds.size(), 1u);
    advance(120); // it ended, and the frame step of that frame started the snap to page 3
    EXPECT_TRUE(pager->animatingContent);
    EXPECT_EQ(sounds.size(), 2u);
    EXPECT_GT(offset(), -200);
    advance(220);
    EXPECT_DOUBLE_EQ(offset(), -200);
    EXPECT_EQ(sounds.size(), 2u);
}

TEST_F(LineSnapScrollTest, ASnapInPlaceStillMovesWithTheTouchAreaLocked) {
    startPager(4);
    EXPECT_TRUE(sounds.empty()); // the start places the page without a snap
    pager->snap();
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_TRUE(pager->animatingContent);
    EXPECT_TRUE(qv::QVTouchLocker::touchLock(*pager->touchGroup));
    EXPECT_EQ(touch("began", 50), Value(true)); // swallowed by the lock
    EXPECT_FALSE(pager->startPos);
    // Ends the swallowed touch, so that the next "began" opens a new one.
    touch("ended", 50);
    advance(180);
    EXPECT_TRUE(pager->animatingContent);
    advance(40);
    EXPECT_FALSE(pager->animatingContent);
    EXPECT_FALSE(qv::QVTouchLocker::touchLock(*pager->touchGroup));
    touch("began", 50);
    EXPECT_TRUE(pager->startPos);
    touch("ended", 50);
}

TEST_F(LineSnapScrollTest, StoppingDuringASnapLeavesNoLockBehind) {
    startPager(4);
    pager->snap();
    ASSERT_TRUE(qv::QVTouchLocker::touchLock(*pager->touchGroup));
    scroller->gameObject_stop();
    // The lock belongs to the touch group, not to the snap; if it outlived the stop, the touch
    // after the restart would be swallowed.
    EXPECT_FALSE(qv::QVTouchLocker::touchLock(*pager->touchGroup));
    EXPECT_FALSE(pager->animatingContent);
    touch("began", 50); // the stopped pager does not answer
    EXPECT_FALSE(pager->startPos);
    touch("ended", 50);
    scroller->gameObject_start();
    touch("began", 50);
    EXPECT_TRUE(pager->startPos);
    touch("moved", 20);
    touch("ended", 20);
    EXPECT_EQ(pager->focusedIndex, 1u); // 30 units: no step
}

TEST_F(LineSnapScrollTest, StartPlacesTheFocusedPageAndDisabledScrollingIgnoresTouches) {
    startPager(4, Table::of({{"focusedIndex", 3}}));
    EXPECT_DOUBLE_EQ(offset(), -200);
    EXPECT_FALSE(pager->animatingContent);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(loadedTags(), (std::vector<int>{2, 3, 4})); // pages 2 and 4 touch the window
    pager->setScrollEnabled(false);
    // A disabled pager still consumes the touch, although it does not drag.
    EXPECT_EQ(touch("began", 50), Value(true));
    touch("moved", -50);
    frames(1);
    touch("ended", -50);
    advance(300);
    EXPECT_DOUBLE_EQ(offset(), -200);
    EXPECT_EQ(pager->focusedIndex, 3u);
    // Focus requests are clamped to the pages.
    pager->focusOnItem(9);
    advance(300);
    EXPECT_EQ(pager->focusedIndex, 4u);
    EXPECT_DOUBLE_EQ(offset(), -300);
}

TEST_F(LineSnapScrollTest, WithoutPagesNothingSnaps) {
    startPager(0);
    // An offset that no page rests at, so any snap or placement by the restart would show as a
    // change.
    scroller->content->setY(-30);
    pager->needsSnap = true;
    pager->snap();
    // snap() clears the pending request even though there is no page to go to; otherwise it would
    // stay pending.
    EXPECT_FALSE(pager->needsSnap);
    EXPECT_FALSE(pager->animatingContent);
    EXPECT_TRUE(sounds.empty());
    pager->focusOnItem(2);
    EXPECT_FALSE(pager->needsSnap);
    scroller->gameObject_stop();
    scroller->gameObject_start();
    EXPECT_DOUBLE_EQ(offset(), -30);
}

} // namespace
