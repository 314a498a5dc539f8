/*
 * Describes the white cake as one ordered list of seven minigame steps, from breaking the eggs
 * through mixing and pouring to baking. It keeps no state between calls: the chained builders put
 * the same steps together anew each time.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"

namespace game::RecipesData {
using namespace build;

// The load moment stays unnamed because none of the steps depends on it.
RecipeScriptPtr WhiteCake(const LoadMoment&) {
    // The green bowl is named in four places, the egg step, both adding steps and the attachment
    // of the pour, so another bowl has to be entered in each of them.
    return recipe({
        timingBar("Break egg")
            .pointerLoopDuration(1100)
            .recipient("utensil_bowlgreen")
            .ingredient("BreakEgg", "breakegg")
            .steps(3, "egg"),
        add("Add ingredients")
            .timeLimits(2, easyMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps({"drag_egg", "drag_sugar", "drag_butter"}),
        turnOff("Mix batter").minigameAction("mixer").steps({}).growRate(0.8).goalPercent(80),
        add("Add last ingredients")
            .timeLimits(3, easyMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps({"drag_flour", "drag_milk", "drag_vanilla", "drag_bakingpowder"}),
        turnOff("Mix again").minigameAction("mixer").steps({}).growRate(0.5).goalPercent(80),
        hold("Add to tray")
            .recipient("utensil_bakingsheet")
            .growRate(0.8)
            .startDelay(500)
            .steps({pour("bowl")
                        .particleName("doughlight")
                        .attachment("minigames_growingturnoff/utensil_bowlgreen")
                        .goalPercent(90)}),
        turnOff("Bake cake").minigameAction("bake").steps({"bakingTray"}).growRate(0.5).goalPercent(80),
    });
}

} // namespace game::RecipesData
