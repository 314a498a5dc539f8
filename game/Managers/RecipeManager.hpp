#pragma once
// A recipe's rules, installed in place on a recipe record of a book's level list: stars and
// maximum stars (kept in the record's live saved table `savedInfos`), reward and star bonus,
// ingredient cost and stock, and the appliance it needs. Keeps no state of its own.

#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"

namespace game {

class RecipeManager {
public:
    /// The same record with the operations installed as its fields, in this order: "addStar",
    /// "upgradeMaxStars", "getRecipeIconImage", "getLockedRecipeIconImage", "getRecipeValue",
    /// "addRecipeIngredientsToStock", "getRecipeIngredientsPrices",
    /// "removeRecipeIngredientsFromStock", "hasRecipeIngredients", "getStarCoinBonus",
    /// "hasUtensil".
    static engine::TablePtr new_(const engine::TablePtr& recipe);

    /// The most stars a recipe can hold.
    static constexpr double kMostStars = 5;
    /// The recipe's stars as its saved table gives them, read as the save may be damaged or
    /// edited: a whole number from 0 to maxStars (a stored value that is no number counts as 0,
    /// one out of range as the nearer end, a fraction as the whole stars in it). The stored value
    /// is left as it is.
    static double stars(const engine::TablePtr& recipe);
    /// The recipe's maximum stars, read the same way: a whole number from 1 to kMostStars (no
    /// number counts as 1).
    static double maxStars(const engine::TablePtr& recipe);
    /// One more star, up to the maximum, then the totals are recounted (which saves them).
    static void addStar(const engine::TablePtr& recipe);
    /// One more maximum star, up to kMostStars.
    static void upgradeMaxStars(const engine::TablePtr& recipe);
    static engine::DisplayObjectPtr getRecipeIconImage(const engine::TablePtr& recipe);
    /// A "?" text in the shared stylesheet's style "UnknownRecipe".
    static engine::DisplayObjectPtr getLockedRecipeIconImage(const engine::TablePtr& recipe);
    /// ceil((stars / 10.0 + 1.0) * baseValue), computed in that order in doubles.
    static double getRecipeValue(const engine::TablePtr& recipe);
    /// 0 at the maximum; else ceil(baseValue * maxStars / 10).
    static double getStarCoinBonus(const engine::TablePtr& recipe);
    /// The sum of unitCoinPrice x recipeAmount over the ingredients.
    static double getRecipeIngredientsPrices(const engine::TablePtr& recipe);
    static bool hasRecipeIngredients(const engine::TablePtr& recipe);
    static bool hasUtensil(const engine::TablePtr& recipe);
    static void addRecipeIngredientsToStock(const engine::TablePtr& recipe, double times = 1, bool notSave = false);
    /// No floor: callers check hasRecipeIngredients first.
    static void removeRecipeIngredientsFromStock(const engine::TablePtr& recipe, double times = 1,
                                                 bool notSave = false);
};

} // namespace game
