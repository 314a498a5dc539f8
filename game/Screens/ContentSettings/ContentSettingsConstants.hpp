#pragma once
// The options screen's constants (module "Screens.ContentSettings.ContentSettingsConstants"):
// `kGameObjectNotifications`, the game's standard pause, resume and stop signals, on which the
// options screen's social widget runs. The daily-reward popup reads the same record by this
// module's path.

#include "engine/core/Value.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVGameObject.hpp"

#include <string>

namespace game::ContentSettingsConstants {

std::string modulePath();
engine::TablePtr make();
/// `kGameObjectNotifications` of the loaded module, as the library's notification record.
qv::GameObjectNotifications gameObjectNotifications();
void registerModule(qv::ModuleRegistry& registry);

} // namespace game::ContentSettingsConstants
