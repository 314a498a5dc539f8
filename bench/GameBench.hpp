#pragma once
// What the game's benchmarks share: the game's landscape runtime (480 x 320), a fresh data
// folder over the generated resources, and the game's modules, constants, screen metrics, styles
// and timers loaded over the runtime.

#include "engine/display/Runtime.hpp"
#include "engine/files/Files.hpp"
#include "game/Constants.hpp"
#include "game/Start/GameStart.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTimer.hpp"

#include <filesystem>
#include <string>

namespace benchgame {

inline constexpr int kWidth = 480, kHeight = 320;

inline engine::RuntimeOptions landscape() {
    engine::RuntimeOptions o;
    o.contentWidth = kWidth;
    o.contentHeight = kHeight;
    o.pixelWidth = kWidth;
    o.pixelHeight = kHeight;
    return o;
}

/// An empty data folder `name` in the temporary folder, with the generated resources (made
/// before the runtime).
inline void freshDataFolder(const std::string& name) {
    const auto data = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    engine::files::configure({POTTLEBROOK_RESOURCE_DIR, data.string()});
}

inline void loadGame(engine::Runtime& runtime) {
    game::registerGameModules(qv::ModuleRegistry::shared());
    qv::require(game::kConstantsModule);
    qv::QVScreenDimensions::load(runtime);
    qv::QVStyle::load();
    qv::QVTimer::installTimerFunctions();
}

} // namespace benchgame
