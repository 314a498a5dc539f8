#pragma once
// The options screen's stylesheet (module "Screens.ContentSettings.ContentSettingsStylesheet"):
// the options sheet (`imageSheet`, `sheetInfo`) and the General sheet pair, the dark overlay
// (`background.DarkOverlay`) and the framed popup box (`box.Default`) of the general stylesheet,
// the texts `ToggleTitle` and `Facebook` ("eurof35" 15, dark brown) and `ScreenTitle` ("eurof35"
// 18), and the buttons `Close`, `CheckboxOn`, `CheckboxOff`, `GreenLongButton` and `Facebook`.

#include "engine/core/Value.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

#include <string>

namespace game::ContentSettingsStylesheet {

std::string modulePath();
engine::TablePtr make();
/// The loaded stylesheet.
engine::TablePtr get();
void registerModule(qv::ModuleRegistry& registry);

} // namespace game::ContentSettingsStylesheet
