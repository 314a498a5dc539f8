/*
 * Handles one recipe record: its stars and their limit, what it pays, and the ingredients and
 * utensil it needs. Stars live in the recipe's savedInfos and are read through starCount, which
 * forces any saved value into range, so the payment and bonus sums never see a bad count. Stock,
 * price and availability methods share forEachIngredient, whose visitor can end the walk early.
 * Earning a star also makes PacksManager recount its totals.
 */
#include "game/Managers/RecipeManager.hpp"

#include "game/Managers/IngredientManager.hpp"
#include "game/Managers/ItemRecords.hpp"
#include "game/Managers/PacksManager.hpp"
#include "game/Managers/UtensilManager.hpp"
#include "qvlibrary/QVStyle.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

/// A whole number of stars from `low` to `high` out of a saved value (`fallback` for no number).
double starCount(const Value& saved, double low, double high, double fallback) {
    if (!saved.isNumber()) return fallback;
    const double n = saved.asNumber();
    if (!(n >= low)) return low; // below, or not a number at all
    // Fractions are dropped and the excess is cut: with a high of 3, a saved 2.7 reads as 2 and a
    // saved 9 as 3.
    return std::min(std::floor(n), high);
}

/// Calls `visit` with each ingredient's decorated record and its amount, in list order; an
/// ingredient the data lacks is skipped.
void forEachIngredient(const TablePtr& recipe, const std::function<bool(const TablePtr&, double)>& visit) {
    // A recipe without an ingredient table visits nothing, so it costs 0 and counts as having all
    // its ingredients.
    TablePtr list = recipe->get("ingredients").tableOr();
    if (!list) return;
    for (const Value& entry : list->listValues()) {
        TablePtr ingredient = IngredientManager::new_(entry["ingredientID"].stringOr(""));
        if (!ingredient) continue;
        // The visitor returns false to stop the walk; those that must reach the whole list always
        // return true.
        if (!visit(ingredient, entry["recipeAmount"].numberOr(0))) return;
    }
}

double timesArgument(const Args& args) {
    return args.empty() ? 1 : args[0].numberOr(1);
}

} // namespace

double RecipeManager::maxStars(const TablePtr& recipe) {
    // The lower limit of 1 means a recipe with no saved maximum can still earn its first star.
    return starCount(items::savedInfos(recipe)->get("maxStars"), 1, kMostStars, 1);
}

double RecipeManager::stars(const TablePtr& recipe) {
    // The recipe's own maximum is the upper limit, so a saved count of 5 under a maximum of 3
    // reads as 3. maxStars must not call stars in turn, or the two would recurse without end.
    return starCount(items::savedInfos(recipe)->get("stars"), 0, maxStars(recipe), 0);
}

// The record is decorated in place and the same table is returned, so star changes made through it
// reach the record the levels manager holds. Null gives null, which lets callers pass a lookup's
// result directly and test afterwards.
TablePtr RecipeManager::new_(const TablePtr& recipe) {
    if (!recipe) return nullptr;
    items::install(recipe, "addStar", [](const TablePtr& self, const Args&) {
        addStar(self);
        return Args{};
    });
    items::install(recipe, "upgradeMaxStars", [](const TablePtr& self, const Args&) {
        upgradeMaxStars(self);
        return Args{};
    });
    items::install(recipe, "getRecipeIconImage", [](const TablePtr& self, const Args&) {
        return items::imageResult(getRecipeIconImage(self));
    });
    items::install(recipe, "getLockedRecipeIconImage", [](const TablePtr& self, const Args&) {
        return items::imageResult(getLockedRecipeIconImage(self));
    });
    items::install(recipe, "getRecipeValue", [](const TablePtr& self, const Args&) {
        return Args{getRecipeValue(self)};
    });
    items::install(recipe, "addRecipeIngredientsToStock", [](const TablePtr& self, const Args& args) {
        addRecipeIngredientsToStock(self, timesArgument(args));
        return Args{};
    });
    items::install(recipe, "getRecipeIngredientsPrices", [](const TablePtr& self, const Args&) {
        return Args{getRecipeIngredientsPrices(self)};
    });
    items::install(recipe, "removeRecipeIngredientsFromStock", [](const TablePtr& self, const Args& args) {
        removeRecipeIngredientsFromStock(self, timesArgument(args));
        return Args{};
    });
    items::install(recipe, "hasRecipeIngredients", [](const TablePtr& self, const Args&) {
        return Args{hasRecipeIngredients(self)};
    });
    items::install(recipe, "getStarCoinBonus", [](const TablePtr& self, const Args&) {
        return Args{getStarCoinBonus(self)};
    });
    items::install(recipe, "hasUtensil", [](const TablePtr& self, const Args&) {
        return Args{hasUtensil(self)};
    });
    return recipe;
}

void RecipeManager::addStar(const TablePtr& recipe) {
    // At the maximum the count stays as it is. The value written is the corrected one, so an
    // out-of-range saved count is replaced as well.
    items::savedInfos(recipe)->set("stars", std::min(stars(recipe) + 1, maxStars(recipe)));
    // The recount comes after the new star is stored, or the totals would miss it. It also
    // refreshes each book's stored total, which RecipeBookManager::updateRank reads; the rank
    // itself is not updated here.
    PacksManager().updateTotalStars();
}

void RecipeManager::upgradeMaxStars(const TablePtr& recipe) {
    // Without a saved maximum the first upgrade starts from 1 and stores 2, as far as kMostStars
    // allows.
    items::savedInfos(recipe)->set("maxStars", std::min(maxStars(recipe) + 1, kMostStars));
}

engine::DisplayObjectPtr RecipeManager::getRecipeIconImage(const TablePtr& recipe) {
    return items::sheetImage(items::generalStylesheet(), "recipesIconsImageSheet", "recipesIconsSheetInfo",
                             recipe->get("iconImageName"));
}

// The recipe is not used: every locked recipe gets the same picture.
engine::DisplayObjectPtr RecipeManager::getLockedRecipeIconImage(const TablePtr&) {
    const TablePtr stylesheet = items::generalStylesheet();
    // The style is sought under "text" first, then at the top level of the stylesheet, and last
    // replaced by a plain white one of size 28, so the label always has a style.
    Value style = stylesheet->get("text")["UnknownRecipe"];
    if (style.isNil()) style = stylesheet->get("UnknownRecipe");
    if (style.isNil()) style = Value(Table::of({{"size", 28}, {"color", Value(Table::list({1, 1, 1, 1}))}}));
    auto mark = qv::QVStyle::newText(Table::of({{"style", style}, {"label", "?"}}));
    // The white "?" stands on the dark box of a recipe not cooked yet, where a cooked recipe's
    // icon would be.
    auto box = items::sheetImage(stylesheet, "recipesIconsImageSheet", "recipesIconsSheetInfo", Value("icon_unknownrecipe"));
    // Without the box the mark is returned alone; without the mark the result is null, even if the
    // box exists.
    if (!box || !mark) return mark;
    auto icon = std::make_shared<engine::Group>();
    engine::insertIntoParentOrStage(nullptr, icon);
    icon->insert(box);
    icon->insert(mark);
    return icon;
}

double RecipeManager::getRecipeValue(const TablePtr& recipe) {
    // The multiplier is worked out first, in doubles: at one star it is the double nearest 1.1,
    // slightly above it, so 210 coins of base pay 232.
    const double multiplier = stars(recipe) / 10.0 + 1.0;
    // Part coins round up: a base of 33 at two stars gives 39.6 and pays 40. Regrouping the sum
    // can change a payment: 210 * 11 / 10 would give 231, not 232.
    return std::ceil(multiplier * items::number(recipe, "baseValue"));
}

// The bonus is a tenth of the base value for each star of the maximum, rounded up: base 25 with a
// maximum of 3 gives 7.5, so 8. The stars already earned matter only for the zero at the maximum.
// Ask before calling addStar, because the star that reaches the maximum turns the answer to 0.
double RecipeManager::getStarCoinBonus(const TablePtr& recipe) {
    if (stars(recipe) == maxStars(recipe)) return 0;
    return std::ceil(items::number(recipe, "baseValue") * maxStars(recipe) / 10.0);
}

double RecipeManager::getRecipeIngredientsPrices(const TablePtr& recipe) {
    double sum = 0;
    forEachIngredient(recipe, [&](const TablePtr& ingredient, double amount) {
        // Two units at 5 coins and three at 4 add up to 22; the sum is not rounded.
        sum += items::number(ingredient, "unitCoinPrice") * amount;
        return true;
    });
    return sum;
}

bool RecipeManager::hasRecipeIngredients(const TablePtr& recipe) {
    // Starts true so that an empty list passes; the first shortage sets it to false and ends the
    // walk, so no later ingredient can overwrite it.
    bool enough = true;
    forEachIngredient(recipe, [&](const TablePtr& ingredient, double amount) {
        enough = IngredientManager::haveEnoughtIngredients(ingredient, amount);
        return enough;
    });
    return enough;
}

bool RecipeManager::hasUtensil(const TablePtr& recipe) {
    const Value id = recipe->get("utensil");
    // A recipe that names no utensil needs none. One that names an id without a record counts as
    // not having it.
    if (!id.isString()) return true;
    TablePtr utensil = UtensilManager::new_(id.asString());
    return utensil && UtensilManager::alreadyBought(utensil);
}

void RecipeManager::addRecipeIngredientsToStock(const TablePtr& recipe, double times, bool notSave) {
    forEachIngredient(recipe, [&](const TablePtr& ingredient, double amount) {
        // An amount of 3 with times 2 adds 6 units. notSave is handed on unchanged for each
        // ingredient.
        IngredientManager::addItemToStock(ingredient, amount * times, notSave);
        return true;
    });
}

// Takes the amounts without checking the stock first. hasRecipeIngredients is a separate call and
// tests the amounts for a single cooking, not for several times.
void RecipeManager::removeRecipeIngredientsFromStock(const TablePtr& recipe, double times, bool notSave) {
    forEachIngredient(recipe, [&](const TablePtr& ingredient, double amount) {
        IngredientManager::removeIngredientFromStock(ingredient, amount * times, notSave);
        return true;
    });
}

} // namespace game
