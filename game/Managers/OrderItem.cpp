/*
 * Turns an item id into a kind and that kind's record, then passes prices, icons and deliveries to
 * the matching manager. forId settles the kind first, because the kind picks the manager that
 * looks up the record, and the other methods rely on both fields afterwards. Name and delivery
 * time are read straight from the record, whatever the kind.
 */
#include "game/Managers/OrderItem.hpp"

#include "game/Managers/IngredientManager.hpp"
#include "game/Managers/IngredientSalePackManager.hpp"
#include "game/Managers/ItemRecords.hpp"
#include "game/Managers/UtensilManager.hpp"

namespace game {

// The match is case-sensitive and may lie anywhere in the id. The first hit wins, so an id holding
// both "Utensil" and "Ingredient" is a utensil.
OrderItemKind orderItemKind(std::string_view id) {
    // The sale-pack test comes before the ingredient test: every sale-pack id holds "Ingredient".
    if (id.find("Utensil") != std::string_view::npos) return OrderItemKind::Utensil;
    if (id.find("IngredientSalePack") != std::string_view::npos) return OrderItemKind::IngredientSalePack;
    if (id.find("Ingredient") != std::string_view::npos) return OrderItemKind::Ingredient;
    return OrderItemKind::Unknown;
}

std::optional<OrderItem> OrderItem::forId(const std::string& id) {
    OrderItem item{id, orderItemKind(id), nullptr};
    switch (item.kind) {
    case OrderItemKind::Utensil: item.record = UtensilManager::new_(id); break;
    case OrderItemKind::IngredientSalePack: item.record = IngredientSalePackManager::new_(id); break;
    case OrderItemKind::Ingredient: item.record = IngredientManager::new_(id); break;
    case OrderItemKind::Unknown: break;
    }
    // An unknown kind and a failed lookup both leave the record null and end here, so an item
    // returned by forId always has a record.
    if (!item.record) return std::nullopt;
    return item;
}

std::string OrderItem::name() const {
    return items::text(record, "name");
}

double OrderItem::deliveryTime() const {
    return items::number(record, "deliveryTime");
}

double OrderItem::packAmount() const {
    return kind == OrderItemKind::Utensil ? 1 : items::number(record, "packAmount");
}

engine::DisplayObjectPtr OrderItem::getIconImage() const {
    switch (kind) {
    case OrderItemKind::Utensil: return UtensilManager::getIconImage(record);
    case OrderItemKind::IngredientSalePack: return IngredientSalePackManager::getIconImage(record);
    case OrderItemKind::Ingredient: return IngredientManager::getIconImage(record);
    case OrderItemKind::Unknown: break;
    }
    return nullptr;
}

std::pair<double, std::string> OrderItem::getPackPrice() const {
    switch (kind) {
    case OrderItemKind::Utensil: return {UtensilManager::getPackPrice(record), kCreditCoins};
    case OrderItemKind::IngredientSalePack: {
        auto [price, credit] = IngredientSalePackManager::getPackPrice(record);
        // A sale pack can name its own credit; an empty one is replaced, so callers always get a
        // credit to charge.
        return {price, credit.empty() ? std::string(kCreditCoins) : credit};
    }
    case OrderItemKind::Ingredient: return {IngredientManager::getPackPrice(record), kCreditCoins};
    case OrderItemKind::Unknown: break;
    }
    return {0, kCreditCoins};
}

void OrderItem::addItemToStock(bool notSave) const {
    switch (kind) {
    case OrderItemKind::Utensil: UtensilManager::addItemToStock(record, notSave); break;
    case OrderItemKind::IngredientSalePack: IngredientSalePackManager::addItemToStock(record, notSave); break;
    // Only ingredients are given an amount: with a packAmount of 5, one order adds 5 units.
    case OrderItemKind::Ingredient: IngredientManager::addItemToStock(record, packAmount(), notSave); break;
    case OrderItemKind::Unknown: break;
    }
}

} // namespace game
