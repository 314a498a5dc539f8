#pragma once
// Backgrounds that reach every edge of the visible area, whatever the window's shape.

#include "engine/display/DisplayObject.hpp"

namespace game {

/// Grows the picture about its centre, keeping its proportions, until it covers the visible
/// area; never shrinks it. A picture without size is left alone.
void growToCoverVisibleArea(engine::DisplayObject& picture);

} // namespace game
