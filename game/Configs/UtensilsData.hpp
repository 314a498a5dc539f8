#pragma once
// The kitchen appliances the player can order (the data module "Configs.UtensilsData"): a map
// from id to record. An appliance is owned while its credit is above 0; a delivery adds 100.

#include "engine/core/Value.hpp"

#include <string>
#include <vector>

namespace qv {
class ModuleRegistry;
}

namespace game {

inline constexpr const char* kUtensilsDataModule = "Configs.UtensilsData";

struct UtensilRecord {
    std::string id;
    /// Frame of the utensil-icons sheet.
    std::string iconName;
    /// The appliance's word in lower case (the arrival reminder).
    std::string name;
    /// The credit whose balance above 0 means the appliance is owned.
    std::string utensilCredit;
    /// Shown on the recipe page when the recipe needs the appliance and it is not owned.
    std::string message;
    /// Coins the order costs.
    int unlockPrice = 0;
    /// Milliseconds from order to arrival.
    double deliveryTime = 0;
};

/// The appliances in the order of the module.
const std::vector<UtensilRecord>& utensilsData();
const UtensilRecord* findUtensil(const std::string& id);

/// A new map from id to record ({iconName, name, utensilCredit, message, unlockPrice,
/// deliveryTime}).
engine::TablePtr makeUtensilsData();
void registerUtensilsDataModule(qv::ModuleRegistry& registry);

} // namespace game
