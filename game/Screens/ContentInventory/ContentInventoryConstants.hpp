#pragma once
// The refrigerator's constants (module "Screens.ContentInventory.ContentInventoryConstants"), taken
// over from the game's constants: `kGameObjectNotifications` (the standard pause, resume and stop
// signals) and `kMaxBoxLineSize` (the most open orders).

#include "engine/core/Value.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVGameObject.hpp"

#include <string>

namespace game::InventoryConstants {

std::string modulePath();
engine::TablePtr make();
qv::GameObjectNotifications gameObjectNotifications();
int maxBoxLineSize();
void registerModule(qv::ModuleRegistry& registry);

} // namespace game::InventoryConstants
