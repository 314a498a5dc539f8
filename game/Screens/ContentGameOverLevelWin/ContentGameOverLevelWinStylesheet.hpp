#pragma once
// The stylesheet the end screens, the results page and the dish-photo camera share (module
// "Screens.ContentGameOverLevelWin.ContentGameOverLevelWinStylesheet"): the text styles (one stamp
// style "MinigameResult<grade>" per grade word, in the grade's colour), the end-screen sheet
// (`imageSheet`, `sheetInfo`) and the general and tile sheets passed on from the general
// stylesheet (`generalImageSheet`, `generalSheetInfo`, `tilesImageSheet`, `tilesSheetInfo`).

#include "engine/core/Value.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

#include <string>

namespace game::EndScreenStylesheet {

/// The module path of the stylesheet.
std::string modulePath();
/// A new stylesheet record.
engine::TablePtr make();
/// The loaded stylesheet (required by its path).
engine::TablePtr get();
/// The end-screen sheet's frame `name` as an image description.
engine::TablePtr frame(const std::string& name);
void registerModule(qv::ModuleRegistry& registry);

} // namespace game::EndScreenStylesheet
