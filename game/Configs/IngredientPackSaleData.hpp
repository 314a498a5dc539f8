#pragma once
// The ingredient sale packs (the data module "Configs.IngredientPackSaleData"): a map from id to
// record, paid in diamonds. A book pack delivers its book's recipe ingredients `packAmount` times
// over; the master pack delivers `packAmount` units of every ingredient. Book 4 has no pack.

#include "engine/core/Value.hpp"

#include <optional>
#include <string>
#include <vector>

namespace qv {
class ModuleRegistry;
}

namespace game {

inline constexpr const char* kIngredientPackSaleDataModule = "Configs.IngredientPackSaleData";

struct IngredientSalePackRecord {
    std::string id;
    /// Title of the pack's refrigerator cell.
    std::string name;
    /// Frame of the ingredient-icons sheet shown in its order box.
    std::string iconName;
    /// Frame of the refrigerator sheet behind the description.
    std::string descriptionBG;
    std::string description;
    int packAmount = 0;
    double deliveryTime = 0;
    /// The recipe book whose ingredients the pack delivers (book packs only).
    std::optional<int> bookPackIndex;
    int packPrice = 0;
    /// The credit the price is paid in.
    std::string packChargeCredit;
};

const std::vector<IngredientSalePackRecord>& ingredientPackSaleData();
const IngredientSalePackRecord* findIngredientSalePack(const std::string& id);

/// A new map from id to record ({name, iconName, descriptionBG, description, packAmount,
/// deliveryTime, bookPackIndex (book packs), packPrice, packChargeCredit}).
engine::TablePtr makeIngredientPackSaleData();
void registerIngredientPackSaleDataModule(qv::ModuleRegistry& registry);

} // namespace game
