#pragma once
// Ready-made functions that a game's interaction rules put into their criteria: updates that
// record one usage event in an interaction's usage data, and conditions that test what was
// recorded against the criterion's target. Each takes the interaction's data table (one entry
// per criterion name) and the criterion's name; "stored" below means data[name].
//
// Updates (data, name, value):
//   incremental  stored = (stored, 0 when absent) + 1; the value is ignored
//   flag         stored = false when the value is exactly false, else true
//   flagVersion  stored (a table, made when absent) gets, under the build's version code as text,
//                false when the value is exactly false, else true
//   value        stored = the value; nil removes the entry
// Conditions (data, name, target):
//   timeDiffInDays  nothing stored, or (now - stored) / 86400 >= target (now: the socket clock)
//   flag            (stored present and not false) == target
//   flagVersion     stored table not empty, its highest version (compared as numbers) holds true,
//                   and (the current version's entry, false when absent) == target
//
// The build's version code is `versionCode` of QVBuildSettingsInfo.

#include "engine/core/Value.hpp"

#include <functional>
#include <string>

namespace qv {

using InteractionUpdate =
    std::function<void(const engine::TablePtr& data, const std::string& name, const engine::Value& value)>;
using InteractionCondition =
    std::function<bool(const engine::TablePtr& data, const std::string& name, const engine::Value& target)>;

struct QVInteractionCommonActions {
    // updates
    static void incremental(const engine::TablePtr& data, const std::string& name,
                            const engine::Value& value);
    static void flag(const engine::TablePtr& data, const std::string& name, const engine::Value& value);
    static void flagVersion(const engine::TablePtr& data, const std::string& name,
                            const engine::Value& value);
    static void value(const engine::TablePtr& data, const std::string& name, const engine::Value& value);

    // conditions
    static bool timeDiffInDays(const engine::TablePtr& data, const std::string& name,
                               const engine::Value& target);
    static bool flagHolds(const engine::TablePtr& data, const std::string& name, const engine::Value& target);
    static bool flagVersionHolds(const engine::TablePtr& data, const std::string& name,
                                 const engine::Value& target);

    /// The build's version code as text ("" when the build settings give none).
    static std::string currentVersionCode();
};

} // namespace qv
