#pragma once
// Child mode: a flag kept in the settings file under "kChildMode", derived from an age (13 or
// younger is a child), and announced on the notification centre as "kChildModeNotification"
// with the new flag whenever it changes. Until the flag is first set it is absent, which differs
// from both true and false, so the first age always stores and announces it.

#include "engine/core/Value.hpp"

#include <string>

namespace qv {

struct QVChildMode {
    static constexpr const char* childModeNotification = "kChildModeNotification";
    static constexpr const char* kSettingsKey = "kChildMode";
    /// The oldest age that is still a child.
    static constexpr double kLimitAge = 13;

    /// Nothing for nil or false; otherwise stores and announces the flag for the age when it
    /// differs from the stored one.
    static void updateChildMode(const engine::Value& age);
    /// Writes the flag (saved at once), then posts the signal with it.
    static void setChildModeState(bool enabled);
    /// The stored flag, else the settings file's default for the key (nil when there is none).
    static engine::Value isChildModeEnabled();

    /// The module record {updateChildMode, setChildModeState, isChildModeEnabled,
    /// childModeNotification}, registered under <libPath>QVChildMode.
    static void registerModule();
};

} // namespace qv
