/*
 * Keeps the player's vibration switch in memory, read from the settings file on first use, and
 * asks the device to vibrate only while it is on.
 */
#include "qvlibrary/QVVibrate.hpp"

#include "engine/services/Device.hpp"
#include "qvlibrary/QVSettingsFile.hpp"

#include <optional>

namespace qv {

namespace {
std::optional<bool> gEnabled;
} // namespace

bool QVVibrate::init() {
    gEnabled = QVSettingsFile::shared().read(kQVVibrateEnabledKey, true).truthy();
    return *gEnabled;
}

bool QVVibrate::getEnabled() {
    return gEnabled ? *gEnabled : init();
}

void QVVibrate::setEnabled(bool enabled, bool force) {
    // An unchanged value skips the file write.
    if (getEnabled() == enabled && !force) return;
    gEnabled = enabled;
    QVSettingsFile::shared().write(kQVVibrateEnabledKey, enabled);
}

void QVVibrate::vibrate() {
    if (getEnabled()) engine::device::vibrate();
}

} // namespace qv
