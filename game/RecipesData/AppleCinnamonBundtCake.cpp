/*
 * Builds the script of a nine-step cake recipe: the batter is prepared, poured and baked, then a
 * glaze is made and poured over. The steps are plain data chained through the builders, and their
 * order in the list follows the cooking. Apples are sliced and the egg broken first because the
 * add step after them drags both in.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"
#include "game/RecipesData/SliceItems.hpp"

namespace game::RecipesData {
using namespace build;

// The load moment stays unnamed because no value here depends on it; the parameter keeps the
// signature shared with recipes that read the screen height.
RecipeScriptPtr AppleCinnamonBundtCake(const LoadMoment&) {
    // The two pours differ in title and particle: "doughlight" for batter, "glaze" for the
    // topping, with the same bowl attachment and goal of 90. The limits differ with the work: 7
    // for the seven batter items, 2 for the three glaze items.
    return recipe({
        slice("Slice apples")
            .timeLimits(5, normalMultiplier)
            .resultsForCutDifference(4, 30)
            .lineMinWidth(40)
            .steps({applePieces()}),
        timingBar("Break egg")
            .pointerLoopDuration(800)
            .recipient("utensil_bowlorange")
            .ingredient("BreakEgg", "breakegg")
            .steps(1, "egg"),
        add("Add ingredients")
            .timeLimits(7, easyMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps({"drag_egg", "drag_sugar", "drag_butter", "drag_flour", "drag_cinnamon", "drag_bakingpowder",
                    "drag_apple"}),
        turnOff("Mix batter").minigameAction("mixer").steps({}).growRate(0.5).goalPercent(80),
        hold("Add to tray")
            .recipient("utensil_bakingsheet")
            .growRate(1)
            .startDelay(500)
            .steps({pour("bowl")
                        .particleName("doughlight")
                        .attachment("minigames_growingturnoff/utensil_bowlgreen")
                        .goalPercent(90)}),
        turnOff("Bake cake").minigameAction("bake").steps({"bakingTray"}).growRate(0.5).goalPercent(80),
        add("Add glaze ingredients")
            .timeLimits(2, easyMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps({"drag_sugar", "drag_water", "drag_cinnamon"}),
        mix("Mix glaze")
            .recipientType("utensil_bowlgreenmix")
            .steps("mix_donutglaze")
            .ingredientTotalCyclesToEnd(6)
            .correctAngularVelocity(280)
            .velocityTolerance(3),
        hold("Pour glaze")
            .recipient("utensil_bakingsheet")
            .growRate(1)
            .startDelay(500)
            .steps({pour("bowl")
                        .particleName("glaze")
                        .attachment("minigames_growingturnoff/utensil_bowlgreen")
                        .goalPercent(90)}),
    });
}

} // namespace game::RecipesData
