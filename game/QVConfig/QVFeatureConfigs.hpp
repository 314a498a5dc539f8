#pragma once
// The game's configuration of further library features, one module each under libConfigPath:
// "QVFBConfig" (social network), "QVGameNetworkConfig", "QVMailConfig" (the feedback mail),
// "QVMoreGamesConfig" and "QVPromoConfig". The addresses of the maker's servers and pages and the
// outside ids are build settings (see cmake/GameBuildSettings.cmake).

#include "engine/core/Value.hpp"

namespace qv {
class ModuleRegistry;
}

namespace game {

engine::TablePtr makeQVFBConfig();
engine::TablePtr makeQVGameNetworkConfig();
engine::TablePtr makeQVMailConfig();
engine::TablePtr makeQVMoreGamesConfig();
engine::TablePtr makeQVPromoConfig();

void registerFeatureConfigModules(qv::ModuleRegistry& registry);

} // namespace game
