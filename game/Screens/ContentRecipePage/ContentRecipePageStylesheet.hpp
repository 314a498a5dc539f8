#pragma once
// The recipe page's stylesheet (module "Screens.ContentRecipePage.ContentRecipePageStylesheet"):
// the text styles of the page and its cells, the page's sheet "ContentRecipe-sheet", and the
// two box styles it takes from the general stylesheet (`RoundCorners`, `RecipePageFrame`).
// Also the page's constants module ("Screens.ContentRecipePage.ContentRecipeConstants"), the two
// keys the page and its cells read of the game's constants: `kGameObjectNotifications` and
// `kMaxBoxLineSize`.

#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Text.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

#include <memory>
#include <string>

namespace game::RecipePageStylesheet {

std::string modulePath();
std::string constantsModulePath();
engine::TablePtr make();
/// The loaded stylesheet (made afresh when its module is not registered).
engine::TablePtr get();
/// The style record {font, size, color} of a text style of the page.
engine::Value textStyle(const std::string& name);
/// A text of the style, centred on (x, y) unless `align` says otherwise ("left", "right": the
/// text's left or right edge at x), wrapped to `width` when one is given.
std::shared_ptr<engine::Text> text(const std::string& style, const std::string& label, double x = 0,
                                   double y = 0, const char* align = "center", double width = 0);
/// A frame of "ContentRecipe-sheet".
engine::DisplayObjectPtr image(const std::string& frame);
/// A box of the page's box styles (`RoundCorners`, `RecipePageFrame`), centred on (x, y).
engine::GroupPtr box(const std::string& style, double width, double height, double x = 0, double y = 0);

void registerModules(qv::ModuleRegistry& registry);

} // namespace game::RecipePageStylesheet
