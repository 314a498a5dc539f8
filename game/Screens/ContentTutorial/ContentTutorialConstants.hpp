#pragma once
// The help slideshow's constants (module "Screens.ContentTutorial.ContentTutorialConstants"): an
// empty table. The slideshow has no constants of its own; the module stands beside its
// stylesheet and data like every screen folder's constants.

#include "engine/core/Value.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

#include <string>

namespace game::ContentTutorialConstants {

std::string modulePath();
engine::TablePtr make();
void registerModule(qv::ModuleRegistry& registry);

} // namespace game::ContentTutorialConstants
