#pragma once
// Decorates the sale-pack records of "Configs.IngredientPackSaleData" in place: picture, price
// (paid in `packChargeCredit`) and delivery. A book pack delivers `packAmount` times every
// recipe's ingredients of its book; the master pack `packAmount` units of every entry of the
// ingredients table (the special gift included, so coins as well).

#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"

#include <optional>
#include <string>
#include <utility>

namespace game {

class IngredientSalePackManager {
public:
    /// The shared record with "getIconImage", "getPackPrice" and "addItemToStock" installed; a
    /// book pack also gets `recipeBookManager`, its book decorated by RecipeBookManager (fetched
    /// through a fresh levels manager over the books). Null for an unknown id.
    static engine::TablePtr new_(const std::string& ingredientSalePackID);

    /// With a description: the description box of the refrigerator's sheet at y 5 with the text
    /// centred on it, wrapped at 80. Without: the pack's icon at 1.5 times its size at y -4.
    static engine::DisplayObjectPtr getIconImage(const engine::TablePtr& pack,
                                                 const std::optional<std::string>& description = std::nullopt);
    /// packPrice and the credit it is paid in.
    static std::pair<double, std::string> getPackPrice(const engine::TablePtr& pack);
    static void addItemToStock(const engine::TablePtr& pack, bool notSave = false);
};

} // namespace game
