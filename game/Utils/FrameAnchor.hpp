#pragma once
// Frames of sheets. Trimmed sheet frames are drawn at their trimmed size, centred on their position. These anchor
// such a picture so that the centre of its untrimmed frame lies on its position: it then turns
// about that centre, and sits where the untrimmed frame would.

#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"

#include <string>

namespace game {

/// Sets the anchor of a frame picture with sourceX/sourceY/sourceWidth/sourceHeight (a trimmed
/// frame) so that its untrimmed centre is its position; any other picture keeps its anchor.
void anchorOnUntrimmedCentre(engine::DisplayObject& picture);

/// The image record {name, imageSheet, sheetInfo} of a frame of the minigame HUD sheet.
engine::TablePtr minigameHudFrame(const std::string& name);

} // namespace game
