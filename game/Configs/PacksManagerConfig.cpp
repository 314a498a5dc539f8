/*
 * Builds the list of books, turns recipe rows into level lists and registers the modules for both.
 * Each book record names the module of its recipe list rather than holding the list, so the two
 * are joined only by the path that packLevelsManagerConfigPath makes. The pack builders call
 * makeRecipeList once and freshRecipeList on every call. The path settings are read while tables
 * are built or modules registered, so they must be in place before that.
 */
#include "game/Configs/RecipeBooks.hpp"

#include "game/Constants.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

namespace game {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

struct BookRow {
    const char* title;
    bool locked;
    const char* unlockProduct;
    // The rank asked of the book before this one, such as "C" for the second book.
    const char* previousPackRankToUnlock;
    const char* frame;
};

// The index is the book's number from 1, and it alone decides which recipe list the book opens.
TablePtr makeBook(int index, const BookRow& row) {
    const PathGlobals& p = paths();
    auto book = Table::of({
        {"title", row.title},
        {"description", ""},
        {"levelsManagerConfig", packLevelsManagerConfigPath(index)},
        {"locked", row.locked},
        {"image", Value(Table::of({
                      {"name", row.frame},
                      {"imageSheet", p.packSelectionContentResourcesFolder + "ContentPackSelection-sheet.png"},
                      {"sheetInfo", p.packSelectionContentResourcesPath + "ContentPackSelection-sheet"},
                  }))},
        {"savedInfos", Value(Table::of({{"rank", "D"}}))},
    });
    // The test reads the first character, so an empty string leaves the field out altogether; a
    // null pointer is not allowed here.
    if (*row.unlockProduct) book->set("unlockProduct", row.unlockProduct);
    if (*row.previousPackRankToUnlock) book->set("previousPackRankToUnlock", row.previousPackRankToUnlock);
    return book;
}

} // namespace

std::string packsManagerConfigPath() {
    return game::paths().configsPath + "PacksManagerConfig";
}

std::string packLevelsManagerConfigPath(int book) {
    return game::paths().configsPath + "Pack" + std::to_string(book) + "LevelsManagerConfig";
}

TablePtr makePacksManagerConfig() {
    static const BookRow rows[] = {
        {"Beginner's Cookbook", false, "", "", "recipebook_beginner"},
        {"Intermediate Cookbook", true, "kProductPack2Unlock", "C", "recipebook_intermediate"},
        {"Advanced Cookbook", true, "kProductPack3Unlock", "B", "recipebook_advanced"},
        {"Master Cookbook", true, "kProductPack4Unlock", "A", "recipebook_master"},
    };
    auto levels = Table::make();
    // Numbers follow row order: the third row gets "Pack3LevelsManagerConfig". Reordering the rows
    // would attach the books to other recipe lists.
    int index = 1;
    for (const auto& row : rows)
        levels->push(Value(makeBook(index++, row)));
    return Table::of({{"key", kPacksManagerSaveKey}, {"levels", Value(levels)}});
}

namespace recipebooks {

TablePtr makeRecipeList(const std::string& key, const std::vector<RecipeRow>& rows) {
    auto levels = Table::make();
    for (const auto& row : rows) {
        const std::string icon = row.icon;
        auto ingredients = Table::make();
        for (const auto& [id, amount] : row.ingredients)
            ingredients->push(Value(Table::of({{"ingredientID", std::string("kIngredient") + id},
                                               {"recipeAmount", amount}})));
        // "icon_friedegg" has its "_" at 4, so substr(5) yields "final_friedegg". An icon without
        // "_" keeps its whole name, as npos + 1 wraps to 0. The stars start at 0 of 1.
        auto recipe = Table::of({
            {"recipeName", row.recipeName},
            {"iconImageName", icon},
            // The finished dish is named after the icon: "icon_x" shows "final_x".
            {"finalDishName", "final_" + icon.substr(icon.find('_') + 1)},
            {"recipeData", game::paths().recipeDataPath + row.script},
            {"baseValue", row.baseValue},
            {"savedInfos", Value(Table::of({{"stars", 0}, {"maxStars", 1}}))},
            {"ingredients", Value(ingredients)},
            {"locked", false},
        });
        // Set only when true, so a cold dish has no such field rather than a false one.
        if (row.hot) recipe->set("hotDish", true);
        if (*row.utensil) recipe->set("utensil", row.utensil);
        levels->push(Value(recipe));
    }
    return Table::of({{"key", key}, {"levels", Value(levels)}});
}

TablePtr freshRecipeList(const TablePtr& built) {
    auto levels = Table::make();
    // A list without a levels table gives an empty one; every entry in it must be a table, since
    // asTable is not checked.
    if (const TablePtr recipes = built->get("levels").tableOr())
        for (const Value& recipe : recipes->listValues()) {
            const TablePtr copy = recipe.asTable()->shallowCopy();
            // The shallow copy still points to the saved table of the built list, so that one is
            // copied too; otherwise progress written to one list would appear in the others.
            if (const TablePtr saved = copy->get("savedInfos").tableOr())
                copy->set("savedInfos", Value(saved->shallowCopy()));
            levels->push(Value(copy));
        }
    return Table::of({{"key", built->get("key")}, {"levels", Value(levels)}});
}

} // namespace recipebooks

void registerRecipeBookModules(qv::ModuleRegistry& registry) {
    registry.registerModule(packsManagerConfigPath(),
                            [](const std::string&) { return Value(makePacksManagerConfig()); });
    using Builder = TablePtr (*)();
    // Order matters: book n uses entry n - 1. A further book needs a builder here, a higher loop
    // bound and a row in makePacksManagerConfig.
    const Builder builders[] = {makePack1LevelsManagerConfig, makePack2LevelsManagerConfig,
                                makePack3LevelsManagerConfig, makePack4LevelsManagerConfig};
    for (int book = 1; book <= 4; ++book) {
        Builder build = builders[book - 1];
        // The builder is captured by value because the local variable is gone by the time the
        // loader runs.
        registry.registerModule(packLevelsManagerConfigPath(book),
                                [build](const std::string&) { return Value(build()); });
    }
}

} // namespace game
