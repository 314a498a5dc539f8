#pragma once
// The program's command line and the launch settings it gives.
//
//   pottlebrook [--headless] [--script FILE] [--demo] [--screenshots DIR] [--data-dir DIR]
//               [--resources DIR] [--platform NAME] [--store NAME] [--simulator] [--size WxH]
//               [--frames N] [--capture FILE] [--open-url URL] [--verbose] [--help] [URL]
//
// The settings are kept program-wide (launchSettings()) so that services started later (device
// facts, the store) read which platform and store the program acts as.

#include <string>
#include <vector>

namespace engine::platform {

struct LaunchSettings {
    bool headless = false;
    std::string scriptPath;           // --script FILE: a scenario played headless
    bool demo = false;                // --demo: the built-in headless demo scenario
    std::string screenshotsDir;       // --screenshots DIR: where `screenshot NAME` writes NAME.png
    std::string dataDir;              // --data-dir DIR: save data; empty = the user's data folder
    std::string resourcesDir;         // --resources DIR: read-only game data; empty = next to the program
    std::string platform = "android"; // --platform NAME: the platform the program acts as
    std::string store = "google";     // --store NAME: the store the program acts as
    bool simulator = false;           // --simulator: simulator behaviour
    int width = 0; // --size WxH: window (or headless picture) size in pixels; 0 = the backend's default
    int height = 0;
    long frames = 0;         // --frames N: quit after N frames (0 = run until asked to quit)
    std::string capturePath; // --capture FILE: with --frames, the window's last frame saved as a PNG
    std::string openUrl;     // --open-url URL, or a URL argument: the app is opened through it
    bool verbose = false;    // --verbose: the console shows every line, the services' traces too
};

/// The largest --size taken: what the renderer holds in one picture, on either backend.
inline constexpr long kMaxPictureSide = 8192;
inline constexpr long kMaxPicturePixels = 7680L * 4320L; // an 8K screen's (shown as 7680x4320)

/// The outcome of parsing: settings, or an error message (exit code 2), or a request for help.
struct CommandLineResult {
    LaunchSettings settings;
    bool ok = true;
    bool help = false;
    std::string error; // one line, without the program name
};

/// Parses the arguments after the program name.
CommandLineResult parseCommandLine(const std::vector<std::string>& args);
CommandLineResult parseCommandLine(int argc, const char* const* argv);

/// The usage text printed by --help (and after an error hint).
std::string usageText();

/// The platform names and store names the options accept.
const std::vector<std::string>& platformNames();
const std::vector<std::string>& storeNames();

/// The settings of this run (defaults until setLaunchSettings is called).
const LaunchSettings& launchSettings();
void setLaunchSettings(const LaunchSettings& settings);

} // namespace engine::platform
