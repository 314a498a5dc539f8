#pragma once
// The library's older transition wrapper ("qvlibrary.old.QVTransition-v1", loaded by its
// versioned name or through a "QVRequireConfig" redirect of "QVTransition").
//
// Loading it (once: the loader memoises it) replaces the engine's program-wide transition
// functions (engine::transitionFunctions()) with versions that remember what they start:
//   to(target, params, add), from(target, params, add), dissolve(source, destination, duration,
//   delay, add)   the engine's own operation; the transition joins the tracked list when add is
//                 true or absent (any other value: not tracked)
//   cancel(what)  the engine's cancel when something is given; nothing for nil
// and QVTransitionv1::cancelAll() cancels every tracked transition through that cancel. The
// tracked list holds its transitions weakly and is never emptied by cancelling. The engine's own
// operations stay reachable under QV.old (the named global "QV", created when missing):
// transitionTo, transitionFrom, transitionDissolve and transitionCancel.
//
// The mix-in addTransitionControlsToTable(object) gives an object its own `transitions`, held
// weakly, by name (any value that is not a transition, numbers included) or by position:
// startTransition(transition) appends it and gives its position; startTransition(name,
// transition) cancels and removes what is stored under the name first and gives the name;
// cancelTransition(id) cancels and removes the entry (through the engine's cancel also when
// the entry was cancelled before); cancelAllTransitions() cancels every entry and keeps them. It is the engine slots of TransitionControls. Loading the module also publishes
// it program-wide as the named global "addTransitionControlsToTable" (an object argument that
// carries transition controls), replacing one published earlier.

#include "engine/core/Value.hpp"
#include "engine/time/Transitions.hpp"
#include "qvlibrary/QVTransition.hpp"

#include <vector>

namespace qv {

class ModuleRegistry;

inline constexpr const char* kQVTransitionv1ModuleName = "qvlibrary.old.QVTransition-v1";

struct QVTransitionv1 {
    /// Registers the loader of "qvlibrary.old.QVTransition-v1".
    static void registerModule(ModuleRegistry& registry);

    /// Puts the tracking functions in place (once) and publishes QV.old and the mix-in.
    static void install();
    /// Whether the engine's transition functions are the tracking ones now.
    static bool installed();
    /// Gives the engine its functions back as they were before install(), forgets the tracked
    /// transitions and takes the module's globals away (tests).
    static void uninstall();

    /// Cancels every tracked transition; the list stays as it is.
    static void cancelAll();
    /// The tracked transitions still alive, oldest first.
    static std::vector<engine::Value> trackedTransitions();

    /// Installs (or empties) the object's own transitions.
    static void addTransitionControlsToTable(TransitionControls& object);
    /// A transition (an object or record) is appended by position; any other first value names
    /// the entry for `transition`. Gives the position or the name.
    static engine::Value startTransition(TransitionControls& object, const engine::Value& idOrTransition,
                                         const engine::Value& transition = {});
    static void cancelTransition(TransitionControls& object, const engine::Value& id);
    static void cancelAllTransitions(TransitionControls& object);
};

} // namespace qv
