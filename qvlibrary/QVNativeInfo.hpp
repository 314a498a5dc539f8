#pragma once
// Device facts that come from the maker's native-info plug-in "QVNNativeInfo" (device and
// advertising identifiers, the user agent, installed apps), and the conversion between content
// units and the native view units that native ad and button views use. Without the plug-in
// every operation has a fallback.

#include "engine/core/Value.hpp"
#include "engine/display/Geometry.hpp"
#include "qvlibrary/QVDevices.hpp"

#include <optional>
#include <string>
#include <utility>

namespace qv {

inline constexpr const char* kNativeInfoPluginName = "QVNNativeInfo";
inline constexpr const char* kAndroidUserAgent =
    "Mozilla/5.0 (Linux; U; Android 2.2; en-us; Nexus One Build/FRF91) AppleWebKit/533.1 (KHTML, like Gecko) "
    "Version/4.0 Mobile Safari/533.1";
inline constexpr const char* kIPhoneUserAgent =
    "Mozilla/5.0 (iPhone; U; CPU iPhone OS 4_2 like Mac OS X; en) AppleWebKit/533.17.9 (KHTML, like Gecko) "
    "Version/5.0.2 Mobile/8F190 Safari/6533.18.5";

class QVNativeInfo {
public:
    /// Over a given platform record and plug-in value (nil: no plug-in).
    QVNativeInfo(Platform platform, engine::Value plugin);

    /// The program's instance: the plug-in is taken when the native build registered
    /// "QVNNativeInfo"; otherwise "Native build: QVNNativeInfo missing." is printed once.
    static QVNativeInfo& shared();
    /// Looks the plug-in up again (tests that register one).
    static QVNativeInfo& reload();

    bool hasPlugin() const { return !plugin_.isNil(); }

    /// The plug-in's user agent when it gives a non-empty one; else the fixed Android text on
    /// Android (with the plug-in) and the fixed iPhone text otherwise.
    std::string getUserAgent() const;
    /// The plug-in's advertising identifier (its first result); nil without it.
    engine::Value getAdvertisingId() const;
    /// The plug-in's device identifier; without it the engine's on iOS, else nothing.
    std::optional<std::string> getDeviceId() const;
    /// Content units per native view unit, (scaleX, scaleY).
    std::pair<double, double> calculateEngineToNativeScale() const;
    /// (width * scaleX, height * scaleY); unchanged on Windows Phone.
    std::pair<double, double> convertEngineSizeToNative(double width, double height) const;
    /// The plug-in's conversion when it has one, else ((x - screenLeft) / scaleX,
    /// (y - screenTop) / scaleY).
    engine::Point convertEnginePointToNative(double x, double y) const;
    /// The plug-in's answer; false without the plug-in or its operation.
    bool hasAppInstalled(const std::string& appId) const;

private:
    engine::Value operation(const char* name) const;

    Platform platform_;
    engine::Value plugin_;
};

} // namespace qv
