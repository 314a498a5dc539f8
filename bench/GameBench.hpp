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

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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

/// Runs `work` (giving a std::string) in a child process, a fresh copy of this program in which
/// what the game loads stays behind, with its output (and, `quietErrors`, its error output)
/// thrown away; answers what `work` gave, or "" when the child gave nothing.
template <class Work>
std::string inAChild(Work work, bool quietErrors) {
    int channel[2];
    if (::pipe(channel) != 0) return {};
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        if (quietErrors) ::dup2(quiet, STDERR_FILENO);
        const std::string text = work();
        for (std::size_t at = 0; at < text.size();) {
            const ssize_t n = ::write(channel[1], text.data() + at, text.size() - at);
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; child > 0 && (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    if (child > 0) ::waitpid(child, nullptr, 0);
    return text;
}

} // namespace benchgame
