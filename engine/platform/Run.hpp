#pragma once
// The program's run function: parses the command line, sets up the folders and plays the app in
// a window (SDL2) or headless (a scenario script or the built-in demo).
//
// Exit codes: 0 success; 1 a scenario check failed or the window could not be opened; 2 a bad
// command line or a bad scenario script (nothing is run then).

#include "engine/platform/CommandLine.hpp"
#include "engine/platform/HeadlessDriver.hpp"

#include <iosfwd>
#include <string>
#include <vector>

namespace engine::platform {

int run(int argc, char** argv, const AppStart& appStart);
/// The same with the arguments after the program name, printing to the given streams (tests).
int run(const std::vector<std::string>& args, const AppStart& appStart, std::ostream& out, std::ostream& err);

/// The headless run of parsed settings (a script or the demo).
int runHeadless(const LaunchSettings& settings, const AppStart& appStart, std::ostream& out,
                std::ostream& err);
/// The window run of parsed settings (WindowBackend.cpp).
int runWindow(const LaunchSettings& settings, const AppStart& appStart, std::ostream& out, std::ostream& err);

/// The scenario the demo plays: the first screen, a tap on "Play", the screen after it.
const std::string& demoScenario();

/// The window's size when --size is not given.
inline constexpr int kDefaultWindowWidth = 480;
inline constexpr int kDefaultWindowHeight = 720;

} // namespace engine::platform
