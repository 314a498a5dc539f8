#pragma once
// Loading a recipe script by its module path ("RecipesData." followed by the script's name).
//
// Every script is registered as a data module whose loader evaluates the script anew; a load
// forgets the module again at once, so each load builds fresh records and takes the values tied
// to that moment (the visible screen size, whether a guided-tutorial step is pending). A loaded
// script is checked before it is handed out (RecipeChecks).

#include "game/Constants.hpp"
#include "game/RecipesData/RecipeScript.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

#include <functional>
#include <string>
#include <vector>

namespace game::RecipesData {

/// What a script reads from the moment it is evaluated.
struct LoadMoment {
    double screenWidth = 320;
    double screenHeight = 480;
    /// Whether a guided-tutorial step is pending, asked at the moment of the call.
    bool tutorialStepPending() const;

    /// The current visible screen size.
    static LoadMoment now();
};

using RecipeScriptBuilder = RecipeScriptPtr (*)(const LoadMoment& now);

struct RecipeScriptEntry {
    const char* name; ///< the script's module name after game::paths().recipeDataPath
    RecipeScriptBuilder build;
};

/// Every script of the game, in book order.
const std::vector<RecipeScriptEntry>& recipeScriptEntries();

/// Registers the loader of every script under its module path.
void registerRecipeScripts(qv::ModuleRegistry& registry = qv::ModuleRegistry::shared());

/// Evaluates the script at `modulePath` afresh, forgets the module again and checks the script.
/// Throws RecipeScriptError naming the recipe (`recipeName` when given, and the path) when the
/// path names no script, the module is not a recipe script, or a check fails.
RecipeScriptPtr loadRecipeScript(const std::string& modulePath, const std::string& recipeName = {},
                                 qv::ModuleRegistry& registry = qv::ModuleRegistry::shared());

/// Replaces the tutorial test that scripts ask at load time (tests); null puts back
/// `Utils::boolFunction`, which asks the tutorial manager for a pending step.
void setTutorialTest(std::function<bool()> test);

} // namespace game::RecipesData
