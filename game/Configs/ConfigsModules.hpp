#pragma once
// Registers the data modules of the folder Configs by module name.

namespace qv {
class ModuleRegistry;
}

namespace game {

/// "Configs.IngredientsData", "Configs.UtensilsData", "Configs.IngredientPackSaleData" and the
/// other data modules of the folder.
void registerConfigsModules(qv::ModuleRegistry& registry);

} // namespace game
