#pragma once
// The help slideshow's stylesheet (module "Screens.ContentTutorial.ContentTutorialStylesheet"):
// `background.Default`, a rectangle of the visible screen's size in black at 0.75 opacity;
// `text.Description`, "eurof35" 12 in dark red; `box.Default`, the general stylesheet's framed
// popup box; and the slideshow's sprite sheet (`imageSheet`, `sheetInfo`).

#include "engine/core/Value.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

#include <string>

namespace game::ContentTutorialStylesheet {

std::string modulePath();
engine::TablePtr make();
/// The loaded stylesheet.
engine::TablePtr get();
void registerModule(qv::ModuleRegistry& registry);

} // namespace game::ContentTutorialStylesheet
