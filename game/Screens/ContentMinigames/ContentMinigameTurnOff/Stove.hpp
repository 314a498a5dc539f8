#pragma once
// The stove flame of the turn-off folder: not an appliance of the turn-off protocol but a bare
// skeleton ("ovenfire.json" with the animations "ovenfire" and "turnoff", its pictures from the
// folder's "stove-sheet"), one animation state, no mixes. It is a game object on the minigame
// signal set, so it pauses and resumes with the minigame; when it starts it plays "ovenfire",
// repeating. No minigame action builds it: the cook and fry scenes draw their flames with a sprite.

#include "qvskeleton/QVSkeleton.hpp"

namespace game::Stove {

inline constexpr const char* kFireAnimation = "ovenfire";
inline constexpr const char* kTurnOffAnimation = "turnoff";

/// The flame skeleton, not started (its group is on no parent).
qv::QVSkeletonPtr new_();

} // namespace game::Stove
