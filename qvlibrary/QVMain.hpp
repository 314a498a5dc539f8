#pragma once
// The order in which the library's modules load and which of them become program-wide globals.
//
// Every module after QVRequire loads through the library's `require` under `libPath` followed by
// its name, from the loaders that `registerModules` puts in the shared module registry. A module
// value is a `LibraryModule` naming the module; for a unit with one program-wide instance it is
// a `ModuleValue<T>` pointing at that instance. A module missing from the build (or one whose
// loading fails) is published as an absent global and the start goes on; the operations of an
// absent module are not called.
//
// Besides that start, `main` is a task-based one: the slower steps run as tasks of the
// cooperative scheduler, one slice a frame, behind the library's loading content, and then the
// game module "GameMain" is created and started. Its loading configuration is the module
// "QVLoadingConfig" of the game's configuration folder (libConfigPath).

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Runtime;
}

namespace qv {

class QVNonPreemptionManager;

struct QVMain {
    /// Registers the loaders of the library's modules (repeatable). Start-up calls it first.
    static void registerModules(ModuleRegistry& registry = ModuleRegistry::shared());

    static void requireCore(engine::Runtime& runtime);
    static void requireAnalytics();
    static void replaceEngineFunctions();
    /// The whole start, in order: core, loading screen, display globals, analytics, persistence
    /// and signal globals, the data version, the engine functions, and the economy globals.
    static void requireLegacy(engine::Runtime& runtime);

    /// The names published by the last start, in order of publication (absent ones included).
    static const std::vector<std::string>& publishedNames();

    // ---- the task-based start ------------------------------------------------------------------
    /// What the task-based start keeps while it runs.
    struct TaskStart {
        /// The loading content while it is shown.
        engine::DisplayObjectPtr contentLoading;
        /// The scheduler while tasks remain.
        std::shared_ptr<QVNonPreemptionManager> nonPreemptionManager;
        /// The game's display group and module, once created.
        engine::GroupPtr gameDisplayGroup;
        engine::Value gameMain;
    };
    static TaskStart& taskStart();

    /// Starts the library and then the game module "GameMain" over the following frames.
    /// launchArgs may carry a `notification` record, dispatched as a program-wide event.
    /// Stops with an AssertionError when QVLoadingConfig is missing or not a record ("QVLoadingConfig
    /// missing or is not a table"), or sets `loadingTime` ("QVLoadingConfig must not have a
    /// loadingTime field") or `callback` ("QVLoadingConfig.callback is never called with QVMain").
    static void main(engine::Runtime& runtime, const engine::TablePtr& launchArgs = nullptr);
    /// The listener of the program-wide "system" events: hands suspension and resumption to the
    /// game module once it exists.
    static void system(const engine::TablePtr& event);
    /// The per-frame listener while the scheduler runs: one step of it.
    static void enterFrame();
    /// Stops listening to the runtime and forgets the task-based start's state (tests).
    static void resetTaskStart();
};

} // namespace qv
