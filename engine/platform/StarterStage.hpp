#pragma once
// The program's own first screen, shown until the game's start-up exists: a background over the
// whole window, the title "Pottlebrook" and a "Play" button that, tapped, shows "Let's cook!".
// The window and the headless demo show it; the platform's end-to-end tests play it.

namespace engine {
class Runtime;
}

namespace engine::platform {

/// Builds the starter screen on the runtime's stage (an AppStart).
void buildStarterStage(Runtime& runtime);

} // namespace engine::platform
