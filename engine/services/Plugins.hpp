#pragma once
// Native plug-ins by name.
//
// A native build registers its plug-ins under fixed names ("plugin.crashlytics", "QVNNativeInfo"
// ...). A desktop build has none, so every lookup misses and the callers take their "missing
// plug-in" path, unless a test (or a substitute service) registers one. A registered plug-in is a
// factory, run once on the first load; later loads give the same value, as a module loader does.

#include "engine/core/Value.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine::plugins {

/// Makes the plug-in's value: an engine::Object or a Table of functions.
using Factory = std::function<Value()>;

/// Registers (or replaces) the factory of a plug-in. A replaced plug-in is made afresh on its next load.
void registerPlugin(const std::string& name, Factory factory);
/// Removes a plug-in and its loaded value; false when it was not registered.
bool unregisterPlugin(const std::string& name);
/// Removes every plug-in (tests start from a desktop without plug-ins).
void clear();

/// Whether the native build has a package of this name: registered (preloaded) or already loaded.
bool isRegistered(const std::string& name);
/// Whether the plug-in was loaded already.
bool isLoaded(const std::string& name);
/// The registered names, sorted.
std::vector<std::string> names();

/// Loads a plug-in: its value, or nullopt with `error` set to "module '<name>' not found" when no
/// plug-in of that name exists, or to the factory's error text when its factory failed (threw
/// or gave nil). A failed factory is tried again on the next load.
std::optional<Value> load(const std::string& name, std::string* error = nullptr);

} // namespace engine::plugins
