// Entry point of the game. The engine's platform layer parses the command line and runs the
// window or the headless scenario driver; the game's start-up builds the first stage.
#include "engine/platform/Run.hpp"
#include "game/Start/GameStart.hpp"
#include "game/config.hpp"
#include "qvlibrary/QVTableToDisk.hpp"

int main(int argc, char** argv) {
    // The engine settings (landscape content area, frame rate) hold before the runtime is made.
    game::loadConfig();
    // Saves are stored by the store's writer thread, off the frame thread.
    qv::QVTableToDisk::setWritingInBackground(true);
    return engine::platform::run(argc, argv, game::gameApp());
}
