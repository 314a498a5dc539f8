/*
 * Enters the end-of-recipe modules in the caller's registry with one call, so code that sets up
 * the registry needs no knowledge of the separate screens or their stylesheet.
 */
#include "game/Screens/ContentGameOverLevelLose/ContentGameOverLevelLose.hpp"
#include "game/Screens/ContentGameOverLevelWin/ContentGameOverLevelWin.hpp"
#include "game/Screens/ContentLobby/ContentLobbyStylesheet.hpp"
#include "game/Screens/ContentPicture/ContentPicture.hpp"
#include "game/Screens/EndScreen.hpp"

namespace game {

void registerEndScreenModules(qv::ModuleRegistry& registry) {
    ContentGameOverLevelWin::registerModules(registry);
    ContentGameOverLevelLose::registerModules(registry);
    LobbyStylesheet::registerModule(registry);
    ContentPicture::registerModules(registry);
}

} // namespace game
