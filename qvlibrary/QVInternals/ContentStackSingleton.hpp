#pragma once
// The shared content stack of the library's task-based start ("qvlibrary.QVInternals.
// ContentStackSingleton"): made with the default config and started on first load; every later
// load gives the same stack.

#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"

namespace qv {

struct ContentStackSingleton {
    static std::string modulePath();
    /// The shared stack, made and started on first use.
    static QVContentStackPtr get();
    /// Registers the module (its value is the stack itself).
    static void registerModule(ModuleRegistry& registry = ModuleRegistry::shared());
    /// Forgets the shared stack (stopping it), so the next use makes a new one (tests).
    static void reset();
};

} // namespace qv
