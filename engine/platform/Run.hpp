#pragma once
// The program's run function: parses the command line, sets up the folders and plays the app in
// a window (SDL2) or headless (a scenario script or the program's demo).
//
// The engine has no stage of its own: the program says what it is in an AppDefinition, its first
// stage above all, and main() hands it to run() (game/main.cpp):
//
//   return engine::platform::run(argc, argv, game::gameApp());
//
// Exit codes: 0 success; 1 a scenario check failed or the window could not be opened; 2 a bad
// command line or a bad scenario script (nothing is run then).

#include "engine/platform/CommandLine.hpp"
#include "engine/platform/DisplaySettings.hpp"
#include "engine/platform/HeadlessDriver.hpp"

#include <iosfwd>
#include <string>
#include <vector>

namespace engine::platform {

/// What the program tells the engine about itself.
struct AppDefinition {
    /// The window's title.
    std::string windowTitle;
    /// Builds the first stage once the runtime exists (in a window and headless alike).
    AppStart firstStage;
    /// The scenario script that --demo plays; without one, --demo is refused (exit code 2).
    std::string demoScenario;
    /// The URL scheme the program handles ("pottlebrook"): a launch URL of another scheme is
    /// refused (exit code 2). Empty: any scheme.
    std::string urlScheme;
};

int run(int argc, char** argv, const AppDefinition& app);
/// The same with the arguments after the program name, printing to the given streams (tests).
int run(const std::vector<std::string>& args, const AppDefinition& app, std::ostream& out, std::ostream& err);

/// The headless run of parsed settings (a script or the demo).
int runHeadless(const LaunchSettings& settings, const AppDefinition& app, std::ostream& out,
                std::ostream& err);
/// The window run of parsed settings (WindowBackend.cpp).
int runWindow(const LaunchSettings& settings, const AppDefinition& app, std::ostream& out, std::ostream& err);

// The window's and the headless picture's sizes when --size is not given follow the display
// settings (defaultWindowWidth() ... in DisplaySettings.hpp).

} // namespace engine::platform
