#include "game/Configs/ConfigsModules.hpp"

#include "game/Configs/IngredientPackSaleData.hpp"
#include "game/Configs/IngredientsData.hpp"
#include "game/Configs/UtensilsData.hpp"

namespace game {

void registerConfigsModules(qv::ModuleRegistry& registry) {
    registerIngredientsDataModule(registry);
    registerUtensilsDataModule(registry);
    registerIngredientPackSaleDataModule(registry);
}

} // namespace game
