#pragma once
// The orderable ingredients (the data module "Configs.IngredientsData"): a map from item id to
// record, 44 ingredients and the special gift. An ingredient's stock is the balance of its credit.
//
// For every ingredient but the gift, the id is "kIngredient" followed by a name part, the icon is
// "icon_" followed by that name part in lower case and the credit is "kCredit" followed by the id
// without its "k" ("kIngredientBakingPowder": "icon_bakingpowder", "kCreditIngredientBakingPowder").
// The special gift names the coins as its credit: its delivery of 100 raises the coins by 100.

#include "engine/core/Value.hpp"

#include <string>
#include <vector>

namespace qv {
class ModuleRegistry;
}

namespace game {

inline constexpr const char* kIngredientsDataModule = "Configs.IngredientsData";
inline constexpr const char* kIngredientSpecialGift = "kIngredientSpecialGift";

struct IngredientRecord {
    std::string id;
    /// Display name (the refrigerator cell's title, the arrival reminder).
    std::string name;
    /// Frame of the ingredient-icons sheet.
    std::string iconName;
    /// The credit whose balance is the stock.
    std::string ingredientCredit;
    /// Units one order delivers.
    int packAmount = 0;
    /// Coins a unit; an order costs packAmount x unitCoinPrice.
    int unitCoinPrice = 0;
    /// Milliseconds from order to arrival.
    double deliveryTime = 0;

    int orderPrice() const { return packAmount * unitCoinPrice; }
};

/// The ingredients in the order of the module, the gift among them.
const std::vector<IngredientRecord>& ingredientsData();
/// The record of an id, or null.
const IngredientRecord* findIngredient(const std::string& id);

/// A new map from id to record ({name, iconName, ingredientCredit, packAmount, unitCoinPrice,
/// deliveryTime}), in the module's order.
engine::TablePtr makeIngredientsData();
/// Registers "Configs.IngredientsData": every user of one load shares its map.
void registerIngredientsDataModule(qv::ModuleRegistry& registry);

} // namespace game
