#pragma once
// One page of the help slideshow: a group holding first every image of the page record, each at
// its position, then every text, made by the style factory from its description record.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"

namespace game::TutorialPage {

engine::GroupPtr new_(const engine::TablePtr& page);

} // namespace game::TutorialPage
