#pragma once
// Registers the game's configurations of library features (the folder QVConfig, module names
// "QVConfig." followed by the feature's name and "Config"). A feature without one uses its
// defaults.

namespace qv {
class ModuleRegistry;
}

namespace game {

void registerQVConfigModules(qv::ModuleRegistry& registry);

} // namespace game
