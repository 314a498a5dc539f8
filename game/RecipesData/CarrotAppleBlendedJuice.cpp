/*
 * Builds a two-step juice script: slice carrot and apple, then blend them with water and spices.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"
#include "game/RecipesData/SliceItems.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr CarrotAppleBlendedJuice(const LoadMoment& now) {
    // One limit of 11 covers both sliced items. The carrot item is built from the load moment; the
    // apple pieces need nothing from it.
    return recipe({
        slice("Slice apple")
            .timeLimits(11, normalMultiplier)
            .resultsForCutDifference(4, 30)
            .lineMinWidth(40)
            .steps({carrotRoundsEndThrownOff(now), applePieces()}),
        turnOff("Mix ingredients")
            .minigameAction("blender")
            .blenderType("juice")
            .steps({"drag_carrot", "drag_apple", "drag_water", "drag_cinnamon", "drag_gingerroot"})
            .growRate(0.5)
            .goalPercent(75),
    });
}

} // namespace game::RecipesData
