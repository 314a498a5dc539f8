#pragma once
// How much of the log reaches the console. By default the console shows warnings and errors
// only, each as "WHO: WHAT"; verbose, it also shows the other lines (the traces of what the
// stand-in services were asked). Every line goes to standard error, written whole as it is
// printed (not held back when the stream is a pipe), with its control bytes escaped. The sink of
// Log.hpp gets every line either way, unchanged, so tests read the traces whatever the console
// shows.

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

/// `text` safe to show on a terminal: control bytes (an escape, a carriage return, DEL, the C1
/// controls), and bytes that are not well-formed UTF-8, written as \xNN (\r, and \n and \t
/// unless `keepLines`, as \r, \n, \t); printable UTF-8 is kept as it is.
std::string printable(std::string_view text, bool keepLines = false);

} // namespace engine::log
