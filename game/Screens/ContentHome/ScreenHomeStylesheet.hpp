#pragma once
// The title screen's stylesheet (module "Screens.ContentHome.ScreenHomeStylesheet"):
// `background.Wall` (the title backdrop "assets/ContentHome/bgstart.png" at the size of the
// visible area), `background.Table` and `background.CookTop`, the buttons `Settings` (also the
// heads-up display's settings button), `MoreGames`, `Play` and `Facebook`, the General sheet pair
// (`generalImageSheet`, `generalSheetInfo`) and the title sheet pair (`imageSheet`, `sheetInfo`).

#include "engine/core/Value.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

#include <string>

namespace game::ScreenHomeStylesheet {

std::string modulePath();
engine::TablePtr make();
/// The loaded stylesheet.
engine::TablePtr get();
void registerModule(qv::ModuleRegistry& registry);

} // namespace game::ScreenHomeStylesheet
