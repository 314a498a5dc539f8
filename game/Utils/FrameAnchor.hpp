#pragma once
// Trimmed sheet frames are drawn at their trimmed size, centred on their position. These anchor
// such a picture so that the centre of its untrimmed frame lies on its position: it then turns
// about that centre, and sits where the untrimmed frame would.

#include "engine/display/DisplayObject.hpp"

namespace game {

/// Sets the anchor of a frame picture with sourceX/sourceY/sourceWidth/sourceHeight (a trimmed
/// frame) so that its untrimmed centre is its position; any other picture keeps its anchor.
void anchorOnUntrimmedCentre(engine::DisplayObject& picture);

} // namespace game
