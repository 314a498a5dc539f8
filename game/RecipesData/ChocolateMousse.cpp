/*
 * Builds a six-step mousse script: an egg mixture is cooked, chocolate is melted in the same pan,
 * and the contents are poured into a bowl and mixed. The egg is broken first because the add step
 * drags it in.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr ChocolateMousse(const LoadMoment&) {
    // The two cook steps differ in items and rate: the first has an empty list, its food already
    // in the pan, and grows at 0.8; the second drags in a chocolate bar and grows at 0.5.
    return recipe({
        timingBar("Break egg")
            .pointerLoopDuration(1500)
            .recipient("utensil_bowlorange")
            .ingredient("BreakEgg", "breakegg")
            .steps(1, "egg"),
        add("Add ingredients")
            .timeLimits(3, normalMultiplier)
            .recipientName("utensil_pangray")
            .steps({"drag_egg", "drag_sugar", "drag_cream"}),
        turnOff("Cook ingredients")
            .minigameAction("cook")
            .recipientAttachment("minigames_growingturnoff/utensil_pangray")
            .steps({})
            .growRate(0.8)
            .goalPercent(80),
        turnOff("Melt chocolate")
            .minigameAction("cook")
            .recipientAttachment("minigames_growingturnoff/utensil_pangray")
            .steps({"drag_chocolatebar"})
            .growRate(0.5)
            .goalPercent(80),
        hold("Pour ingredients")
            .recipient("utensil_bowlgreen")
            .growRate(1)
            .startDelay(500)
            .steps({pour("panhold")
                        .particleName("doughdark")
                        .attachment("minigames_growingturnoff/utensil_pangray")
                        .goalPercent(90)}),
        turnOff("Mix cream and sugar").minigameAction("mixer").steps({}).growRate(0.8).goalPercent(80),
    });
}

} // namespace game::RecipesData
