/*
 * Lists the fourth book's recipes, built once from rows and copied for each caller.
 */
#include "game/Configs/RecipeBooks.hpp"

namespace game {

// Takes no part in the locking of the book, which is set in the books' own list; the recipes
// themselves all start unlocked.
engine::TablePtr makePack4LevelsManagerConfig() {
    // The amounts are units, not packs: Apple Pancake takes 8 apples, exactly one order of 8,
    // while Brazilian Cheese Bread takes 3 flour, one order of 3. Its base value is 6 x 9 + 3 x 12
    // + 3 x 29 + 3 x 12 = 213, the ingredients at unit price. A row that leaves out the last field
    // gets the empty default and so no utensil.
    static const engine::TablePtr built = recipebooks::makeRecipeList("Pack4LevelsManagerSaveKey", {
        {"Deep Fried Mushrooms", "DeepFriedMushrooms", "icon_deepfriedmushrooms", true, 187, {{"Flour", 2}, {"Mushroom", 8}, {"Egg", 3}, {"BreadCrumbs", 1}}},
        {"Jacked Potato", "JackedPotato", "icon_jackedpotato", true, 246, {{"Carrot", 3}, {"Bellpepper", 3}, {"Onion", 3}, {"Potato", 2}, {"Paprika", 2}}},
        {"Chocolate Mousse", "ChocolateMousse", "icon_chocolatemousse", false, 212, {{"Chocolate", 3}, {"Sugar", 2}, {"Egg", 4}, {"Cream", 2}, {"VanillaExtract", 1}}},
        {"Chicken Pie", "ChickenPie", "icon_chickenpie", true, 270, {{"Chicken", 1}, {"Paprika", 2}, {"Carrot", 1}, {"Bellpepper", 2}, {"Onion", 2}, {"BakingPowder", 1}, {"Flour", 1}}},
        {"Blueberry Muffin", "BlueberryMuffin", "icon_blueberrymuffin", true, 266, {{"Egg", 3}, {"Sugar", 2}, {"Milk", 2}, {"Flour", 1}, {"BakingPowder", 1}, {"Blueberry", 8}}},
        {"BBQ Chicken Salad", "BBQChickenSalad", "icon_bbqchickensalad", true, 344, {{"Chicken", 1}, {"Lettuce", 5}, {"Tomato", 3}, {"Beans", 3}, {"BarbecueSauce", 1}, {"Mayonnaise", 1}, {"Onion", 5}}},
        {"Peanut Butter Bread", "PeanutButterBread", "icon_peanutbutterbread", true, 262, {{"Milk", 2}, {"Egg", 4}, {"Sugar", 1}, {"PeanutButter", 2}, {"BakingPowder", 1}, {"Flour", 2}}, "kUtensilBlender"},
        {"Brazilian Cheese Bread", "BrazilianCheeseBread", "icon_braziliancheesebread", true, 213, {{"Egg", 6}, {"Milk", 3}, {"Flour", 3}, {"Cheese", 3}}, "kUtensilBlender"},
        {"Carrot Apple Blended Juice", "CarrotAppleBlendedJuice", "icon_carrotappleblendedjuice", false, 305, {{"Carrot", 8}, {"Apple", 6}, {"Cinnamon", 2}, {"GingerRoot", 3}}, "kUtensilBlender"},
        {"Apple Pancake", "ApplePancake", "icon_applepancake", true, 344, {{"BakingPowder", 1}, {"Apple", 8}, {"VanillaExtract", 2}, {"Egg", 2}, {"Cinnamon", 3}}, "kUtensilBlender"},
    });
    return recipebooks::freshRecipeList(built);
}

} // namespace game
