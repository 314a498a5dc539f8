/*
 * Lists the third book's recipes, built once from rows and copied for each caller.
 */
#include "game/Configs/RecipeBooks.hpp"

namespace game {

// The first call fixes the script paths, since makeRecipeList reads the recipe data path while it
// builds; later calls only copy the result.
engine::TablePtr makePack3LevelsManagerConfig() {
    // Ingredient names are written without "kIngredient", which makeRecipeList adds, while
    // utensils carry their full id, as in "kUtensilFryer". The script name can differ from the
    // title: "Apple Bundt Cake" uses "AppleCinnamonBundtCake". An ingredient name must match a
    // name part of the ingredient table exactly, since nothing here checks it; a misspelt one
    // would give an id that findIngredient answers with null.
    static const engine::TablePtr built = recipebooks::makeRecipeList("Pack3LevelsManagerSaveKey", {
        {"Stuffed Mushrooms", "StuffedMushrooms", "icon_stuffedmushrooms", true, 156, {{"Mushroom", 8}, {"Parmesan", 1}, {"Garlic", 1}, {"Parsley", 2}, {"BreadCrumbs", 1}}},
        {"Meatloaf", "Meatloaf", "icon_meatloaf", true, 177, {{"MincedMeat", 3}, {"BreadCrumbs", 2}, {"Onion", 2}, {"Egg", 2}, {"TomatoSauce", 2}}},
        {"Filipino Chicken Sopas", "FilipinoChickenSopas", "icon_filipinochickensopas", true, 187, {{"Macaroni", 2}, {"Chicken", 1}, {"Onion", 1}, {"Celery", 2}, {"Carrot", 2}, {"Milk", 1}, {"Butter", 1}}},
        {"Apple Bundt Cake", "AppleCinnamonBundtCake", "icon_applecinnamonbundtcake", true, 199, {{"Flour", 1}, {"Cinnamon", 1}, {"BakingPowder", 1}, {"Sugar", 2}, {"Egg", 4}, {"Apple", 3}}},
        {"Carrot n' Chocolate Cake", "CarrotNChocolateCake", "icon_carrotnchocolatecake", true, 210, {{"Flour", 1}, {"BakingPowder", 1}, {"Sugar", 1}, {"Cinnamon", 1}, {"Egg", 4}, {"Carrot", 2}, {"Chocolate", 1}, {"Butter", 1}}},
        {"Chilli Bean Veggie Burger", "ChilliBeanVeggieBurger", "icon_chilibeanveggieburguer", false, 210, {{"Beans", 2}, {"ChiliPowder", 1}, {"BreadCrumbs", 2}, {"Onion", 1}, {"Garlic", 2}, {"Egg", 1}, {"Mayonnaise", 1}, {"Bread", 1}}},
        {"Rosemary Fries", "RosemaryFries", "icon_rosemaryfries", true, 158, {{"Potato", 6}, {"Rosemary", 2}, {"Garlic", 1}}, "kUtensilFryer"},
        {"Onion Rings", "OnionRings", "icon_onionrings", true, 166, {{"Onion", 5}, {"Flour", 1}, {"Egg", 1}, {"BakingPowder", 1}}, "kUtensilFryer"},
        {"Glazed Donuts", "GlazedDonuts", "icon_glazeddonuts", false, 188, {{"Milk", 1}, {"Egg", 1}, {"Flour", 2}, {"Sugar", 2}, {"BakingPowder", 1}, {"VanillaExtract", 1}, {"Butter", 1}}, "kUtensilFryer"},
        {"Rosemary Fried Chicken", "FriedChicken", "icon_friedchicken", true, 208, {{"Chicken", 1}, {"Flour", 1}, {"Egg", 2}, {"Paprika", 1}, {"Rosemary", 1}, {"BakingPowder", 1}}, "kUtensilFryer"},
    });
    return recipebooks::freshRecipeList(built);
}

} // namespace game
