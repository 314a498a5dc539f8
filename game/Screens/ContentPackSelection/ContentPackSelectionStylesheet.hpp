#pragma once
// The stylesheet of recipe-book selection, its pages and recipe rows (module
// "Screens.ContentPackSelection.ContentPackSelectionStylesheet"): the text styles (book title,
// recipe name, the reward word (which no row has room for) and amount, the locked book's
// requirement), the rank badges, the page, row and box frames and the arrows taken from the
// general stylesheet, the carousel's style `Horizontal` (50 units between pages), the
// book-selection sheet (`imageSheet`, `sheetInfo`) and the general sheet (`generalImageSheet`,
// `generalSheetInfo`).
//
// Also the constants module "Screens.ContentPackSelection.ContentPackSelectionConstants", whose
// `kGameObjectNotifications` is the minigame signal set that the screen and its pages join.

#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

#include <string>

namespace game::PackSelectionStylesheet {

std::string modulePath();
std::string constantsModulePath();
/// A new stylesheet record.
engine::TablePtr make();
/// The loaded stylesheet (a new one when its module is not registered).
engine::TablePtr get();
/// The book-selection sheet's frame `name` as an image description.
engine::TablePtr frame(const std::string& name);
/// A text of text style `style` (`text.<style>`) showing `label`.
engine::DisplayObjectPtr text(const std::string& style, const std::string& label, double width = 0,
                              const char* align = "center");
/// Registers the stylesheet and the constants module.
void registerModules(qv::ModuleRegistry& registry);

} // namespace game::PackSelectionStylesheet
