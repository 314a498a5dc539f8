/*
 * Connects banners and interstitials to a plug-in object made separately for each instance.
 * registerModule installs a loader that fetches the factory and hands it to each QVAdX it makes,
 * whose constructor turns it into a plug-in object for the base adapter. chooseBanner does more
 * than pick a size: it also stores the ids and the tablet size, so canShowBanner,
 * canCacheInterstitial and bannerArguments depend on it having run.
 */
#include "qvlibrary/RAZoz/Modules/QVAdX.hpp"

#include "engine/core/Log.hpp"
#include "engine/services/Plugins.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNativePluginLoader.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/RAZoz/AdConstants.hpp"

#include <map>
#include <memory>

namespace qv {

using engine::Args;
using engine::TablePtr;
using engine::Value;

namespace {

/// The plug-in object the factory makes for one instance: its new() names the plug-in (or, over
/// the bridge, the module) under which the object loads.
Value makePluginObject(const Value& factory) {
    // Each way of failing here ends in nil, so the instance is still constructed, only without a
    // plug-in object.
    if (factory.isNil()) return {};
    const Args made = QVNativePluginLoader::call(factory, "new");
    if (made.empty() || !made[0].isString()) return {};
    const std::string name = made[0].asString();
    // A registered plug-in takes precedence: if it is registered but does not load, the module
    // loader is not tried and the result is nil.
    if (engine::plugins::isRegistered(name)) {
        if (auto loaded = engine::plugins::load(name)) return *loaded;
    } else if (ModuleRegistry::shared().hasLoader(name)) {
        return require(name);
    }
    return {};
}

} // namespace

// The plug-in object is made before the base is constructed, so makePluginObject is a free
// function that touches no member.
QVAdX::QVAdX(const Value& factory, const std::string& name)
    : QVNativeAdAdapter(GivenPlugin{makePluginObject(factory)}, name) {}

Value QVAdX::loadFactory() {
    // The bridge is considered only when the native factory is not registered; one that is
    // registered but fails to load leads straight to the log line.
    if (engine::plugins::isRegistered(kFactoryPlugin)) {
        if (auto loaded = engine::plugins::load(kFactoryPlugin)) return *loaded;
    } else if (platform().winphone && ModuleRegistry::shared().hasLoader(kBridgeFactory)) {
        return require(kBridgeFactory);
    }
    engine::log::info(std::string("Native build: ") + kFactoryPlugin + " missing.");
    return {};
}

void QVAdX::checkParams(const TablePtr& params) {
    // One id is enough. With only a bannerId, canCacheInterstitial() answers false once
    // chooseBanner has stored the ids.
    assertThat(hasParam(params, "bannerId") || hasParam(params, "interstitialId"),
               "RAZoz :: Error :: QVAdX requires at least a bannerId or an interstitialId");
}

NativeBannerSize QVAdX::chooseBanner(const TablePtr& params) {
    bannerId_ = textParam(params, "bannerId");
    interstitialId_ = textParam(params, "interstitialId");
    tabletBannerSize_ = textParam(params, "tabletBannerSize", "smallBanner");
    if (!platform().tablet) return {320, 50};
    // On a tablet, any text other than "smallBanner" selects 728 x 90; on a phone the setting has
    // no effect on the size.
    return tabletBannerSize_ == "smallBanner" ? NativeBannerSize{480, 60} : NativeBannerSize{728, 90};
}

void QVAdX::initPlugin(const TablePtr& params) {
    // Both ids go by position, even when only one is configured, so the order must match what the
    // plug-in's init expects.
    call("init", {params->get("bannerId"), params->get("interstitialId")});
}

void QVAdX::registerCallbacks(const TypeCallbacks& callbacks) {
    // The other ad types register nothing.
    if (callbacks.type == AdConstants::NetworkTypes::banner) {
        registerVoid("registerBlockInterface", callbacks.callbacks.blockUI, false);
        registerVoid("registerBannerClickedCallback", callbacks.callbacks.click, true);
    } else if (callbacks.type == AdConstants::NetworkTypes::interstitial) {
        registerVoid("registerInterstitialClosedCallback", callbacks.callbacks.close, false);
        registerVoid("registerInterstitialClickedCallback", callbacks.callbacks.click, true);
    }
}

Args QVAdX::bannerArguments(double x, double y) const {
    // The tablet text is passed on unchanged, so the plug-in receives the configured word and not
    // the size chosen from it.
    return {x, y, platform().tablet ? tabletBannerSize_ : std::string("phone")};
}

void QVAdX::registerModule(ModuleRegistry& registry) {
    registry.registerModule(configQV().libPath + kModulePath, [](const std::string&) {
        // The factory is chosen once, when the module loads; the instances live as long as it.
        const Value factory = loadFactory();
        // The inner lambda holds its own copy of the factory, because instances are made after
        // this loader has returned.
        return Value(std::make_shared<AdNetworkModule>(
            kModulePath,
            keptInstances<QVAdX>([factory](const std::string& id) { return std::make_shared<QVAdX>(factory, id); })));
    });
}

} // namespace qv
