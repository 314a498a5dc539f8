#pragma once
// The defaults the settings file answers for keys never written ("QVConfig.QVSettingsConfig"):
// the guided tour's two steps and the refrigerator's first-visit flag. The data version of saved
// data ("QVConfig.QVVersionConfig"): version 1, no migrations.

#include "engine/core/Value.hpp"

namespace qv {
class ModuleRegistry;
}

namespace game {

engine::TablePtr makeQVSettingsConfig();
engine::TablePtr makeQVVersionConfig();

/// Registers both modules under libConfigPath + their names.
void registerSettingsConfigModules(qv::ModuleRegistry& registry);

} // namespace game
