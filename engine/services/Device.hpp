#pragma once
// Device facts: which platform the program acts as, the device identifier, model, versions,
// locale, display metrics and the app's version.
//
// A desktop build acts as a phone of one platform and one store, picked on the command line
// (DeviceSettings, filled by the platform layer and handed to configure()). By default it acts as
// an Android 14 device of the Google store, not in the simulator. The device identifier is a
// random id made once per data folder and kept in its Documents folder.

#include "engine/core/Value.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace engine::device {

/// The platform names the program can act as, as the system reports them.
inline constexpr std::string_view kPlatformNames[] = {"android", "iphone os", "tvos",
                                                      "win",     "mac os x",  "winphone"};
/// The stores a build can serve.
inline constexpr std::string_view kStoreNames[] = {"google", "apple", "amazon", "microsoft"};

struct DeviceSettings {
    std::string platform = "android"; // one of kPlatformNames
    std::string store = "google";     // one of kStoreNames
    bool simulator = false;
    // Optional overrides; empty/absent means the platform's default.
    std::string platformVersion; // "14" on Android, "17.0" on iOS ...
    std::string model;           // e.g. "iPad", "Kindle Fire"
    std::string architecture;
    std::string locale; // "de_DE"; default from LC_ALL / LC_MESSAGES / LANG
    std::optional<double> approximateDpi;
    std::optional<double> displayWidthInches;
    std::optional<double> displayHeightInches;
    /// Whether another app's audio is playing (iOS asks before mixing); a desktop has none
    /// unless a test says so.
    bool otherAudioIsPlaying = false;
    int pixelWidth = 320; // the window's (or headless picture's) size in pixels
    int pixelHeight = 480;

    /// Setters for the command line: false (and the value unchanged) for an unknown name.
    bool setPlatform(std::string_view name);
    bool setStore(std::string_view name);
    void setSimulator(bool on) { simulator = on; }
};

/// Replaces the settings (the platform layer calls it after reading the command line). Unknown
/// platform or store names are warned about and replaced by the defaults; gives false then.
bool configure(const DeviceSettings& settings);
const DeviceSettings& settings();

/// Platform name, lower case ("android", "iphone os", ...).
std::string platformName();
/// Platform version text ("14" on Android by default).
std::string platformVersion();
/// Android API level of the platform version (34 for 14); 0 on other platforms.
int androidApiLevel();
std::string model();
std::string architecture();
/// "simulator" in simulator mode, else "device".
std::string environment();
bool isSimulator();
/// The store flag: "google", "apple", "amazon" or "microsoft".
std::string store();

/// A stable identifier: 32 lower-case hex digits, made at random once per data folder and kept
/// in its Documents folder (re-made when the kept one is missing or damaged).
std::string deviceId();

/// Locale identifier ("en_US"), language ("en") and country ("US").
std::string localeIdentifier();
std::string language();
std::string country();

/// Display facts: approximate dots per inch and the display's size in inches.
double approximateDpi();
double displayWidthInches();
double displayHeightInches();
/// Android's density bucket name for the dpi ("mdpi", "hdpi", "xhdpi", ...).
std::string displayDensityName();

/// The app's version text and numeric version code, filled from the build settings.
void setAppVersion(std::string versionText, int versionCode = 0);
void setAppName(std::string name);
std::string appVersion();
int appVersionCode();
std::string appName();

/// Whether another app's audio is playing now (iOS).
bool otherAudioIsPlaying();
/// The audio session's mix with other apps' audio ("ambient" mixes, "soloAmbient" silences them);
/// accepted and kept, with no effect on a desktop.
void setAudioSessionMode(std::string mode);
std::string audioSessionMode();

/// A fact by the names the scripts ask for: "platform", "platformName", "platformVersion",
/// "model", "name", "architectureInfo", "environment", "deviceID", "appVersionString",
/// "appName", "androidApiLevel", "androidAppVersionCode", "androidDisplayApproximateDpi",
/// "androidDisplayWidthInInches", "androidDisplayHeightInInches", "androidDisplayDensityName",
/// "store", "locale", "language", "country". nil for an unknown name; the Android display facts
/// are nil when acting as another platform.
Value fact(std::string_view key);

/// Vibrates the device once. A desktop cannot: it counts the requests, for tests and checks.
void vibrate();
/// The vibrations asked for since the start or the last clearVibrations().
int vibrationCount();
void clearVibrations();

} // namespace engine::device
