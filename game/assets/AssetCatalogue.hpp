#pragma once
// The asset catalogue's modules: every sheet descriptor found in the resource folder, registered
// by its module path.

#include "qvlibrary/ModuleRegistry.hpp"

#include <string>
#include <vector>

namespace game::AssetCatalogue {

/// Registers the descriptors; gives their module paths, sorted.
std::vector<std::string> registerModules(qv::ModuleRegistry& registry);

} // namespace game::AssetCatalogue
