#pragma once
// The program's run function: parses the command line, sets up the folders and plays the app in
// a window (SDL2) or headless (a scenario script or the program's demo).
//
// The engine has no stage of its own: the program says what it is in an AppDefinition, its first
// stage above all, and main() hands it to run() (game/main.cpp):
//
//   return engine::platform::run(argc, argv, game::gameApp());
//
// Before anything is played the start checks its folders: the data folder is made when missing,
// must take writes and is held for this program alone (InstanceLock.hpp: a later start on the
// same folder hands its launch URL to the running program and ends with exit code 0); the
// resource folder must hold the files the program names as its data.
//
// Exit codes: 0 success (or the game handed over to the one already running); 1 a scenario check
// failed, the window could not be opened, or a launch URL could not be handed over; 2 a bad command
// line, a bad or too large scenario script, or an unusable data or resource folder (nothing is
// run then).

#include "engine/platform/CommandLine.hpp"
#include "engine/platform/DisplaySettings.hpp"
#include "engine/platform/HeadlessDriver.hpp"

#include <functional>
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
    /// Files and folders of the resource folder that show it holds the program's data (relative
    /// to it); a start whose resource folder lacks one is refused (exit code 2). Empty: no check.
    std::vector<std::string> requiredResources;
    /// The window's class, by which a desktop matches the window to the program's launcher (its
    /// entry's StartupWMClass). Empty: the program's file name, as SDL gives it.
    std::string windowClass;
    /// The window's icon: a PNG in the resource folder (the picture the launcher shows). Empty,
    /// or unreadable: the window has the desktop's default icon.
    std::string windowIcon;
    /// Called once the run has ended (after "applicationExit": the window closed, the program
    /// exited, the headless run's end), before run() returns: the program finishes its writes
    /// and closes its files.
    std::function<void()> atExit;
};

int run(int argc, char** argv, const AppDefinition& app);
/// The same with the arguments after the program name, printing to the given streams (tests).
int run(const std::vector<std::string>& args, const AppDefinition& app, std::ostream& out, std::ostream& err);

/// Makes the data folder when it does not exist; gives why it cannot be one ("" when it is).
std::string prepareDataFolder(const std::string& dataDir);

/// The headless run of parsed settings (a script or the demo).
int runHeadless(const LaunchSettings& settings, const AppDefinition& app, std::ostream& out,
                std::ostream& err);
/// The window run of parsed settings (WindowBackend.cpp).
int runWindow(const LaunchSettings& settings, const AppDefinition& app, std::ostream& out, std::ostream& err);

// The window's and the headless picture's sizes when --size is not given follow the display
// settings (defaultWindowWidth() ... in DisplaySettings.hpp).

} // namespace engine::platform
