#pragma once
// Console output of the engine and the library. Every line goes to an optional sink, so tests can
// read what was printed, and to the console as LogConsole.hpp says (warnings and errors only).

#include <functional>
#include <string>
#include <string_view>

namespace engine::log {

enum class Level { Debug, Info, Warning, Error };

void print(Level level, std::string_view message);
inline void debug(std::string_view message) { print(Level::Debug, message); }
inline void info(std::string_view message) { print(Level::Info, message); }
inline void warning(std::string_view message) { print(Level::Warning, message); }
inline void error(std::string_view message) { print(Level::Error, message); }

using Sink = std::function<void(Level, std::string_view)>;
/// Replaces the extra sink (pass nullptr to remove it); gives the previous one.
Sink setSink(Sink sink);
/// Keeps lines from reaching the console (the sink still gets them); tests use it.
void setConsoleEnabled(bool enabled);

} // namespace engine::log
