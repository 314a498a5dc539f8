/*
 * Checks the invisible rectangles that swallow touches for a group or for the whole screen. The
 * fixture puts a group with one button on the stage and counts the touches that reach the button,
 * so a working lock shows up as an unchanged count. Whether a lock works depends on child order:
 * it covers what was in the group before it, and objects added later lie above it.
 */
#include "qvlibrary/QVTouchLocker.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"

#include <gtest/gtest.h>
#include <memory>

using engine::Value;
using qv::QVTouchLocker;

namespace {

// Each test starts with one child in `group`, the button, so child counts of 1 and 2 mean unlocked
// and locked.
class QVTouchLockerTest : public ::testing::Test {
protected:
    void SetUp() override {
        group = std::make_shared<engine::Group>();
        runtime.stage().insert(group);
        // Centred on (160, 240) and 100 wide and high, the button covers 110..210 by 190..290.
        button = engine::newRect(group.get(), 160, 240, 100, 100);
        button->addEventListener("touch", Value([this](const engine::Args&) {
                                     ++buttonTouches;
                                     // Returning true marks the touch as handled.
                                     return engine::Args{Value(true)};
                                 }));
    }
    // Bounds in screen coordinates, so the position of the group is already included.
    static engine::Bounds bounds(const engine::RectPtr& rect) { return rect->contentBounds(); }

    engine::Runtime runtime;
    std::shared_ptr<engine::Group> group;
    engine::RectPtr button;
    int buttonTouches = 0;
};

TEST_F(QVTouchLockerTest, GlobalLockSwallowsTouchesWithItsMargin) {
    QVTouchLocker::lockGlobalTouch(*group, QVTouchLocker::kDefaultLockMargin);
    auto lock = QVTouchLocker::touchLock(*group);
    ASSERT_TRUE(lock);
    // Children are counted from 1, so this is the last and therefore topmost child.
    EXPECT_EQ(group->child(group->numChildren()), lock);
    // The lock is never drawn, yet it takes the touches injected below.
    EXPECT_FALSE(lock->isVisible());
    auto b = bounds(lock);
    EXPECT_DOUBLE_EQ(b.xMin, qv::screenLeft() - 8);
    EXPECT_DOUBLE_EQ(b.yMin, qv::screenTop() - 8);
    // The margin of 8 is added on both sides, which makes 16 in each dimension.
    EXPECT_DOUBLE_EQ(b.width(), qv::screenWidth() + 16);
    EXPECT_DOUBLE_EQ(b.height(), qv::screenHeight() + 16);

    EXPECT_EQ(runtime.injectTouch("began", 160, 240), Value(true));
    runtime.injectTouch("ended", 160, 240);
    EXPECT_EQ(buttonTouches, 0);

    QVTouchLocker::unlockTouch(*group);
    EXPECT_FALSE(QVTouchLocker::touchLock(*group));
    EXPECT_EQ(group->numChildren(), 1);
    runtime.injectTouch("began", 160, 240);
    EXPECT_EQ(buttonTouches, 1);
}

TEST_F(QVTouchLockerTest, LocksDoNotStackAndUnlockingAnUnlockedGroupDoesNothing) {
    QVTouchLocker::unlockTouch(*group);
    EXPECT_EQ(group->numChildren(), 1);
    QVTouchLocker::lockGlobalTouch(*group, 8);
    auto first = QVTouchLocker::touchLock(*group);
    // A second lock replaces the first: the object is a new one, but the child count stays at 2,
    // so a single unlock is enough.
    QVTouchLocker::lockGlobalTouch(*group, 8);
    EXPECT_NE(QVTouchLocker::touchLock(*group), first);
    EXPECT_EQ(group->numChildren(), 2);
    QVTouchLocker::unlockTouch(*group);
    EXPECT_EQ(group->numChildren(), 1);
    runtime.injectTouch("began", 160, 240);
    EXPECT_EQ(buttonTouches, 1);
}

TEST_F(QVTouchLockerTest, ObjectsInsertedAfterTheLockStillReceiveTouches) {
    QVTouchLocker::lockGlobalTouch(*group, 8);
    int later = 0;
    // Inserted after the lock and so placed above it, which is why its handler still runs.
    auto above = engine::newRect(group.get(), 50, 50, 20, 20);
    above->addEventListener("touch", Value([&later](const engine::Args&) {
                                ++later;
                                return engine::Args{Value(true)};
                            }));
    runtime.injectTouch("began", 50, 50);
    EXPECT_EQ(later, 1);
}

TEST_F(QVTouchLockerTest, LocalLockCoversTheGroupsBounds) {
    group->setPosition(10, 20);
    // The margin widens the group's bounds on each side: 120 - 4 = 116, 210 - 4 = 206, and 100 + 8
    // = 108.
    QVTouchLocker::lockLocalTouch(*group, 4);
    auto b = bounds(QVTouchLocker::touchLock(*group));
    // The button spans 120..220 x 210..310 on screen (its group moved by 10, 20).
    EXPECT_DOUBLE_EQ(b.xMin, 116);
    EXPECT_DOUBLE_EQ(b.yMin, 206);
    EXPECT_DOUBLE_EQ(b.width(), 108);
    EXPECT_DOUBLE_EQ(b.height(), 108);
}

TEST_F(QVTouchLockerTest, LockersForTheCallerAreNotInsertedIntoTheGroup) {
    auto floor = QVTouchLocker::newGlobalLocker(group.get());
    EXPECT_FALSE(QVTouchLocker::touchLock(*group));
    EXPECT_EQ(group->numChildren(), 1);
    // Until the caller places it, it lies on the stage above everything.
    EXPECT_EQ(floor->parent(), runtime.stagePtr());
    auto b = bounds(floor);
    EXPECT_DOUBLE_EQ(b.width(), qv::screenWidth());
    EXPECT_DOUBLE_EQ(b.height(), qv::screenHeight());
    // Placed beneath the button, the locker takes touches on empty areas such as (5, 5) but leaves
    // those on the button alone.
    group->insert(0, floor);
    runtime.injectTouch("began", 5, 5);
    EXPECT_EQ(runtime.injectTouch("began", 5, 5), Value(true));
    runtime.injectTouch("began", 160, 240);
    EXPECT_EQ(buttonTouches, 1);
}

TEST_F(QVTouchLockerTest, RoundingAndWorkedSizes) {
    // The limit for rounding up lies slightly below one half: 10.49999 goes up and 10.4999 goes
    // down. A negative half goes up as well, to 0.
    EXPECT_EQ(QVTouchLocker::round(10.49999), 11);
    EXPECT_EQ(QVTouchLocker::round(10.4999), 10);
    EXPECT_EQ(QVTouchLocker::round(-0.5), 0);
    // The position is rounded to (11, 10) before the margin of 2 is taken off, giving (9, 8). The
    // size grows by twice the margin, to 34 by 44.
    auto rect = QVTouchLocker::new_(nullptr, 2, 30, 40, 10.49999, 10.4999);
    auto b = bounds(rect);
    EXPECT_DOUBLE_EQ(b.xMin, 9);
    EXPECT_DOUBLE_EQ(b.yMin, 8);
    EXPECT_DOUBLE_EQ(b.width(), 34);
    EXPECT_DOUBLE_EQ(b.height(), 44);
    // Created without a group, so the test has to remove the rectangle itself.
    rect->removeSelf();
}

} // namespace
