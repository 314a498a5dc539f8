/*
 * Builds the six-step script for the chocolate cake. Chocolate is melted and eggs are broken
 * before the batter is put together, then the batter is mixed, poured into the tray and baked. The
 * melting has to precede the add step, which drags the melted form.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr MoltenLavaCake(const LoadMoment&) {
    // The egg step repeats its value three times, one entry per egg. The pouring gives "bowl" both
    // a particle name and an attachment, the green bowl the batter was added to.
    return recipe({
        turnOff("Melt chocolate")
            .minigameAction("cook")
            .recipientAttachment("minigames_growingturnoff/utensil_pangray")
            .steps({"drag_chocolatebar"})
            .growRate(0.5)
            .goalPercent(80),
        timingBar("Break egg")
            .pointerLoopDuration(1100)
            .recipient("utensil_bowlorange")
            .ingredient("BreakEgg", "breakegg")
            .steps(3, "egg"),
        add("Add ingredients")
            .timeLimits(6, normalMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps({"drag_sugar", "drag_butter", "drag_chocolatemelt", "drag_flour", "drag_vanilla",
                    "drag_bakingpowder"}),
        turnOff("Mix batter").minigameAction("mixer").steps({}).growRate(0.8).goalPercent(80),
        hold("Add to tray")
            .recipient("utensil_bakingsheet")
            .growRate(1)
            .startDelay(500)
            .steps({pour("bowl")
                        .particleName("doughlight")
                        .attachment("minigames_growingturnoff/utensil_bowlgreen")
                        .goalPercent(90)}),
        turnOff("Bake cake").minigameAction("bake").steps({"bakingTray"}).growRate(0.8).goalPercent(80),
    });
}

} // namespace game::RecipesData
