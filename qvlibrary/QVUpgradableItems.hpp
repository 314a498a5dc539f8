#pragma once
// The level of an item whose levels are separate catalogue products (`UpgradableItemInfo`:
// {levels = list of level records, each naming its `product`}): the item stands at the highest
// level whose product has been bought.

#include "engine/core/Value.hpp"

#include <optional>
#include <utility>

namespace qv {

struct QVUpgradableItems {
    /// (current level, number of levels): the highest position whose product is in the catalogue
    /// and already bought, searched from the last level down; 1 when none is. Nothing for an
    /// absent record or one without levels.
    static std::optional<std::pair<int, int>> getCurrentLevelForItem(const engine::TablePtr& itemInfo);
    /// A deep copy of that level's record with currentLevel, maxLevel and name (the product's
    /// name of that level) set; null for an absent record or level.
    static engine::TablePtr getItemLevel(const engine::TablePtr& itemInfo, int level);
    /// getItemLevel at getCurrentLevelForItem.
    static engine::TablePtr getItem(const engine::TablePtr& itemInfo);
};

} // namespace qv
