/*
 * Builds a four-step script: break an egg, blend it with the other ingredients, pour the dough and
 * bake. The egg is broken first because the blender step drags it in.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr BrazilianCheeseBread(const LoadMoment&) {
    // The bake bar has twice the blender's rate, 1 against 0.5, and a slightly higher goal, 80
    // against 75.
    return recipe({
        timingBar("Break egg")
            .pointerLoopDuration(1100)
            .recipient("utensil_bowlgreen")
            .ingredient("BreakEgg", "breakegg")
            .steps(1, "egg"),
        turnOff("Blend ingredients")
            .minigameAction("blender")
            .blenderType("cheesebread")
            .steps({"drag_egg", "drag_milk", "drag_flour", "drag_cheese"})
            .growRate(0.5)
            .goalPercent(75),
        hold("Pour recipe")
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
