/*
 * Builds a recipe of alternating hold and turn-off steps: sauce is poured and cooked, then water
 * and noodles, and finally the sauce goes over the dish. Steps pass no data to each other; the red
 * and gray pans carry through only because the recipient and attachment names agree.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr SpaghettiAlSugo(const LoadMoment&) {
    // Rates are points per 10 ms, so 70 at 0.7 takes 100 ticks, or 1 s from 0, and 80 at 0.5 takes
    // 1.6 s. The sauce is already in the pan when it cooks, so that step names no item, yet it
    // still calls steps because the key is required.
    return recipe({
        hold("Add sauce")
            .recipient("utensil_panred")
            .growRate(0.7)
            .steps({pour("tomatosauce").particleName("tomato").goalPercent(70)}),
        turnOff("Cook sauce")
            .minigameAction("cook")
            .recipientAttachment("minigames_growingturnoff/utensil_panred")
            .steps({})
            .growRate(0.5)
            .goalPercent(80),
        hold("Add water & salt")
            .recipient("utensil_pangray")
            .growRate(0.7)
            .steps({pour("water").goalPercent(70), pour("seasonings").particleName("salt").goalPercent(40)}),
        turnOff("Cook noodles")
            .minigameAction("cook")
            .recipientAttachment("minigames_growingturnoff/utensil_pangray")
            .steps({"drag_noodles"})
            .growRate(0.5)
            .goalPercent(80),
        hold("Pour sauce")
            .recipient("utensil_bowlorange")
            .growRate(0.7)
            .steps({pour("panhold")
                        .particleName("tomato")
                        .attachment("minigames_growingturnoff/utensil_panred")
                        .goalPercent(80),
                    pour("grater").particleName("parmesan").goalPercent(40)}),
    });
}

} // namespace game::RecipesData
