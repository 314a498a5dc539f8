#pragma once
// Touch locks: an invisible, hit-testable rectangle that swallows every touch and tap landing on
// it. A group is locked by inserting one as its topmost child (lockGlobalTouch over the visible
// screen, lockLocalTouch over the group's own bounds) and unlocked by removing it; a group holds
// at most one lock, and locking again replaces it. newGlobalLocker / newLocalLocker give the
// rectangle to the caller instead (a permanent floor at the bottom of a minigame's group).

#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"

namespace qv {

struct QVTouchLocker {
    /// The margin screens use around their content stack while they animate.
    static constexpr double kDefaultLockMargin = 8;

    /// A lock rectangle of (baseWidth + 2 margin) x (baseHeight + 2 margin) whose top-left corner
    /// lies at (round(left) - margin, round(top) - margin). `group` is not used; like every new
    /// display object the rectangle starts on the current runtime's stage.
    static engine::RectPtr new_(engine::Group* group, double margin, double baseWidth, double baseHeight,
                                double left = 0, double top = 0);
    /// Locks the group over the visible screen (screenWidth x screenHeight at screenLeft, screenTop).
    static void lockGlobalTouch(engine::Group& group, double margin = 0);
    /// Locks the group over its own content bounds (the corner taken into its local coordinates).
    static void lockLocalTouch(engine::Group& group, double margin = 0);
    /// Removes the group's lock; a group without one is unchanged.
    static void unlockTouch(engine::Group& group);
    /// The rectangles lockGlobalTouch / lockLocalTouch would insert, not inserted anywhere else.
    static engine::RectPtr newGlobalLocker(engine::Group* group, double margin = 0);
    static engine::RectPtr newLocalLocker(engine::Group& group, double margin = 0);

    /// The group's current lock rectangle (`touchLock`), or null.
    static engine::RectPtr touchLock(const engine::Group& group);
    /// floor(value + 0.50001): a fraction of 0.49999 or more rounds up.
    static double round(double value);
};

} // namespace qv
