#include "qvlibrary/QVVersion.hpp"

#include "qvlibrary/QVSettingsFile.hpp"

namespace qv {

double& QVVersion::configuredVersion() {
    static double version = 1;
    return version;
}

bool QVVersion::init() {
    if (getVersion()) return true;
    QVSettings().write(settingsKey(), configuredVersion());
    return false;
}

std::optional<double> QVVersion::getVersion() {
    engine::Value stored = QVSettings().read(settingsKey());
    if (!stored.isNumber()) return std::nullopt;
    return stored.asNumber();
}

bool QVVersion::canForwardToVersion(double version) {
    return version <= configuredVersion();
}

} // namespace qv
