/*
 * Passes one registry through the registration function of each data module in the folder.
 */
#include "game/Configs/ConfigsModules.hpp"

#include "game/Configs/IngredientPackSaleData.hpp"
#include "game/Configs/IngredientsData.hpp"
#include "game/Configs/OfferAllowances.hpp"
#include "game/Configs/PhotoShareEmailConfig.hpp"
#include "game/Configs/UtensilsData.hpp"

namespace game {

// A module added to this folder can be found by name through this function only once its own call
// stands here.
void registerConfigsModules(qv::ModuleRegistry& registry) {
    registerIngredientsDataModule(registry);
    registerUtensilsDataModule(registry);
    registerIngredientPackSaleDataModule(registry);
    registerOfferAllowanceModules(registry);
    registerPhotoShareEmailConfigModule(registry);
}

} // namespace game
