/*
 * Calls the registration functions of the run, its minigames, the drag hint and the surrounding
 * screens on one registry. ContentRecipeGame pushes its screens by path, so this has to happen
 * before a run starts.
 */
#include "game/Screens/ContentRecipeGame/RecipeRunModules.hpp"

#include "game/Screens/ContentMinigames/ContentDragHandTutorial.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameAdd/ContentMGAdd.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameAssemble/ContentMGAssemble.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameDip/ContentMGDip.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameHold/ContentMinigameHold.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameMix/ContentMinigameMix.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameSlice/ContentMinigameSlice.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameTimingBar/ContentMGTimingBar.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameTurnOff/ContentMinigameTurnOff.hpp"
#include "game/Screens/ContentPackSelection/ContentPackSelection.hpp"
#include "game/Screens/ContentPause/ContentPause.hpp"
#include "game/Screens/ContentRecipeGame/ContentRecipeGame.hpp"
#include "game/Screens/EndScreen.hpp"

namespace game {

// playStep takes the path of a step's module from minigameFile(), so a new kind of minigame has to
// be registered under that path before a recipe uses it. ContentRecipeGame hands over loader
// functions here; its sound group is loaded when its module is loaded, not at registration.
void registerRecipeRunModules(qv::ModuleRegistry& registry) {
    ContentRecipeGame::registerModules(registry);
    ContentMGAdd::registerModules(registry);
    ContentMinigameHold::registerModules(registry);
    ContentMinigameMix::registerModules(registry);
    ContentMinigameSlice::registerModules(registry);
    ContentMGTimingBar::registerModules(registry);
    ContentMGDip::registerModules(registry);
    ContentMGAssemble::registerModules(registry);
    ContentMinigameTurnOff::registerModules(registry);
    ContentDragHandTutorial::registerModule(registry);
    ContentPause::registerModules(registry);
    ContentPackSelection::registerModules(registry);
    registerEndScreenModules(registry);
}

} // namespace game
