#pragma once
// The program's start: registers the game's modules, starts the library, publishes the game's
// managers (daily reward, delivery clocks, packs), makes the game's content stack with the title
// screen behind the loading screen (none in the simulator) and listens for suspend and exit to
// clear the badge and schedule the reminders.

#include "engine/platform/Run.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

namespace engine {
class Runtime;
}

namespace game {

/// Registers every module of the game that is loaded by name.
void registerGameModules(qv::ModuleRegistry& registry);

/// Runs the start-up on the runtime (an engine::platform::AppStart).
void startGame(engine::Runtime& runtime);

/// The program as the engine runs it.
engine::platform::AppDefinition gameApp();

} // namespace game
