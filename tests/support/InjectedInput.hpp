#pragma once
// Player input put straight into a headless runtime: each gesture's events in one go, with no
// frame stepped between them.

#include "engine/display/DisplayObject.hpp"
#include "engine/display/Runtime.hpp"

namespace testsupport {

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
