/*
 * Answers what device the program acts as, from one shared State that configure() and the app
 * setters fill. A typical answer takes an override from DeviceSettings first, then a default
 * picked by platform or read from the host, SDL or the environment. fact() sits on top and turns a
 * script's key into a call to one of these functions. The device id comes from memory, then from
 * its file, and is made at random when neither holds a usable one. Until configure() runs, the
 * defaults in DeviceSettings apply.
 */
#include "engine/services/Device.hpp"

#include "engine/core/Log.hpp"
#include "engine/files/Files.hpp"

#include <SDL.h>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <random>
#include <sys/utsname.h>

namespace engine::device {
namespace {

constexpr const char* kDeviceIdFile = ".pottlebrook-device-id";
constexpr double kDefaultDpi = 160;

// The mutex is not recursive, so code that holds it must not call another function here that locks
// it, such as appName().
struct State {
    std::mutex mutex;
    DeviceSettings settings;
    std::string appVersion = "1.0";
    int appVersionCode = 1;
    std::string appName = "Pottlebrook";
    std::string audioSessionMode = "soloAmbient";
    std::string idFolder; // Documents folder the cached id belongs to
    std::string id;
};

State& state() {
    static State s;
    return s;
}

template <class Names>
bool known(const Names& names, std::string_view name) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// The cast to unsigned char matters: std::tolower is undefined for most negative values, which a
// plain char can hold for bytes above 127.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Upper-case digits fail the test, as randomId() writes lower case; deviceId() then replaces such
// an id.
bool isHexId(const std::string& s) {
    return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string randomId() {
    std::random_device rd;
    std::mt19937_64 gen((static_cast<std::uint64_t>(rd()) << 32) ^ rd());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    // 16 divides 2^64 evenly, so the remainder favours no digit.
    for (int i = 0; i < 32; ++i)
        id += kHex[gen() % 16];
    return id;
}

// A failed uname() or an empty machine name gives "unknown", so the result is not empty.
std::string hostArchitecture() {
    utsname u{};
    if (uname(&u) == 0 && u.machine[0] != '\0') return u.machine;
    return "unknown";
}

/// "de_DE.UTF-8@euro" -> "de_DE"; "C"/"POSIX"/"" -> "".
std::string cleanLocale(std::string_view raw) {
    std::string s(raw.substr(0, raw.find_first_of(".@")));
    if (s == "C" || s == "POSIX") return "";
    // Accepts the dash form too: "de-DE" becomes "de_DE", which language() and country() split at
    // the underscore.
    std::replace(s.begin(), s.end(), '-', '_');
    return s;
}

std::string environmentLocale() {
    // A variable that is unset, empty or cleans to nothing passes the turn to the next: LC_ALL=C
    // with just LANG=de_DE.UTF-8 beside it gives "de_DE".
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) {
            std::string l = cleanLocale(v);
            if (!l.empty()) return l;
        }
    }
    return "en_US";
}

// 0 stands for unknown: video not started, a failed query or no positive value. approximateDpi()
// then uses its default.
double sdlDpi() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return 0;
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) != 0 || ddpi <= 0) return 0;
    return ddpi;
}

} // namespace

// The lower-cased form is what gets stored, so "Android" becomes "android" and the plain
// comparisons with platform names elsewhere hold.
bool DeviceSettings::setPlatform(std::string_view name) {
    std::string l = lower(name);
    if (!known(kPlatformNames, l)) return false;
    platform = l;
    return true;
}

bool DeviceSettings::setStore(std::string_view name) {
    std::string l = lower(name);
    if (!known(kStoreNames, l)) return false;
    store = l;
    return true;
}

// Works on a copy and takes the lock just for the final move, so no warning is logged while the
// mutex is held. A corrected pixel size does not make the result false.
bool configure(const DeviceSettings& s) {
    DeviceSettings checked = s;
    bool ok = true;
    if (!checked.setPlatform(s.platform)) {
        log::warning("device: unknown platform '" + s.platform + "', acting as android");
        // A refused setter leaves the unknown name in the copy, so it has to be overwritten here.
        checked.platform = "android";
        ok = false;
    }
    if (!checked.setStore(s.store)) {
        log::warning("device: unknown store '" + s.store + "', using google");
        checked.store = "google";
        ok = false;
    }
    if (checked.pixelWidth <= 0) checked.pixelWidth = 320;
    if (checked.pixelHeight <= 0) checked.pixelHeight = 480;
    auto& st = state();
    std::lock_guard lock(st.mutex);
    st.settings = std::move(checked);
    return ok;
}

// The reference leads into the static State, so its contents change with the next configure().
const DeviceSettings& settings() {
    return state().settings;
}

std::string platformName() {
    return settings().platform;
}

std::string platformVersion() {
    const auto& s = settings();
    if (!s.platformVersion.empty()) return s.platformVersion;
    const std::string& p = s.platform;
    if (p == "android") return "14";
    if (p == "iphone os" || p == "tvos") return "17.0";
    if (p == "mac os x") return "14.0";
    if (p == "winphone") return "8.1";
    if (p == "win") return "10.0";
    return "";
}

int androidApiLevel() {
    if (platformName() != "android") return 0;
    // Major version -> API level of its first release.
    static constexpr int kLevels[][2] = {{4, 19},  {5, 21},  {6, 23},  {7, 24},  {8, 26},  {9, 28},
                                         {10, 29}, {11, 30}, {12, 31}, {13, 33}, {14, 34}, {15, 35}};
    // atoi stops at the first non-digit, so "5.1.1" gives 5; text without a leading number gives
    // 0.
    int major = std::atoi(platformVersion().c_str());
    if (major <= 0) return 0;
    int level = 1;
    // The table must stay in rising order, as the last row not above major wins. Versions 1 to 3
    // match no row and keep level 1.
    for (const auto& [version, api] : kLevels) {
        if (version <= major) level = api;
    }
    // Past the table each major version counts as one more level: 16 gives 35 + 1 = 36. A new row
    // means changing the constants here too.
    return major > 15 ? 35 + (major - 15) : level;
}

std::string model() {
    const auto& s = settings();
    if (!s.model.empty()) return s.model;
    if (s.platform == "iphone os") return s.simulator ? "iPhone Simulator" : "iPhone";
    if (s.platform == "tvos") return "AppleTV";
    return "Desktop";
}

std::string architecture() {
    const auto& s = settings();
    if (!s.architecture.empty()) return s.architecture;
    if (s.platform == "iphone os") {
        // rfind() with position 0 is a prefix test, so "iPad" and "iPad Air" both match. Asking
        // model() lets a model override steer the architecture as well.
        if (model().rfind("iPad", 0) == 0) return "iPad13,1";
        return "iPhone15,2";
    }
    if (s.platform == "tvos") return "AppleTV11,1";
    return hostArchitecture();
}

std::string environment() {
    return isSimulator() ? "simulator" : "device";
}
bool isSimulator() {
    return settings().simulator;
}
std::string store() {
    return settings().store;
}

std::string deviceId() {
    auto& st = state();
    // Held across the file work, so two threads asking at once cannot make two different ids.
    std::lock_guard lock(st.mutex);
    const std::string folder = files::folderPath(files::Folder::Documents);
    // The cached id counts for one folder; when the Documents folder changes, the id is read or
    // made again for the new one.
    if (!st.id.empty() && st.idFolder == folder) return st.id;
    const std::string path = files::pathFor(kDeviceIdFile, files::Folder::Documents);
    std::string id;
    if (auto kept = files::readFile(path)) {
        id = *kept;
        // Drops the newline added on writing, which would make 33 characters and fail isHexId().
        while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back())))
            id.pop_back();
    }
    if (!isHexId(id)) {
        id = randomId();
        // A failed write is just logged: the new id is still cached below and serves until the
        // folder changes or the program ends.
        if (auto r = files::writeFile(path, id + "\n"); !r) {
            log::warning("device: cannot keep the device id in " + path + ": " + r.message);
        }
    }
    st.idFolder = folder;
    st.id = id;
    return id;
}

// An override that cleans to nothing, such as "C", falls back to the environment as an empty one
// does.
std::string localeIdentifier() {
    std::string l = cleanLocale(settings().locale);
    return l.empty() ? environmentLocale() : l;
}

std::string language() {
    std::string l = localeIdentifier();
    // With no underscore, find() gives npos and substr() keeps the whole text, so "de" stays "de".
    return lower(l.substr(0, l.find('_')));
}

std::string country() {
    std::string l = localeIdentifier();
    auto pos = l.find('_');
    if (pos == std::string::npos) return "";
    std::string c = l.substr(pos + 1);
    for (char& ch : c)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return c;
}

double approximateDpi() {
    const auto& s = settings();
    // An override of zero or below is ignored, so the inch functions below do not divide by zero.
    if (s.approximateDpi && *s.approximateDpi > 0) return *s.approximateDpi;
    double dpi = sdlDpi();
    return dpi > 0 ? dpi : kDefaultDpi;
}

double displayWidthInches() {
    const auto& s = settings();
    if (s.displayWidthInches) return *s.displayWidthInches;
    // 320 pixels at the default 160 dpi make 2 inches.
    return s.pixelWidth / approximateDpi();
}

double displayHeightInches() {
    const auto& s = settings();
    if (s.displayHeightInches) return *s.displayHeightInches;
    return s.pixelHeight / approximateDpi();
}

// Each limit belongs to the lower bucket: 160 and 200 give "mdpi", 201 gives "hdpi".
std::string displayDensityName() {
    double dpi = approximateDpi();
    if (dpi <= 140) return "ldpi";
    if (dpi <= 200) return "mdpi";
    if (dpi <= 280) return "hdpi";
    if (dpi <= 400) return "xhdpi";
    if (dpi <= 560) return "xxhdpi";
    return "xxxhdpi";
}

void setAppVersion(std::string versionText, int versionCode) {
    auto& st = state();
    std::lock_guard lock(st.mutex);
    st.appVersion = std::move(versionText);
    st.appVersionCode = versionCode;
}

void setAppName(std::string name) {
    auto& st = state();
    std::lock_guard lock(st.mutex);
    st.appName = std::move(name);
}

std::string appVersion() {
    auto& st = state();
    std::lock_guard lock(st.mutex);
    return st.appVersion;
}

int appVersionCode() {
    auto& st = state();
    std::lock_guard lock(st.mutex);
    return st.appVersionCode;
}

std::string appName() {
    auto& st = state();
    std::lock_guard lock(st.mutex);
    return st.appName;
}

bool otherAudioIsPlaying() {
    auto& st = state();
    std::lock_guard lock(st.mutex);
    return st.settings.otherAudioIsPlaying;
}

// The text is stored as it comes, without a check against known modes.
void setAudioSessionMode(std::string mode) {
    auto& st = state();
    std::lock_guard lock(st.mutex);
    st.audioSessionMode = std::move(mode);
}

std::string audioSessionMode() {
    auto& st = state();
    std::lock_guard lock(st.mutex);
    return st.audioSessionMode;
}

Value fact(std::string_view key) {
    const bool android = platformName() == "android";
    if (key == "platform" || key == "platformName") return platformName();
    if (key == "platformVersion") return platformVersion();
    if (key == "model" || key == "name") return model();
    if (key == "architectureInfo") return architecture();
    if (key == "environment") return environment();
    if (key == "deviceID") return deviceId();
    if (key == "appVersionString") return appVersion();
    if (key == "appName") return appName();
    if (key == "store") return store();
    if (key == "locale") return localeIdentifier();
    if (key == "language") return language();
    if (key == "country") return country();
    // Keys above this line are answered on every platform; those below need the program to act as
    // Android.
    if (!android) return {};
    if (key == "androidApiLevel") return androidApiLevel();
    if (key == "androidAppVersionCode") return appVersionCode();
    if (key == "androidDisplayApproximateDpi") return approximateDpi();
    if (key == "androidDisplayWidthInInches") return displayWidthInches();
    if (key == "androidDisplayHeightInInches") return displayHeightInches();
    if (key == "androidDisplayDensityName") return displayDensityName();
    return {};
}

namespace {
int gVibrations = 0;
} // namespace

void vibrate() {
    ++gVibrations;
}

int vibrationCount() {
    return gVibrations;
}

void clearVibrations() {
    gVibrations = 0;
}

} // namespace engine::device
