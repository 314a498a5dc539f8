#pragma once
// A test driving a headless runtime: the player's touches and back key put in with no frame
// stepped between their events, and frames stepped until the clock reads a time.

#include "engine/display/DisplayObject.hpp"
#include "engine/display/Runtime.hpp"

namespace testsupport {

/// Steps frames until the clock reads `ms`. A clock short of it only by the rounding of the
/// frames' sum counts as there: no extra frame is stepped for that.
inline void stepUntil(engine::Runtime& runtime, double ms) {
    while (runtime.clock().now() < ms - 1e-9)
        runtime.step();
}

/// A touch that begins and ends at one content point.
inline void touchAt(engine::Runtime& runtime, double x, double y) {
    runtime.injectTouch("began", x, y);
    runtime.injectTouch("ended", x, y);
}

/// A touch at the object's anchor on screen: the centre of a button.
inline void tapCentre(engine::Runtime& runtime, const engine::DisplayObject& object) {
    const engine::Point at = object.localToContent(0, 0);
    touchAt(runtime, at.x, at.y);
}

/// The back key, pressed and released.
inline void pressBackKey(engine::Runtime& runtime) {
    runtime.injectKey("back", "down");
    runtime.injectKey("back", "up");
}

} // namespace testsupport
