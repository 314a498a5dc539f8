#pragma once
// The game's product catalogue (the data module "QVConfig.QVProductsConfig"): sixteen products,
// each what it adds (purchaseCredits), what it charges (chargeCredits, for the credit products),
// its store id (productId, for the store products: the bundle id followed by a suffix, the same
// on every store), whether it can be bought more than once (consumable) and the shop's word for
// its unit (unitName).
//
// Nine are store products (ad removal, four coin packs, four diamond packs); seven are bought with
// credits (the two video offers and the two share offers, paid with an allowance credit, and the
// three book unlocks, paid in coins).

#include "engine/core/Value.hpp"

#include <optional>
#include <string>
#include <vector>

namespace qv {
class ModuleRegistry;
}

namespace game {

inline constexpr const char* kQVProductsConfigModule = "QVConfig.QVProductsConfig";

struct CreditAmount {
    std::string name;
    double quantity = 0;
};

struct ProductRecord {
    std::string name;
    std::vector<CreditAmount> purchaseCredits;
    std::vector<CreditAmount> chargeCredits;
    /// The store id's suffix after the bundle id, for store products.
    std::optional<std::string> productIdSuffix;
    bool consumable = false;
    std::optional<std::string> unitName;
};

/// The products in order.
const std::vector<ProductRecord>& productTable();
/// The store id of a suffix: the bundle id followed by it.
std::string storeProductId(const std::string& suffix);
/// A new catalogue: product name to {purchaseCredits, chargeCredits, productId, consumable,
/// unitName}, lists of {name, quantity}.
engine::TablePtr makeProductsConfig();
void registerQVProductsConfigModule(qv::ModuleRegistry& registry);

} // namespace game
