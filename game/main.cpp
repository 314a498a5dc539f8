// Entry point of the game. The engine's platform layer parses the command line and runs the
// window or the headless scenario driver; the game names its first stage (until the game's
// start-up exists, the starter stage of game/Start).
#include "engine/platform/Run.hpp"
#include "game/Start/StarterStage.hpp"

int main(int argc, char** argv) {
    return engine::platform::run(argc, argv, game::starterApp());
}
