/*
 * Lists the second book's recipes, built once from rows and copied for each caller.
 */
#include "game/Configs/RecipeBooks.hpp"

namespace game {

// Every call returns separate recipe records, so a caller may write to them; the ingredient lists
// are shared between calls and must be left unchanged.
engine::TablePtr makePack2LevelsManagerConfig() {
    // Base values again match the cost of the ingredients at unit price: Eggnog is 4 x 9 + 12 + 12
    // + 13 + 44 = 117. The script and icon strings are names in their own right and need not match
    // the shown title letter for letter, so correcting a title does not call for changing them,
    // and changing them alters the paths and frames that are looked up.
    static const engine::TablePtr built = recipebooks::makeRecipeList("Pack2LevelsManagerSaveKey", {
        {"Caesar Salad", "CeasarSalad", "icon_ceasarsalad", false, 77, {{"Lettuce", 1}, {"Parmesan", 1}, {"Bread", 1}, {"Garlic", 1}, {"Egg", 1}, {"WorcesterSauce", 1}}},
        {"Hamburger", "Hamburger", "icon_hamburguer", false, 80, {{"Bread", 1}, {"Onion", 1}, {"Lettuce", 1}, {"Tomato", 1}, {"MincedMeat", 1}, {"Egg", 1}}},
        {"Steak Parmigiana", "SteakParmigiana", "icon_steakparmigiana", true, 93, {{"Beef", 1}, {"Egg", 1}, {"BreadCrumbs", 1}, {"Cheese", 1}, {"TomatoSauce", 1}, {"Parmesan", 1}}},
        {"Cheese Stuffed Peppers", "CheeseStuffedPeppers", "icon_cheesestuffedpeppers", true, 126, {{"Bellpepper", 3}, {"Cheese", 1}, {"Parmesan", 1}, {"TomatoSauce", 1}, {"Egg", 2}}, "kUtensilOven"},
        {"Beef Stroganoff", "BeefStroganoff", "icon_beefstroganoff", true, 136, {{"Beef", 1}, {"Onion", 1}, {"Mustard", 1}, {"Mushroom", 5}, {"Cream", 1}, {"TomatoSauce", 1}}},
        {"Spaghetti alla Bolognese", "SpaghettiAllaBolognese", "icon_spaghettiallabolognese", true, 158, {{"Noodles", 2}, {"TomatoSauce", 2}, {"MincedMeat", 2}, {"Parmesan", 1}, {"Parsley", 1}, {"Onion", 1}, {"Garlic", 1}}},
        {"Chilli con Carne", "ChilliConCarne", "icon_chiliconcarne", true, 171, {{"MincedMeat", 1}, {"ChiliPowder", 1}, {"Onion", 2}, {"Garlic", 2}, {"Beans", 1}, {"Tomato", 2}, {"Bellpepper", 1}}},
        {"Eggnog", "EggNog", "icon_eggnog", false, 117, {{"Egg", 4}, {"Sugar", 1}, {"Milk", 1}, {"Cream", 1}, {"Nutmeg", 1}}, "kUtensilMixer"},
        {"White Cake", "WhiteCake", "icon_whitecake", false, 153, {{"BakingPowder", 1}, {"Butter", 1}, {"Flour", 1}, {"Sugar", 1}, {"Egg", 3}, {"VanillaExtract", 1}}, "kUtensilMixer"},
        {"Molten Lava Cake", "MoltenLavaCake", "icon_moltenlavacake", true, 177, {{"Chocolate", 2}, {"Butter", 1}, {"Flour", 1}, {"Sugar", 1}, {"Egg", 3}, {"VanillaExtract", 1}}, "kUtensilMixer"},
    });
    return recipebooks::freshRecipeList(built);
}

} // namespace game
