#pragma once
// The lobby's stylesheet (module "Screens.ContentLobby.ContentLobbyStylesheet"), which many
// screens and popups share: the lobby's two background layers, the medium-button images
// (`RecipeBook` and `Refrigerator` blue, `FreeButton` green), the help, back, tutorial and
// remove-ads buttons, the label styles `Buttons` (white, bold, 14) and `SmallButtons` (white,
// bold, 10), and the lobby sheet.

#include "engine/core/Value.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

#include <string>

namespace game::LobbyStylesheet {

std::string modulePath();
engine::TablePtr make();
/// The loaded stylesheet.
engine::TablePtr get();
/// The image description of button style `name` (`button.<name>`).
engine::TablePtr button(const std::string& name);
/// A copy of text style `name` (`textStyle.<name>`), as a text maker's parameter record.
engine::TablePtr textStyle(const std::string& name);
void registerModule(qv::ModuleRegistry& registry);

} // namespace game::LobbyStylesheet
