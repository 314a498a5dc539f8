#pragma once
// `unrequire`: makes the underlying loader forget a module, so that its next load runs it anew.
// The memo of `require` keeps its (weakly held) value: while anything still refers to the
// module's value, `require` gives that same value back.

#include "engine/core/Value.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

#include <string>

namespace qv {

struct UnrequireResult {
    bool ok = true;
    std::string message; ///< why it failed, when it failed
    explicit operator bool() const { return ok; }
};

/// Forgets module `name` in `loader`: drops its record, clears the global of that name and erases
/// the one native-library record whose key matches "LOADLIB: .*" followed by `name` (a text
/// pattern). More than one such key gives false and a message, erasing none of them.
UnrequireResult unrequire(ModuleRegistry& loader, const std::string& name);
/// The same on the program-wide registry.
UnrequireResult unrequire(const std::string& name);

/// Loads a data module (a recipe script, a level list) and forgets it at once, as the game does,
/// so that the loader does not keep it.
engine::Value requireDataModule(const std::string& name);

} // namespace qv
