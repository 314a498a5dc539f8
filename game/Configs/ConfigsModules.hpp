#pragma once
// Registers the data modules of the folder Configs by module name.

namespace qv {
class ModuleRegistry;
}

namespace game {

/// "Configs.IngredientsData", "Configs.UtensilsData", "Configs.IngredientPackSaleData", the two
/// offer allowances and the dish-photo mail.
void registerConfigsModules(qv::ModuleRegistry& registry);

} // namespace game
