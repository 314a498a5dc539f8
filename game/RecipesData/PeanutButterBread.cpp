/*
 * Builds the three-step peanut butter bread script: ingredients are blended, poured into the
 * baking sheet and baked.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr PeanutButterBread(const LoadMoment&) {
    // All four ingredients go to the blender as one group in a single step. That step alone sets a
    // blenderType, while the baking step leaves it unset.
    return recipe({
        turnOff("Blend ingredients")
            .minigameAction("blender")
            .blenderType("peanut")
            .steps({"drag_milk", "drag_egg", "drag_sugar", "drag_peanutbutter"})
            .growRate(0.5)
            .goalPercent(75),
        hold("Pour mixture")
            .recipient("utensil_bakingsheet")
            .growRate(1)
            .startDelay(500)
            .steps({pour("bowl")
                        .particleName("doughlight")
                        .attachment("minigames_growingturnoff/utensil_bowlgreen")
                        .goalPercent(90)}),
        turnOff("Bake recipe").minigameAction("bake").steps({"bakingTray"}).growRate(1).goalPercent(80),
    });
}

} // namespace game::RecipesData
