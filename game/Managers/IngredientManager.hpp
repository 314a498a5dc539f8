#pragma once
// Decorates the ingredient records of "Configs.IngredientsData" in place with the order
// operations (picture, price, delivery into stock) and the stock questions of the recipes. An
// ingredient's stock is the balance of its `ingredientCredit`; the special gift's credit is the
// coin balance.

#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"

#include <string>

namespace game {

class IngredientManager {
public:
    /// The shared record of that id with the operations installed as its fields ("getIconImage",
    /// "getPackPrice", "getStockAmount", "addItemToStock", "removeIngredientFromStock",
    /// "haveEnoughtIngredients"); null for an id the table lacks.
    static engine::TablePtr new_(const std::string& ingredientID);

    /// The `iconName` frame of the ingredient-icons sheet.
    static engine::DisplayObjectPtr getIconImage(const engine::TablePtr& ingredient);
    /// packAmount x unitCoinPrice coins.
    static double getPackPrice(const engine::TablePtr& ingredient);
    static double getStockAmount(const engine::TablePtr& ingredient);
    /// Adds amount to the stock (no floor) and gives the new stock; with notSave the credits
    /// document is left for the caller to save.
    static double addItemToStock(const engine::TablePtr& ingredient, double amount = 0, bool notSave = false);
    static double removeIngredientFromStock(const engine::TablePtr& ingredient, double amount = 0,
                                            bool notSave = false);
    static bool haveEnoughtIngredients(const engine::TablePtr& ingredient, double amount);
};

} // namespace game
