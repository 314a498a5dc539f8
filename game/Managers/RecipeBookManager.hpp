#pragma once
// A recipe book's star count, rank and walks over its recipes, installed in place on a book
// record of "Configs.PacksManagerConfig". Every walk loads the book's recipe list, builds a fresh
// levels manager over it (which saves the settings file) and visits the recipes in order.

#include "engine/core/Value.hpp"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace game {

/// A recipe that holds a star: its book and its place in the book.
struct LevelPassed {
    int pack = 0;
    int level = 0;
    friend bool operator==(const LevelPassed&, const LevelPassed&) = default;
};

class RecipeBookManager {
public:
    /// The same record with the operations installed as its fields, in this order:
    /// "addRecipeBookIgredientsToStock", "getRecipeBookAllIngredientList",
    /// "getRecipeBookIgredientPrices", "updateTotalStars", "updateRank", "getAllLevelsPassed".
    static engine::TablePtr new_(const engine::TablePtr& book);

    static void addRecipeBookIgredientsToStock(const engine::TablePtr& book, double times, bool notSave = false);
    static std::map<std::string, double> getRecipeBookAllIngredientList(const engine::TablePtr& book);
    static double getRecipeBookIgredientPrices(const engine::TablePtr& book);
    /// Stores the sum of the recipes' stars as `savedInfos.totalStars` and gives it.
    static double updateTotalStars(const engine::TablePtr& book);
    /// The rank-up from the last stored total: at a multiple of the book's recipe count above 0
    /// whose rank differs from the stored one, every recipe's maximum rises by one and the book
    /// takes the new rank with `newRank` true.
    static void updateRank(const engine::TablePtr& book);
    static std::vector<LevelPassed> getAllLevelsPassed(const engine::TablePtr& book);

    /// Calls `visit` with each recipe of the book, decorated, in order.
    static void forEachRecipe(const engine::TablePtr& book, const std::function<void(const engine::TablePtr&)>& visit);
};

} // namespace game
