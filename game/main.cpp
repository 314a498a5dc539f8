// Entry point of the game. The engine's platform layer parses the command line and runs the
// window or the headless scenario driver; until the game's start-up exists, the first screen is
// the platform's starter stage.
#include "engine/platform/Run.hpp"
#include "engine/platform/StarterStage.hpp"

int main(int argc, char** argv) {
    return engine::platform::run(argc, argv, engine::platform::buildStarterStage);
}
