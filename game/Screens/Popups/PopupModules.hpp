#pragma once
// Registers the popups of the menu screens by their module paths ("Screens.Popups.<Name>").

#include "qvlibrary/ModuleRegistry.hpp"

namespace game {

void registerPopupModules(qv::ModuleRegistry& registry);

} // namespace game
