#pragma once
// The module-path and folder prefixes that the managers, the recipe books and the sound catalogue
// build their module names and file paths from, with the same values as the path globals of the
// game's constants module.

#include <string>

namespace game::gamepaths {

inline const std::string configsPath = "Configs.";
inline const std::string managersPath = "Managers.";
inline const std::string utilsPath = "Utils.";
inline const std::string recipeDataPath = "RecipesData.";
inline const std::string screensPath = "Screens.";
inline const std::string resourcesPath = "assets.";
inline const std::string resourcesFolder = "assets/";
inline const std::string packSelectionContentResourcesPath = resourcesPath + "ContentPackSelection.";
inline const std::string packSelectionContentResourcesFolder = resourcesFolder + "ContentPackSelection/";
inline const std::string soundsResourcesFolder = resourcesFolder + "Sounds/";

/// Module name of the gameplay constants table.
inline const std::string constantsModule = "Constants";
/// Module name of the shared stylesheet.
inline const std::string generalStylesheetModule = "GeneralStylesheet";

} // namespace game::gamepaths
