// Entry point of the game. The engine's platform layer parses the command line and runs the
// window or the headless scenario driver; the game names its first stage (until the game's
// start-up exists, the starter stage of game/Start).
#include "engine/platform/Run.hpp"
#include "game/Start/StarterStage.hpp"
#include "game/config.hpp"

int main(int argc, char** argv) {
    // The engine settings (landscape content area, frame rate) hold before the runtime is made.
    game::loadConfig();
    return engine::platform::run(argc, argv, game::starterApp());
}
