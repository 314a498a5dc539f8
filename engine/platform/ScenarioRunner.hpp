#pragma once
// Plays a parsed scenario through a HeadlessDriver.

#include "engine/platform/HeadlessDriver.hpp"
#include "engine/platform/Scenario.hpp"

#include <iosfwd>
#include <string>
#include <vector>

namespace engine::platform {

/// Plays the commands in order. `tap "TEXT"` and `expect "TEXT"` find the topmost visible object
/// showing that text or named so. `dump` prints to `out`; screenshots are announced on `out`. The
/// first failing command (an `expect` or `tap "TEXT"` that finds nothing, a screenshot that cannot
/// be written) stops the run with "SCRIPT:LINE: command: reason" on `err`. Gives the exit code:
/// 0 when every command ran, 1 after a failure. When the app exits (requestExit, an unhandled
/// back key) the run ends there: 0 at the last command, 1 when commands were left.
int runScenario(HeadlessDriver& driver, const std::vector<ScenarioCommand>& commands,
                const std::string& scriptName, std::ostream& out, std::ostream& err);

/// The most parse errors formatScenarioErrors lists; it counts the others in one line.
inline constexpr std::size_t kMaxScenarioErrorsShown = 20;

/// Formats parse errors, one a line: "SCRIPT:LINE: message", their control bytes escaped.
std::string formatScenarioErrors(const std::vector<ScenarioError>& errors, const std::string& scriptName);

} // namespace engine::platform
