#pragma once
// The `platform` record: which operating system and device family the program runs on, whether it
// runs in the desktop simulator, and the platform's major version. Computed once, from the
// engine's device facts, the first time it is read.

#include <optional>
#include <string>

namespace qv {

/// What the platform record is computed from.
struct DeviceFacts {
    std::string platformName; ///< as the system reports it (any case)
    std::string platformVersion;
    std::string model;
    std::string architecture;
    bool simulator = false;
    std::optional<double> displayWidthInches; ///< Android only; absent when not reported
    std::optional<double> displayHeightInches;

    /// The facts of the engine's device service.
    static DeviceFacts fromEngine();
};

struct Platform {
    // At most one of the six platform flags is set.
    bool android = false;  ///< "android"
    bool ios = false;      ///< "iphone os"
    bool tvOS = false;     ///< "tvos"
    bool win = false;      ///< "win" (desktop Windows)
    bool mac = false;      ///< "mac os x"
    bool winphone = false; ///< "winphone"
    std::string name;      ///< the platform name, lower-cased
    bool iPad = false;     ///< model "iPad" or "iPad Simulator"
    bool kindle = false;   ///< model beginning with "KF", or "Kindle Fire"
    bool tablet = false;   ///< Android: a diagonal of at least 7 inches; elsewhere iPad
    bool simulator = false;
    bool shouldEnableHighP = false;
    /// The whole leading number of the version text ("10.3" gives 10); 0 without a digit.
    int majorVersion = 0;
};

/// The platform record of a set of facts.
Platform computePlatform(const DeviceFacts& facts);
/// The whole first run of digits of a version text; 0 when it holds no digit.
int majorVersionOf(const std::string& versionText);

/// The program's `platform` record (the value of QVDevices), computed on first use.
const Platform& platform();

struct QVDevices {
    /// Computes the record again from the engine's current device facts (a restarted library,
    /// and tests that change the device settings).
    static const Platform& reload();
};

} // namespace qv
