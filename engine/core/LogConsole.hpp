#pragma once
// How much of the log reaches the console. By default the console shows warnings and errors
// only, on standard error, each as "WHO: WHAT"; verbose, it also shows the other lines (the
// traces of what the stand-in services were asked) on standard output. The sink of Log.hpp gets
// every line either way, so tests read the traces whatever the console shows.

#include <string>
#include <string_view>

namespace engine::log {

/// The environment variable that makes the console verbose ("1"; "" or "0" leave it quiet).
inline constexpr const char* kVerboseVariable = "POTTLEBROOK_VERBOSE";

void setVerbose(bool verbose);
bool verbose();
/// Whether kVerboseVariable asks for a verbose console.
bool verboseRequestedByEnvironment();

/// A warning's or an error's console form, "WHO: WHAT": the library's "WARNING : Unit : op -
/// what" becomes "Unit: op - what"; a message that names no one is the program's.
std::string consoleForm(std::string_view message);

} // namespace engine::log
