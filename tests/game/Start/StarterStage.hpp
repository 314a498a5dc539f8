#pragma once
// A small stage for the end-to-end tests of the headless driver and the window backend: a
// background over the whole window, the title "Pottlebrook" and a "Play" button that, tapped,
// shows "Let's cook!". starterApp() wraps it as a program with a demo that taps Play.

#include "engine/platform/Run.hpp"

namespace engine {
class Runtime;
}

namespace game {

/// Builds the starter screen on the runtime's stage (an engine::platform::AppStart).
void buildStarterStage(engine::Runtime& runtime);

/// A program the engine can run: the window title, the starter stage as the first stage and the
/// demo that taps Play.
engine::platform::AppDefinition starterApp();

} // namespace game
