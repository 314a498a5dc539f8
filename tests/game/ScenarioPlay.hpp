#pragma once
// Plays a committed scenario file (relative to the game's test folder) on a landscape headless
// driver that `build` sets up, as a player's path through one screen: the file is read and
// parsed, the driver is made (kept by the caller, who tears it down) and started, and the
// commands run. A file that is missing or does not parse counts as a failed run.

#include "engine/files/Files.hpp"
#include "engine/platform/DisplaySettings.hpp"
#include "engine/platform/HeadlessDriver.hpp"
#include "engine/platform/Scenario.hpp"
#include "engine/platform/ScenarioRunner.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace gametest {

struct ScenarioRun {
    int exitCode = 2;
    /// What the run reported on its error stream (or why it did not run).
    std::string errors;
};

inline ScenarioRun playScenario(std::unique_ptr<engine::platform::HeadlessDriver>& driver,
                                const std::string& relativePath, const std::string& screenshotsDir,
                                const std::function<void(engine::Runtime&)>& build) {
    const std::string script = std::string(POTTLEBROOK_GAME_TESTS_DIR) + "/" + relativePath;
    auto text = engine::files::readFile(script);
    if (!text) return {2, "cannot read " + script};
    auto parsed = engine::platform::parseScenario(*text);
    if (!parsed.ok()) return {2, "cannot parse " + script};

    // The game's landscape area: 480 across, 320 high.
    engine::platform::DisplaySettings display;
    display.orientation = engine::platform::Orientation::Landscape;
    engine::platform::setDisplaySettings(display);
    engine::platform::HeadlessOptions options;
    options.screenshotsDir = screenshotsDir;
    driver = std::make_unique<engine::platform::HeadlessDriver>(options);
    driver->start(build);
    std::ostringstream out, err;
    const std::string name = std::filesystem::path(relativePath).filename().string();
    const int code = engine::platform::runScenario(*driver, parsed.commands, name, out, err);
    return {code, err.str()};
}

} // namespace gametest
