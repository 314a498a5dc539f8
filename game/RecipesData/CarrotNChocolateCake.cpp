/*
 * Builds a nine-step cake script in two parts. The first six steps make the batter, grate in
 * carrot, pour and bake; the last three melt chocolate, stir it into fudge and pour it. The parts
 * use different vessels, the green bowl for batter and the gray pan for fudge, and the pour
 * attachments follow that.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"

namespace game::RecipesData {
using namespace build;

// Nothing here is placed relative to the screen, so the load moment is unnamed.
RecipeScriptPtr CarrotNChocolateCake(const LoadMoment&) {
    // Three steps use the hold builder: grating stops at a goal of 50, while both pours go to 90.
    // The mixer has an empty item list because the add and grate steps have already filled the
    // bowl, but the melting step drags in its own chocolate bar.
    return recipe({
        timingBar("Break egg")
            .pointerLoopDuration(800)
            .recipient("utensil_bowlgreen")
            .ingredient("BreakEgg", "breakegg")
            .steps(1, "egg"),
        add("Add ingredients")
            .timeLimits(6, normalMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps({"drag_egg", "drag_cinnamon", "drag_flour", "drag_sugar", "drag_bakingpowder", "drag_butter"}),
        hold("Grate carrot")
            .recipient("utensil_bowlgreen")
            .growRate(1)
            .startDelay(500)
            .steps({pour("grater")
                        .particleName("carrot")
                        .attachment("minigames_growinghold/growing_carrot")
                        .goalPercent(50)}),
        turnOff("Mix batter").minigameAction("mixer").steps({}).growRate(1).goalPercent(80),
        hold("Add to tray")
            .recipient("utensil_bakingsheet")
            .growRate(1)
            .startDelay(500)
            .steps({pour("bowl")
                        .particleName("doughlight")
                        .attachment("minigames_growingturnoff/utensil_bowlgreen")
                        .goalPercent(90)}),
        turnOff("Bake cake").minigameAction("bake").steps({"bakingTray"}).growRate(0.5).goalPercent(80),
        turnOff("Melt chocolate")
            .minigameAction("cook")
            .recipientAttachment("minigames_growingturnoff/utensil_pangray")
            .steps({"drag_chocolatebar"})
            .growRate(0.5)
            .goalPercent(80),
        mix("Make fudge")
            .recipientType("utensil_panmix")
            .steps("mix_chocolate")
            .ingredientTotalCyclesToEnd(6)
            .correctAngularVelocity(290)
            .velocityTolerance(3),
        hold("Pour fudge")
            .recipient("utensil_bakingsheet")
            .growRate(1)
            .startDelay(500)
            .steps({pour("panhold")
                        .particleName("doughdark")
                        .attachment("minigames_growingturnoff/utensil_pangray")
                        .goalPercent(90)}),
    });
}

} // namespace game::RecipesData
