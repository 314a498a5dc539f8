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
//   timestamp    stored = the socket time now; the value is ignored
// Conditions (data, name, target):
//   equals          (stored, 0 when absent) == target
//   greater         (stored, 0 when absent) >= target
//   multiple        (stored, 0 when absent) is not 0 and a whole multiple of target
//   timeDiffInDays  nothing stored, or (now - stored) / 86400 >= target (now: the socket clock)
//   timeDiffInSeconds  nothing stored, or now - stored >= target
//   flag            (stored present and not false) == target
//   flagVersion     stored table not empty, its highest version (compared as numbers) holds true,
//                   and (the current version's entry, false when absent) == target
//   flagOnCurrentVersion  (the current version's entry, false when absent) == target
//   versionUpdate   the number stored under "version" (target when none) < the build's code
// Resets (data, name): incremental and flag remove the stored value.
// After-action updateVersion: data.version = the build's version code as text.
//
// The build's version code is `versionCode` of QVBuildSettingsInfo. As function values (the
// form the interaction rules hold) each takes the interaction's usage data {data = ...} first.

#include "engine/core/Value.hpp"

#include <functional>
#include <optional>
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
    static void timestamp(const engine::TablePtr& data, const std::string& name, const engine::Value& value);

    // conditions
    static bool timeDiffInDays(const engine::TablePtr& data, const std::string& name,
                               const engine::Value& target);
    static bool flagHolds(const engine::TablePtr& data, const std::string& name, const engine::Value& target);
    static bool flagVersionHolds(const engine::TablePtr& data, const std::string& name,
                                 const engine::Value& target);
    static bool equals(const engine::TablePtr& data, const std::string& name, const engine::Value& target);
    static bool greater(const engine::TablePtr& data, const std::string& name, const engine::Value& target);
    static bool multiple(const engine::TablePtr& data, const std::string& name, const engine::Value& target);
    static bool timeDiffInSeconds(const engine::TablePtr& data, const std::string& name,
                                  const engine::Value& target);
    static bool flagOnCurrentVersion(const engine::TablePtr& data, const std::string& name,
                                     const engine::Value& target);
    static bool versionUpdate(const engine::TablePtr& data, const std::string& name, const engine::Value& target);

    // resets
    static void resetValue(const engine::TablePtr& data, const std::string& name);
    // after the action
    static void updateVersion(const engine::TablePtr& data);

    /// The four tables {update, condition, reset, afterAction} of function values over usage
    /// data records: update(usageData, name, value), condition(usageData, name, target),
    /// reset(usageData, name), afterAction(interaction). A new record on each call.
    static engine::TablePtr tables();
    /// The data table of a usage data record ({data = ...}), or the table itself when it has no
    /// `data` field; null for anything else.
    static engine::TablePtr dataOf(const engine::Value& usageData);
    /// The build's version code as a number, when it is one (a number or numeric text).
    static std::optional<double> currentVersionNumber();

    /// The build's version code as text ("" when the build settings give none).
    static std::string currentVersionCode();
};

} // namespace qv
