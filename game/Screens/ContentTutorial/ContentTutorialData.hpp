#pragma once
// The help slideshow's pages (module "Screens.ContentTutorial.ContentTutorialData", field
// `pages`): four page records, each with `texts` (description records for the style factory's text:
// `label`, `style`, `x`, `y` inside the box, `width` and `align` for the wrapped ones) and
// `images` (`name` of a frame of the slideshow sheet, `imageSheet`, `sheetInfo`, `x`, `y`). A
// page's last text is its counter "k/4", 185 right of and 105 below the box's centre.

#include "engine/core/Value.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

#include <string>

namespace game::ContentTutorialData {

std::string modulePath();
/// A new record {pages}.
engine::TablePtr make();
/// The pages of the loaded module.
engine::TablePtr pages();
void registerModule(qv::ModuleRegistry& registry);

} // namespace game::ContentTutorialData
