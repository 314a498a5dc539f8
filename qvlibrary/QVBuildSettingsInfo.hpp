#pragma once
// The build-settings record (`QVBuildSettingsInfo`): the facts of this build (`appName`,
// `bundleId`, `version`, `versionCode`, `usesFeatures`, `buildName`, `parseEnvironment`) that the
// build process writes into the resource file "QVBuildSettings.json". Read once, through the file
// backend of the table-to-disk store; false when the file is missing or is not JSON.

#include "engine/core/Value.hpp"

namespace qv {

struct QVBuildSettingsInfo {
    /// "QVBuildSettings.json"
    static const char* fileName() { return "QVBuildSettings.json"; }
    /// The module value: the record, or false. Read on first use and kept for the run.
    static const engine::Value& get();
    /// Reads the file again (a restarted library, tests).
    static const engine::Value& reload();
    /// Registers the module "qvlibrary.QVBuildSettingsInfo" with the shared registry.
    static void registerModule();
};

} // namespace qv
