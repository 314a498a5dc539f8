/*
 * Registers the physics shapes first, then the sheet descriptors, and passes on the descriptors'
 * module paths alone.
 */
#include "game/assets/AssetCatalogue.hpp"

#include "game/assets/General/GameShapes.hpp"
#include "game/assets/SheetInfo.hpp"

namespace game::AssetCatalogue {

std::vector<std::string> registerModules(qv::ModuleRegistry& registry) {
    GameShapes::registerModule(registry);
    return SheetInfo::registerAll(registry);
}

} // namespace game::AssetCatalogue
