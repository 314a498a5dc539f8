#pragma once
// Registration of a data module: a module loaded by name whose value is a record made by a C++
// function. Every load that runs the loader makes the record anew, so values taken at load (a
// setting, the screen size) follow the state of that moment; the registry keeps the record of a
// load for every later user until the module is forgotten.

#include "engine/core/Value.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

#include <string>

namespace game {

inline void registerDataModule(qv::ModuleRegistry& registry, const std::string& name,
                               engine::TablePtr (*make)()) {
    registry.registerModule(name, [make](const std::string&) { return engine::Value(make()); });
}

} // namespace game
