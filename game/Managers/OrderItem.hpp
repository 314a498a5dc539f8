#pragma once
// The protocol shared by the three orderable kinds (ingredients with the special gift, sale
// packs, utensils), and the rule that finds an item's kind from its id: an id containing
// "Utensil" is a utensil, else one containing "IngredientSalePack" a sale pack, else one
// containing "Ingredient" an ingredient. The id is the key of the item's record, of its delivery
// clock and of its order box.

#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace game {

inline constexpr const char* kCreditCoins = "kCreditCoins";
inline constexpr const char* kCreditDiamonds = "kCreditDiamonds";

enum class OrderItemKind { Unknown, Utensil, IngredientSalePack, Ingredient };

OrderItemKind orderItemKind(std::string_view id);

struct OrderItem {
    std::string id;
    OrderItemKind kind = OrderItemKind::Unknown;
    engine::TablePtr record; ///< decorated by its kind's manager

    /// The item of that id, decorated; nothing for an id of no kind or that its table lacks.
    static std::optional<OrderItem> forId(const std::string& id);

    std::string name() const;
    /// Milliseconds from order to arrival.
    double deliveryTime() const;
    /// Units one order delivers (1 for a utensil).
    double packAmount() const;
    engine::DisplayObjectPtr getIconImage() const;
    /// The price and the credit it is paid in (coins unless the record says otherwise).
    std::pair<double, std::string> getPackPrice() const;
    /// Delivers one order into stock; with notSave the credits document is left for the caller.
    void addItemToStock(bool notSave = false) const;
};

} // namespace game
