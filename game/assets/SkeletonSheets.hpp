#pragma once
// Where the game's skeletons find the pictures of their attachments: the skeleton configurations
// (json file, image folder, descriptor prefix and attachment mapping) of the mascot, the hold
// ingredients, the timing-bar actions, the stand mixer, the oven, the pans and the stove fire.
//
// An attachment is named "<sheet part>/<frame>". The mascot uses the skeleton wrapper's default
// mapping (the sheet part, first letter in upper case, followed by "-sheet"); every other skeleton
// ignores the sheet part and takes the frame from its own sheet. A sheet part beginning with "_"
// is a custom attachment in every mapping. A name without "/" gives no mapping (the wrapper then
// stops with its own error); a name with a ".." step or a leading "/" would lead out of the assets
// folder and stops with "ERROR : SkeletonSheets : attachment leaves the assets folder " and the name.

#include "engine/core/Value.hpp"

#include <string>

namespace game::SkeletonSheets {

/// The mapping of the default rule, with the check above.
engine::TablePtr defaultNames(const std::string& attachment);
/// A mapping that takes every frame from `sheetName` (a base name ending in "-sheet"), except
/// the frames listed in `exceptions` (frame -> sheet name).
engine::Value fixedSheetMapping(const std::string& sheetName, engine::TablePtr exceptions = nullptr);

/// The mascot: "Screens/Character/Character_Base.json" with the sheets of assets.Character.
engine::TablePtr mascotConfig();
/// A hold ingredient: "<type>.json" in the MinigameHold folder, frames of "<type>-sheet".
engine::TablePtr holdConfig(const std::string& type);
/// A timing-bar action: "<action>.json" in the MinigameTiming folder's `folder`, frames of
/// "<action>-sheet" there.
engine::TablePtr timingConfig(const std::string& folder, const std::string& action);
/// The stand mixer: mixer.json, frames of "mixer-sheet" except "utensil_bowlgreen", which comes
/// from "utensil_bowlgreen-sheet".
engine::TablePtr mixerConfig();
/// The oven: oven.json, frames of "oven-sheet".
engine::TablePtr ovenConfig();
/// A pan: "<type>.json" ("fryingpan" by default), frames of "<type>-sheet".
engine::TablePtr panConfig(const std::string& type = "fryingpan");
/// The stove fire: ovenfire.json, frames of "stove-sheet" in the MinigameTurnOff folder.
engine::TablePtr ovenFireConfig();

} // namespace game::SkeletonSheets
