/*
 * Builds the egg nog script as five ordered minigame steps: eggs are broken and mixed, sugar, milk
 * and cream are added, nutmeg is poured, and the mixer runs again.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr EggNog(const LoadMoment&) {
    // The two mixer steps differ in their item lists: the first names drag_egg, while the last
    // passes an empty list, which TurnOffBuilder::steps still stores as one group with nothing in
    // it.
    return recipe({
        timingBar("Break egg")
            .pointerLoopDuration(1000)
            .recipient("utensil_bowlgreen")
            .ingredient("BreakEgg", "breakegg")
            .steps(3, "egg"),
        turnOff("Mix eggs").minigameAction("mixer").steps({"drag_egg"}).growRate(0.5).goalPercent(75),
        add("Add ingredients")
            .timeLimits(3, normalMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps({"drag_sugar", "drag_milk", "drag_cream"}),
        hold("Add nutmeg")
            .recipient("utensil_bowlgreen")
            .growRate(1)
            .startDelay(500)
            .steps({pour("grater")
                        .particleName("nutmeg")
                        .attachment("minigames_growinghold/growing_nutmeg")
                        .goalPercent(60)}),
        turnOff("Mix eggnog").minigameAction("mixer").steps({}).growRate(0.8).goalPercent(80),
    });
}

} // namespace game::RecipesData
