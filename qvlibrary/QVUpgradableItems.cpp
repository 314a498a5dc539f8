/*
 * Works out which level of an item the player owns from the purchases in the product catalogue.
 * Nothing is stored here: each call reads the item's level list and asks QVProducts afresh.
 */
#include "qvlibrary/QVUpgradableItems.hpp"

#include "qvlibrary/QVProducts.hpp"

namespace qv {

using engine::TablePtr;
using engine::Value;

namespace {
// Folds a null item, a missing list and an empty list into null, so callers need a single test.
TablePtr levelsOf(const TablePtr& itemInfo) {
    const TablePtr levels = itemInfo ? itemInfo->get("levels").tableOr() : nullptr;
    return levels && levels->length() > 0 ? levels : nullptr;
}
} // namespace

std::optional<std::pair<int, int>> QVUpgradableItems::getCurrentLevelForItem(const TablePtr& itemInfo) {
    const TablePtr levels = levelsOf(itemInfo);
    if (!levels) return std::nullopt;
    const int count = static_cast<int>(levels->length());
    // Going from the top down, the first bought product decides. With three levels of which only 1
    // and 3 are bought, the result is (3, 3); the gap at 2 does not matter.
    for (int level = count; level >= 1; --level) {
        const TablePtr entry = levels->get(static_cast<double>(level)).tableOr();
        const Value productName = entry ? entry->get("product") : Value();
        if (!productName.isString()) continue;
        const TablePtr product = QVProducts().getProduct(productName.asString());
        if (product && QVProducts().alreadyBoughtProduct(product)) return std::make_pair(level, count);
    }
    return std::make_pair(1, count);
}

TablePtr QVUpgradableItems::getItemLevel(const TablePtr& itemInfo, int level) {
    const TablePtr levels = levelsOf(itemInfo);
    if (!levels) return nullptr;
    const TablePtr entry = levels->get(static_cast<double>(level)).tableOr();
    if (!entry) return nullptr;
    // The fields below are set on a copy, so the configured level record stays as it was.
    TablePtr copy = entry->deepCopy();
    copy->set("currentLevel", level);
    copy->set("maxLevel", static_cast<double>(levels->length()));
    // The name of the level is its product's name: what identifies it in the catalogue.
    copy->set("name", entry->get("product"));
    return copy;
}

TablePtr QVUpgradableItems::getItem(const TablePtr& itemInfo) {
    const auto current = getCurrentLevelForItem(itemInfo);
    return current ? getItemLevel(itemInfo, current->first) : nullptr;
}

} // namespace qv
