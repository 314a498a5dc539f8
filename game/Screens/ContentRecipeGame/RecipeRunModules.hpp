#pragma once
// Registers the modules a recipe run reaches by path: the run, its minigame kinds, the drag hint,
// the pause screen and the screens the run leads to (the end screens and the dish photo).

#include "qvlibrary/ModuleRegistry.hpp"

namespace game {

void registerRecipeRunModules(qv::ModuleRegistry& registry);

} // namespace game
