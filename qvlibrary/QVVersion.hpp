#pragma once
// The data version of the saved data. The game declares in its configuration module
// `QVVersionConfig` the data version it expects (`version`), the migration steps (`fixtures`,
// entry N takes data from version N-1 to N: a function, or {module, load} naming a function of a
// module; a missing entry is a step with nothing to do) and an optional `initialSetup` run once
// on a fresh install. `init` brings the stored version (settings key "QVVersionNumber") up to the
// declared one, one saved step at a time, records the first install ("kAppInstallTime",
// "kAppInstallLocalDateTime") and reports an install or a new build version to analytics
// ("QV-General", "Install" or "Update", the build's version string; "kLoggedVersion").

#include "engine/core/Value.hpp"

#include <optional>
#include <string>

namespace qv {

struct QVVersion {
    /// "QVVersionNumber"
    static const char* settingsKey() { return "QVVersionNumber"; }
    static const char* loggedVersionKey() { return "kLoggedVersion"; }
    static const char* installTimeKey() { return "kAppInstallTime"; }
    static const char* installLocalDateTimeKey() { return "kAppInstallLocalDateTime"; }

    /// Migrates, records and reports; gives whether a data version was stored before the call.
    /// Stops with an assertion when the game has no `QVVersionConfig`.
    static bool init();
    /// The stored data version, none before `init` has run once.
    static std::optional<double> getVersion();
    /// True when `version` is not greater than the configured version.
    static bool canForwardToVersion(double version);
    /// Runs the fixtures from the stored version up to `targetVersion`, saving after each step;
    /// stops at the first fixture that does not give a true value.
    static void forwardToVersion(double targetVersion);
    /// Calls a function entry, or the `load` function of the record's `module`.
    static engine::Value loadFixture(const engine::Value& fixture);
    /// True only in the run in which `init` recorded the first install.
    static bool isFirstSession();
    static engine::Value getInstallTime();
    static engine::Value getInstallLocalDateTime();
    /// The build's version string ("version" of the build settings), "Unknown" without them.
    static std::string buildVersion();
    /// Forgets the run's first-session mark (a restarted library, tests).
    static void reset();
};

} // namespace qv
