/*
 * Builds an eight-step salad script: croutons are cut and toasted, a dressing is made from garlic
 * and egg, and the salad is put together and seasoned. Garlic and egg are prepared ahead of the
 * dressing step that drags them in. The dressing is made in the green bowl and the salad in the
 * blue one, so the final pour has the green bowl as its attachment and the blue as recipient.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"
#include "game/RecipesData/SliceItems.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr CeasarSalad(const LoadMoment& now) {
    // The bread gets three V cuts at x -35, 0 and 35, then three H cuts at y -35, 0 and 35; px and
    // py step through -30, -20 and -10. Seasoning chains four pours with goals 90, 80, 30 and 40.
    return recipe({
        slice("Slice bread")
            .timeLimits(8, normalMultiplier)
            .resultsForCutDifference(4, 30)
            .lineMinWidth(40)
            .steps({item("draw_breadslice", -50,
                         {V(240).x(-35).px(-30), V(240).x(0).px(-20), V(240).x(35).px(-10),
                          H(280).x(-20).y(-35).py(-30), H(280).x(-20).y(0).py(-20), H(280).x(-20).y(35).py(-10)})}),
        add("Add crumbs in tray")
            .timeLimits(3, normalMultiplier)
            .recipientName("utensil_bakingsheet")
            .steps({"drag_breaddice", "drag_breaddice", "drag_breaddice"}),
        turnOff("Toast croutons").minigameAction("bake").steps({"bakingTray"}).growRate(0.8).goalPercent(80),
        slice("Slice garlic")
            .timeLimits(4, normalMultiplier)
            .resultsForCutDifference(4, 30)
            .lineMinWidth(40)
            .steps({choppedGarlic(now)}),
        timingBar("Break egg")
            .pointerLoopDuration(1500)
            .recipient("utensil_bowlorange")
            .ingredient("BreakEgg", "breakegg")
            .steps(1, "egg"),
        add("Make caesar salad")
            .timeLimits(3, normalMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps({"drag_garlic", "drag_egg", "drag_worcestersauce"}),
        add("Prepare salad")
            .timeLimits(2, normalMultiplier)
            .recipientName("utensil_bowlblue")
            .steps({"drag_lettuce", "drag_breaddice"}),
        hold("Season salad")
            .recipient("utensil_bowlblue")
            .growRate(1)
            .startDelay(500)
            .steps({pour("bowl")
                        .particleName("doughlight")
                        .attachment("minigames_growingturnoff/utensil_bowlgreen")
                        .goalPercent(90),
                    pour("vinegar").goalPercent(80), pour("lemon").goalPercent(30),
                    pour("grater").particleName("parmesan").goalPercent(40)}),
    });
}

} // namespace game::RecipesData
