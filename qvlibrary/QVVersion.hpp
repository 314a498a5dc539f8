#pragma once
// The data version of the saved data. This unit holds what other units read of it: the stored
// data version (settings key "QVVersionNumber") and whether data of a version can be taken
// forward by this build (not above the game's configured version). `init` stores the configured
// version on the first run; the migration fixtures and the install or update analytics hit of a
// full data-version step are not part of this unit yet.

#include "engine/core/Value.hpp"

#include <optional>

namespace qv {

struct QVVersion {
    /// "QVVersionNumber"
    static const char* settingsKey() { return "QVVersionNumber"; }
    /// The game's data version (`version` of QVVersionConfig); 1 unless the game sets it.
    static double& configuredVersion();
    /// First run: stores the configured version. Gives whether the data was versioned before.
    static bool init();
    /// The stored data version, none before `init` has run once.
    static std::optional<double> getVersion();
    /// True when `version` is not greater than the configured version.
    static bool canForwardToVersion(double version);
};

} // namespace qv
