#pragma once
// Vibrates the device through one call that honours the player's switch, kept in the settings
// file under "kQVVibrateEnabled" (absent means on).

namespace qv {

inline constexpr const char* kQVVibrateEnabledKey = "kQVVibrateEnabled";

struct QVVibrate {
    /// Reads the stored switch (absent counts as on); runs when the module loads.
    static bool init();
    static bool getEnabled();
    /// Keeps and stores the switch when it changes, or always with `force`.
    static void setEnabled(bool enabled, bool force = false);
    /// Vibrates once while the switch is on.
    static void vibrate();
};

} // namespace qv
