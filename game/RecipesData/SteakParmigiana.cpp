/*
 * Builds a recipe that breads, fries and grills beef, using six different minigame kinds and no
 * slicing. The dipped image of one step is the dragged image of the next two, so renaming it means
 * changing the dip, add and fry steps together.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr SteakParmigiana(const LoadMoment&) {
    // Two egg entries mean two taps. The dip makes three pieces, which return as the three beef
    // drags between the two crumb drags, hence the bases of 3 and 5. Three turns at 200 degrees
    // per second take 1080 / 200 = 5.4 s.
    return recipe({
        timingBar("Break egg")
            .pointerLoopDuration(1100)
            .recipient("utensil_bowlorange")
            .ingredient("BreakEgg", "breakegg")
            .steps(2, "egg"),
        mix("Mix eggs")
            .recipientType("utensil_bowlgreenmix")
            .steps("mix_parmigiana")
            .ingredientTotalCyclesToEnd(3)
            .correctAngularVelocity(200)
            .velocityTolerance(3),
        dip("Dip into mixture")
            .timeLimits(3, normalMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps(times(3, dipped("drag_beef01", "drag_beef02"))),
        add("Coat with bread crumbs")
            .timeLimits(5, normalMultiplier)
            .recipientName("utensil_bowlorange")
            .steps({"drag_breadcrumbs", "drag_beef02", "drag_beef02", "drag_beef02", "drag_breadcrumbs"}),
        turnOff("Fry beef").minigameAction("fry").steps({"drag_beef02"}).growRate(1).goalPercent(80),
        hold("Pour sauce")
            .recipient("utensil_bakingsheet")
            .growRate(1)
            .startDelay(500)
            .steps({pour("tomatosauce").particleName("tomato").goalPercent(90),
                    pour("grater").particleName("parmesan").goalPercent(40)}),
        turnOff("Grill cheese").minigameAction("bake").steps({"bakingTray"}).growRate(0.8).goalPercent(80),
    });
}

} // namespace game::RecipesData
