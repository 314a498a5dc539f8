#pragma once
// The program's starter stage, shown until the game's own start-up takes its place: a background
// over the whole window, the title "Pottlebrook" and a "Play" button that, tapped, shows
// "Let's cook!". The window and the headless demo show it; the end-to-end tests of the headless
// driver and the window backend play it.

#include "engine/platform/Run.hpp"

namespace engine {
class Runtime;
}

namespace game {

/// Builds the starter screen on the runtime's stage (an engine::platform::AppStart).
void buildStarterStage(engine::Runtime& runtime);

/// The program as the engine runs it: the window title, the starter stage as the first stage and
/// the demo that taps Play.
engine::platform::AppDefinition starterApp();

} // namespace game
