/*
 * Answers device questions through an optional plug-in value and converts content coordinates to
 * native ones. shared builds the single instance on first use, from the platform record and
 * whatever findPlugin returns. The queries go through operation, which gives nil for anything that
 * cannot be called, and each then chooses its own fallback.
 */
#include "qvlibrary/QVNativeInfo.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/services/Device.hpp"
#include "engine/services/Plugins.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"

#include <memory>

namespace qv {

QVNativeInfo::QVNativeInfo(Platform platform, engine::Value plugin)
    : platform_(std::move(platform)), plugin_(std::move(plugin)) {}

namespace {

// Asks for registration first, so a build without the plug-in makes no load attempt. A registered
// plug-in that fails to load ends in the same console line, and the error text is dropped.
engine::Value findPlugin() {
    if (engine::plugins::isRegistered(kNativeInfoPluginName)) {
        std::string error;
        if (auto value = engine::plugins::load(kNativeInfoPluginName, &error)) return *value;
    }
    engine::log::info("Native build: QVNNativeInfo missing.");
    return {};
}

std::unique_ptr<QVNativeInfo>& sharedSlot() {
    static std::unique_ptr<QVNativeInfo> slot;
    return slot;
}

} // namespace

QVNativeInfo& QVNativeInfo::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_unique<QVNativeInfo>(platform(), findPlugin());
    return *slot;
}

// Destroys the previous instance, so a reference obtained earlier from shared must not be used
// after this call.
QVNativeInfo& QVNativeInfo::reload() {
    sharedSlot() = std::make_unique<QVNativeInfo>(platform(), findPlugin());
    return *sharedSlot();
}

engine::Value QVNativeInfo::operation(const char* name) const {
    engine::Value op;
    if (plugin_.isTable())
        op = plugin_.asTable()->get(name);
    else if (plugin_.isObject())
        op = plugin_.asObject()->get(name);
    // A field that is not a function counts as absent, so callers need only test for nil.
    return op.isFunction() ? op : engine::Value();
}

std::string QVNativeInfo::getUserAgent() const {
    if (!hasPlugin()) return kIPhoneUserAgent;
    std::string agent;
    // A missing operation, an answer without text and an empty text all leave agent empty and lead
    // to the fixed texts below.
    if (auto op = operation("getUserAgent"); !op.isNil()) agent = op.call1().stringOr("");
    if (!agent.empty()) return agent;
    return platform_.android ? kAndroidUserAgent : kIPhoneUserAgent;
}

engine::Value QVNativeInfo::getAdvertisingId() const {
    auto op = operation("getAdvertisingId");
    return op.isNil() ? engine::Value() : op.call1();
}

std::optional<std::string> QVNativeInfo::getDeviceId() const {
    if (auto op = operation("getDeviceId"); !op.isNil()) {
        const auto id = op.call1();
        if (id.isString()) return id.asString();
        if (!id.isNil()) return id.toString();
        // A plug-in that answers nil is final: the engine's identifier is not tried. It serves
        // only when there is no plug-in at all.
        return std::nullopt;
    }
    if (!hasPlugin() && platform_.ios) return engine::device::deviceId();
    return std::nullopt;
}

// Phones on iOS keep 1. Other devices start from the content scale, which the later steps adjust:
// an iPad tablet at 0.25 ends at 0.5, and an Android device at 0.5 with 320 dpi ends at 0.5 * 2 =
// 1.
std::pair<double, double> QVNativeInfo::calculateEngineToNativeScale() const {
    double scaleX = 1, scaleY = 1;
    const engine::Runtime* runtime = engine::Runtime::currentOrNull();
    const engine::ScreenMetrics metrics = runtime ? runtime->metrics() : engine::ScreenMetrics();
    if (platform_.tablet || !platform_.ios) {
        scaleX = metrics.contentScaleX();
        scaleY = metrics.contentScaleY();
    }
    if (platform_.iPad && metrics.contentScaleX() < 0.3) {
        scaleX *= 2;
        scaleY *= 2;
    }
    if (platform_.android) {
        // 160 dpi is Android's baseline density, where one density-independent pixel equals one
        // physical pixel.
        const double density = engine::device::approximateDpi() / 160;
        scaleX *= density;
        scaleY *= density;
    }
    return {scaleX, scaleY};
}

std::pair<double, double> QVNativeInfo::convertEngineSizeToNative(double width, double height) const {
    if (platform_.winphone) return {width, height};
    const auto [scaleX, scaleY] = calculateEngineToNativeScale();
    return {width * scaleX, height * scaleY};
}

engine::Point QVNativeInfo::convertEnginePointToNative(double x, double y) const {
    if (auto op = operation("convertEnginePointToNative"); !op.isNil()) {
        // Takes the full result list because x and y come back as two results; a missing or
        // non-numeric one becomes 0.
        const auto results = op.call({x, y});
        const double nx = results.size() > 0 ? results[0].numberOr(0) : 0;
        const double ny = results.size() > 1 ? results[1].numberOr(0) : 0;
        return {nx, ny};
    }
    const auto [scaleX, scaleY] = calculateEngineToNativeScale();
    // Measured from the visible screen's corner: with screenLeft at -20 and a scale of 0.5, x = 30
    // gives 50 / 0.5 = 100.
    return {(x - screenLeft()) / scaleX, (y - screenTop()) / scaleY};
}

bool QVNativeInfo::hasAppInstalled(const std::string& appId) const {
    auto op = operation("hasAppInstalled");
    return op.isNil() ? false : op.call1({appId}).truthy();
}

} // namespace qv
