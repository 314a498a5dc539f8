#pragma once
// The game's credit table (the data module "QVConfig.QVCreditsConfig"): every credit balance the
// game keeps and its starting value. The library's credits fill in only the names that have no
// saved balance, so the starting values apply on the first start and to names a later version
// adds; a saved balance is never replaced.

#include "engine/core/Value.hpp"

#include <string>
#include <utility>
#include <vector>

namespace qv {
class ModuleRegistry;
}

namespace game {

inline constexpr const char* kQVCreditsConfigModule = "QVConfig.QVCreditsConfig";

/// The 56 credits and their starting balances: currencies, offer allowances, book unlocks,
/// utensils and ad removal first, then the 44 ingredient stocks in the order of the ingredients.
const std::vector<std::pair<std::string, double>>& creditTable();
/// A new record of creditTable().
engine::TablePtr makeCreditsConfig();
void registerQVCreditsConfigModule(qv::ModuleRegistry& registry);

} // namespace game
