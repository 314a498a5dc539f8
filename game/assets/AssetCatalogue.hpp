#pragma once
// The asset catalogue's modules: every sheet descriptor found in the resource folder, registered
// by its module path, and the physics shapes.

#include "qvlibrary/ModuleRegistry.hpp"

#include <string>
#include <vector>

namespace game::AssetCatalogue {

/// Registers the descriptors and the shapes; gives the descriptors' module paths, sorted.
std::vector<std::string> registerModules(qv::ModuleRegistry& registry);

} // namespace game::AssetCatalogue
