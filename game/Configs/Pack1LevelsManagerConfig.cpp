/*
 * Lists the first book's recipes and hands out a fresh copy of that list on every call.
 */
#include "game/Configs/RecipeBooks.hpp"

namespace game {

engine::TablePtr makePack1LevelsManagerConfig() {
    // Each row gives the shown name, script, icon, hot flag, base value, ingredients and, if
    // needed, a utensil. The base value equals the ingredients' unit coin prices times their
    // amounts: Spaghetti al Sugo is 14 + 12 + 12 = 38. Nothing computes or checks this, so a
    // changed amount or price means working the value out again by hand.
    static const engine::TablePtr built = recipebooks::makeRecipeList("Pack1LevelsManagerSaveKey", {
        {"Fried Egg", "FriedEgg", "icon_friedegg", true, 9, {{"Egg", 1}}},
        {"Spaghetti al Sugo", "SpaghettiAlSugo", "icon_spaghettialsugo", true, 38, {{"Noodles", 1}, {"TomatoSauce", 1}, {"Parmesan", 1}}},
        {"Green Salad", "GreenSalad", "icon_greensalad", false, 60, {{"Lettuce", 3}, {"Onion", 1}, {"Tomato", 2}}},
        {"Garlic Mashed Potatoes", "GarlicMashedPotatoes", "icon_garlicmashedpotatoes", true, 65, {{"Potato", 3}, {"Cream", 1}, {"Garlic", 1}, {"Milk", 1}}},
        {"Hot Dog", "HotDog", "icon_hotdog", false, 84, {{"Bread", 3}, {"Sausage", 3}, {"TomatoSauce", 1}, {"Mustard", 1}}},
        {"Omelet", "Omelet", "icon_omelet", true, 80, {{"Egg", 1}, {"Cheese", 1}, {"Onion", 1}, {"Mushroom", 3}, {"Parsley", 1}}},
        {"Glazed Carrots", "GlazedCarrots", "icon_glazedcarrots", true, 88, {{"Carrot", 4}, {"Butter", 1}, {"Sugar", 1}, {"Parsley", 1}}},
        {"Mac n' Cheese", "MacNCheese", "icon_macncheese", true, 68, {{"Macaroni", 2}, {"Cheese", 2}, {"Butter", 1}}, "kUtensilOven"},
        {"Sausage Bake", "SausageBake", "icon_sausagebake", true, 98, {{"Sausage", 3}, {"Potato", 3}, {"Onion", 1}, {"Carrot", 2}, {"Garlic", 1}}, "kUtensilOven"},
        {"Meatballs", "Meatballs", "icon_meatballs", true, 86, {{"MincedMeat", 1}, {"BreadCrumbs", 1}, {"WorcesterSauce", 1}, {"Onion", 1}, {"Egg", 1}}, "kUtensilOven"},
    });
    // The static list must not be returned itself, or changes to a recipe's saved table would show
    // up in every later load.
    return recipebooks::freshRecipeList(built);
}

} // namespace game
