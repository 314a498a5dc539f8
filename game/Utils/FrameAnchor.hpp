#pragma once
// Frames of sheets. A trimmed frame stands for its whole untrimmed picture: it is drawn at its
// source offset inside a box of the untrimmed size, and that box is the picture's size, anchor
// box and bounds. Placing such a picture places the untrimmed frame, once: it turns about the
// untrimmed centre and sits where the untrimmed frame would.

#include "engine/core/Value.hpp"
#include "engine/display/Image.hpp"

#include <string>

namespace game {

/// An image of the frame of the record {name, imageSheet, sheetInfo}, standing for its whole
/// untrimmed picture (an untrimmed frame is simply its picture). A frame the sheet lacks stops
/// with the style factory's assertion "ERROR : QVStyle : newImage - cant find image <name>".
engine::ImagePtr newUntrimmedImage(const engine::TablePtr& record);

/// The image record {name, imageSheet, sheetInfo} of a frame of the minigame HUD sheet.
engine::TablePtr minigameHudFrame(const std::string& name);

} // namespace game
