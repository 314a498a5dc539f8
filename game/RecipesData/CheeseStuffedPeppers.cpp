/*
 * Builds an eight-step script: a cheese filling is mixed and seasoned, peppers are cut open and
 * stuffed, and the result is cooked in the red pan. The number of peppers is spelled out in three
 * separate steps, which have to agree.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"

namespace game::RecipesData {
using namespace build;

// The moment supplies the screen height for the py of the cut-off top: a height of 960 gives -960.
// The script keeps the height it was built with.
RecipeScriptPtr CheeseStuffedPeppers(const LoadMoment& now) {
    // Each pepper loses its top, 30 units above its centre.
    const SliceItem pepper = item("draw_pepper", -20, {H(240).y(-30).py(-now.screenHeight).hide()});
    // Three peppers are sliced, repeatAssemble(3) stuffs three, and "drag_pepperfilled" is listed
    // three times for the pan, so a change in quantity touches all three places. Likewise the two
    // eggs broken match the two "drag_egg" entries. Assembly starts from the base, then adds the
    // filling and the top in that order.
    return recipe({
        timingBar("Break egg")
            .pointerLoopDuration(1100)
            .recipient("utensil_bowlorange")
            .ingredient("BreakEgg", "breakegg")
            .steps(2, "egg"),
        add("Add ingredients")
            .timeLimits(3, normalMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps({"drag_egg", "drag_egg", "drag_cheese"}),
        hold("Season mixture")
            .recipient("utensil_bowlgreen")
            .growRate(1)
            .startDelay(500)
            .steps({pour("seasonings").particleName("salt").goalPercent(50),
                    pour("seasonings")
                        .particleName("pepper")
                        .attachment("minigames_growinghold/growing_pepper")
                        .goalPercent(20),
                    pour("grater").particleName("parmesan").goalPercent(40)}),
        mix("Mix ingredients")
            .recipientType("utensil_bowlgreenmix")
            .steps("mix_cheesepeppers")
            .ingredientTotalCyclesToEnd(4)
            .correctAngularVelocity(210)
            .velocityTolerance(3),
        slice("Slice peppers")
            .timeLimits(6, normalMultiplier)
            .resultsForCutDifference(5, 20)
            .lineMinWidth(30)
            .steps({pepper, pepper, pepper}),
        assemble("Stuff peppers")
            .timeLimits(9, easyMultiplier)
            .colliderArea(150, 160)
            .repeatAssemble(3)
            .steps({base("assemble_cheesepepperbottom"), layer("assemble_cheesepepperfill", "assemble_cheesepepperfill"),
                    layer("assemble_cheesepeppertop", "assemble_cheesepeppertop")}),
        add("Add to pan")
            .timeLimits(4, normalMultiplier)
            .recipientName("utensil_panred")
            .steps({"drag_pepperfilled", "drag_pepperfilled", "drag_pepperfilled", "drag_tomatocan"}),
        turnOff("Cook peppers")
            .minigameAction("cook")
            .recipientAttachment("minigames_growingturnoff/utensil_panred")
            .steps({})
            .growRate(0.8)
            .goalPercent(80),
    });
}

} // namespace game::RecipesData
