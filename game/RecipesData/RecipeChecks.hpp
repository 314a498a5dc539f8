#pragma once
// The checks a recipe script passes when it loads, so that no minigame meets a missing key or
// grades over an empty span: every required key of a step's kind is present; time limits lie
// above 0 with `failTime` below `perfectTime`; in every threshold pair `failDiff` lies above
// `perfectDiff`; the averaged lists (TimingBar and Hold `steps`) and the lists whose first entry a
// minigame reads (TurnOff, Mix and Assemble `steps`) hold an entry; loop and duration values
// (`pointerLoopDuration`, `angularVelocityLoopCheckTime`, `ingredientTotalCyclesToEnd`) lie
// above 0; named choices (guide orientation, appliance action, blender contents, timing action)
// are ones the minigames know.

#include "game/RecipesData/RecipeScript.hpp"

#include <stdexcept>
#include <string>
#include <vector>

namespace game::RecipesData {

/// A recipe script that cannot be played: missing, not a script, or failing the checks. The
/// message names the recipe and, for a failed check, the step.
class RecipeScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The script's problems, one text per problem, each naming its step as
/// `step N "label" (Kind): ...`. Empty when the script passes.
std::vector<std::string> recipeScriptProblems(const RecipeScript& script);

/// Throws RecipeScriptError naming `recipe` and listing the problems when there are any.
void checkRecipeScript(const RecipeScript& script, const std::string& recipe);

} // namespace game::RecipesData
