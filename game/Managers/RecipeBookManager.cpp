/*
 * Computes a recipe book's stars, rank, ingredient totals and prices by visiting its recipes
 * through one shared walk, forEachRecipe. The results that last go into the book's savedInfos
 * table. updateTotalStars writes the star total there and updateRank reads it back without
 * recounting, so the total must be brought up to date before the rank is.
 */
#include "game/Managers/RecipeBookManager.hpp"

#include "game/Managers/IngredientManager.hpp"
#include "game/Managers/ItemRecords.hpp"
#include "game/Managers/RecipeManager.hpp"
#include "qvlibrary/QVGameLevelsManager.hpp"
#include "qvlibrary/QVRequire.hpp"

#include <cmath>

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

// Recipe indexes start at 1. When the book's config gives no table nothing is visited, so the sums
// built on this walk come out as 0 and the lists as empty.
void RecipeBookManager::forEachRecipe(const TablePtr& book, const std::function<void(const TablePtr&)>& visit) {
    TablePtr config = qv::require(items::text(book, "levelsManagerConfig")).tableOr();
    if (!config) return;
    auto manager = qv::QVGameLevelsManager::new_(config);
    for (int i = 1; i <= manager->levelCount(); ++i)
        if (TablePtr recipe = manager->getLevelForIndex(i)) visit(RecipeManager::new_(recipe));
}

TablePtr RecipeBookManager::new_(const TablePtr& book) {
    if (!book) return nullptr;
    items::install(book, "addRecipeBookIgredientsToStock", [](const TablePtr& self, const Args& args) {
        // A missing or non-numeric count means once. Callers through the record cannot pass
        // notSave, which keeps its default of false.
        addRecipeBookIgredientsToStock(self, args.empty() ? 1 : args[0].numberOr(1));
        return Args{};
    });
    items::install(book, "getRecipeBookAllIngredientList", [](const TablePtr& self, const Args&) {
        auto list = Table::make();
        for (const auto& [id, amount] : getRecipeBookAllIngredientList(self))
            list->set(id, amount);
        return Args{Value(list)};
    });
    items::install(book, "getRecipeBookIgredientPrices", [](const TablePtr& self, const Args&) {
        return Args{getRecipeBookIgredientPrices(self)};
    });
    items::install(book, "updateTotalStars", [](const TablePtr& self, const Args&) {
        return Args{updateTotalStars(self)};
    });
    items::install(book, "updateRank", [](const TablePtr& self, const Args&) {
        updateRank(self);
        return Args{};
    });
    items::install(book, "getAllLevelsPassed", [](const TablePtr& self, const Args&) {
        auto list = Table::make();
        for (const auto& passed : getAllLevelsPassed(self))
            list->push(Value(Table::of({{"pack", passed.pack}, {"level", passed.level}})));
        return Args{Value(list)};
    });
    return book;
}

void RecipeBookManager::addRecipeBookIgredientsToStock(const TablePtr& book, double times, bool notSave) {
    forEachRecipe(book, [&](const TablePtr& recipe) {
        RecipeManager::addRecipeIngredientsToStock(recipe, times, notSave);
    });
}

// Adds up one cooking of every recipe: 2 units in one recipe and 3 of the same id in another give
// 5. Ids are taken from the raw lists without a lookup, so an ingredient the data lacks is still
// counted here, while RecipeManager's price sum skips it.
std::map<std::string, double> RecipeBookManager::getRecipeBookAllIngredientList(const TablePtr& book) {
    std::map<std::string, double> sums;
    forEachRecipe(book, [&](const TablePtr& recipe) {
        TablePtr list = recipe->get("ingredients").tableOr();
        if (!list) return;
        for (const Value& entry : list->listValues())
            sums[entry["ingredientID"].stringOr("")] += entry["recipeAmount"].numberOr(0);
    });
    return sums;
}

double RecipeBookManager::getRecipeBookIgredientPrices(const TablePtr& book) {
    double sum = 0;
    forEachRecipe(book, [&](const TablePtr& recipe) { sum += RecipeManager::getRecipeIngredientsPrices(recipe); });
    return sum;
}

double RecipeBookManager::updateTotalStars(const TablePtr& book) {
    double total = 0;
    forEachRecipe(book, [&](const TablePtr& recipe) { total += RecipeManager::stars(recipe); });
    items::savedInfos(book)->set("totalStars", total);
    return total;
}

// With 10 recipes, a stored total of 20 looks up tier 20 / 10 = 2, while 25 leaves a remainder of
// 5 and changes nothing.
void RecipeBookManager::updateRank(const TablePtr& book) {
    const TablePtr infos = items::savedInfos(book);
    const double total = items::number(infos, "totalStars");
    std::vector<TablePtr> recipes;
    // One walk supplies both the recipe count and the records to upgrade later, which avoids
    // building the levels manager a second time.
    forEachRecipe(book, [&](const TablePtr& recipe) { recipes.push_back(recipe); });
    const double count = static_cast<double>(recipes.size());
    // The negated comparison also turns away a total that is not a number, and the count test
    // keeps the remainder and the division below from using zero.
    if (!(total > 0) || count == 0 || std::fmod(total, count) != 0) return;
    const Value newRank = items::constants()->get("kRankForStarTier")[total / count];
    const Value currentRank = infos->has("rank") ? infos->get("rank") : Value("D");
    // This makes repeated calls harmless: once the rank is stored, the same total finds it equal
    // and the recipes' maximums are not raised again.
    if (newRank.isNil() || newRank == currentRank) return;
    for (const TablePtr& recipe : recipes)
        RecipeManager::upgradeMaxStars(recipe);
    infos->set("rank", newRank);
    infos->set("newRank", true);
}

std::vector<LevelPassed> RecipeBookManager::getAllLevelsPassed(const TablePtr& book) {
    std::vector<LevelPassed> passed;
    const int pack = static_cast<int>(items::number(book, "index"));
    // Both numbers come from the records' own "index" fields, not from the position in the walk.
    forEachRecipe(book, [&](const TablePtr& recipe) {
        if (RecipeManager::stars(recipe) > 0)
            passed.push_back({pack, static_cast<int>(items::number(recipe, "index"))});
    });
    return passed;
}

} // namespace game
