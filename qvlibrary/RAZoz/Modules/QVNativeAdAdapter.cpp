/*
 * Turns the manager's prepare, show and init calls into calls of named plug-in functions, and
 * turns the plug-in's later reports into answers. A prepare answers from its slot when an ad is
 * stored; otherwise it parks the answer and asks the plug-in to cache. The load report then fills
 * the slot and releases that answer, and showing the ad empties the slot again. Reports arrive
 * only through the handlers that init registers, so init has to succeed before a prepare can be
 * answered by a load.
 */
#include "qvlibrary/RAZoz/Modules/QVNativeAdAdapter.hpp"

#include "engine/core/Log.hpp"
#include "engine/services/Plugins.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNativeInfo.hpp"
#include "qvlibrary/QVNativePluginLoader.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/RAZoz/AdConstants.hpp"

namespace qv {

using engine::Args;
using engine::TablePtr;
using engine::Value;

QVNativeAdAdapter::QVNativeAdAdapter(std::string pluginName, std::string networkName,
                                     std::optional<std::string> bridgeModule)
    : pluginName_(std::move(pluginName)), networkName_(std::move(networkName)) {
    // The bridge is considered only when the plug-in name is not registered. A registered plug-in
    // whose load yields nothing leaves plugin_ nil, even on Windows Phone.
    if (engine::plugins::isRegistered(pluginName_)) {
        if (auto loaded = engine::plugins::load(pluginName_)) plugin_ = *loaded;
    } else if (bridgeModule && platform().winphone && ModuleRegistry::shared().hasLoader(*bridgeModule)) {
        plugin_ = require(*bridgeModule);
    }
    if (plugin_.isNil()) engine::log::info("Native build: " + pluginName_ + " missing.");
}

// pluginName_ stays empty here and no missing-plug-in message is printed; a nil object simply
// makes hasPlugin() false.
QVNativeAdAdapter::QVNativeAdAdapter(GivenPlugin plugin, std::string networkName)
    : networkName_(std::move(networkName)), plugin_(std::move(plugin.object)) {}

bool QVNativeAdAdapter::init(const Value& networkParams, const TypeCallbacks& callbacks) {
    // Must stay ahead of the inited_ return: each call brings the callbacks of one ad type, and
    // those of the second and later types would otherwise never reach the plug-in.
    if (hasPlugin()) registerCallbacks(callbacks);
    if (inited_) return true;
    // A missing record is checked as an empty one, so a required id raises its error.
    const TablePtr params = networkParams.tableOr(engine::Table::make());
    // With ParamsFirst a missing id raises its error even in a build without the plug-in; with
    // PluginFirst such a build gets a plain false. An error raised here leaves inited_ false, so
    // the next init runs the whole set-up again.
    if (checkOrder() == CheckOrder::ParamsFirst) checkParams(params);
    if (!hasPlugin()) return false;
    if (checkOrder() == CheckOrder::PluginFirst) checkParams(params);

    const NativeBannerSize native = chooseBanner(params);
    // Converted once and kept, because showBanner subtracts the anchor offset in content units.
    const auto [width, height] = QVNativeInfo::shared().convertEngineSizeToNative(native.width, native.height);
    bannerSize_ = {width, height};

    initPlugin(params);
    if (offers(NetworkCapability::Banner)) call("setAutorefresh", {params->get("autorefresh").truthy()});
    registerReportHandlers();
    registerOwnHandlers();
    inited_ = true;
    return true;
}

void QVNativeAdAdapter::registerReportHandlers() {
    // The plug-in holds these functions while the adapter holds the plug-in, so a shared pointer
    // in the captures could keep both alive forever. weak_from_this also needs an adapter already
    // owned by a shared_ptr, so this cannot move into a constructor.
    std::weak_ptr<QVNativeAdAdapter> weakSelf = weak_from_this();
    if (offers(NetworkCapability::Banner)) {
        call("registerBannerLoadedCallback", {Value([weakSelf](const Args& args) {
                 auto self = weakSelf.lock();
                 const bool loaded = !args.empty() && args[0].truthy();
                 // The callback is not cleared after a report, so repeated load reports go to the
                 // same one until another showBanner replaces it.
                 if (self && self->bannerCallback_) self->bannerCallback_(loaded, self->networkName_);
                 return Args{};
             })});
    }
    if (offers(NetworkCapability::Interstitial)) {
        call("registerInterstitialLoadedCallback", {Value([weakSelf](const Args& args) {
                 if (auto self = weakSelf.lock()) self->onInterstitialLoaded(args);
                 return Args{};
             })});
    }
    if (offers(NetworkCapability::IncentivizedInterstitial)) {
        call("registerIncentivizedInterstitialLoadedCallback", {Value([weakSelf](const Args& args) {
                 if (auto self = weakSelf.lock()) self->onRewardedLoaded(!args.empty() && args[0].truthy());
                 return Args{};
             })});
        call("registerIncentivizedInterstitialClosedCallback", {Value([weakSelf](const Args& args) {
                 if (auto self = weakSelf.lock()) self->onRewardedClosed(!args.empty() && args[0].truthy());
                 return Args{};
             })});
    }
}

void QVNativeAdAdapter::registerCallbacks(const TypeCallbacks& callbacks) {
    if (callbacks.type == AdConstants::NetworkTypes::banner && offers(NetworkCapability::Banner))
        registerVoid("registerBlockInterface", callbacks.callbacks.blockUI, false);
    else if (callbacks.type == AdConstants::NetworkTypes::interstitial && offers(NetworkCapability::Interstitial)) {
        registerVoid("registerInterstitialClosedCallback", callbacks.callbacks.close, false);
        registerVoid("registerInterstitialClickedCallback", callbacks.callbacks.click, false);
    } else if (callbacks.type == AdConstants::NetworkTypes::incentivizedInterstitial &&
               offers(NetworkCapability::IncentivizedInterstitial)) {
        // Kept in the adapter instead of being handed to the plug-in, because the ad objects they
        // take are created here, not by the plug-in.
        announce_ = callbacks.callbacks.available;
        withdraw_ = callbacks.callbacks.invalidate;
        if (registersRewardedClick())
            registerVoid("registerIncentivizedInterstitialClickedCallback", callbacks.callbacks.click, true);
    }
}

void QVNativeAdAdapter::registerVideoSignals() const {
    call("registerVideoCallbacks",
         {functionValue([] { QVNotification::shared().notify(Value(AdConstants::kRAZozWillStartVideo)); }),
          functionValue([] { QVNotification::shared().notify(Value(AdConstants::kRAZozDidStopVideo)); })});
}

void QVNativeAdAdapter::prepareIncentivizedInterstitial(AdAnswer answer) {
    prepareSlot(storedRewarded_, pendingRewarded_, canCacheRewarded(), "cacheIncentivizedInterstitial",
                std::move(answer));
}

void QVNativeAdAdapter::onRewardedLoaded(bool loaded) {
    AdObjectPtr made;
    if (loaded) {
        // Each load gets a new object because showing compares pointers: an ad handed out for an
        // earlier load no longer matches the slot. A failed load leaves the slot as it was and
        // answers with a null ad.
        made = std::make_shared<AdObject>();
        if (announce_) announce_(made);
        storedRewarded_ = made;
    }
    answerSafely(pendingRewarded_, loaded, made);
}

void QVNativeAdAdapter::showIncentivizedInterstitial(const AdObjectPtr& adObject, std::function<void(bool)> done) {
    if (!hasPlugin() || !adObject || adObject != storedRewarded_) return;
    // Emptied before withdraw_ runs, so a prepare made from inside that callback asks for another
    // video instead of receiving the one about to play.
    storedRewarded_.reset();
    if (withdraw_) withdraw_(adObject);
    // Stored before the plug-in is called, so a close report raised during the call already finds
    // it.
    currentVideo_ = std::move(done);
    willShowRewarded();
    call("showIncentivizedInterstitial");
}

void QVNativeAdAdapter::onRewardedClosed(bool rewarded) {
    if (currentVideo_) currentVideo_(rewarded);
    if (autoCacheRewarded_) prepareIncentivizedInterstitial([](bool, const AdObjectPtr&) {});
}

void QVNativeAdAdapter::simulateAutoCache(const std::string& type) {
    if (type != AdConstants::NetworkTypes::incentivizedInterstitial) return;
    autoCacheRewarded_ = true;
    // The answer can do nothing because the manager learns of the loaded video through announce_.
    prepareIncentivizedInterstitial([](bool, const AdObjectPtr&) {});
}

void QVNativeAdAdapter::showBanner(double x, double y, std::optional<AnchorPoint> anchor, BannerLoaded loaded) {
    if (anchor) {
        // The offset comes off before the conversion to native units. With a 320 by 50 banner,
        // anchor (0.5, 1) and point (160, 480), x becomes 160 - 160 = 0 and y becomes 480 - 50 =
        // 430.
        x -= anchor->dx * bannerSize_.width;
        y -= anchor->dy * bannerSize_.height;
    }
    if (convertsBannerPoint()) {
        const engine::Point point = QVNativeInfo::shared().convertEnginePointToNative(x, y);
        x = point.x;
        y = point.y;
    }
    // Set before showBanner is called, so a load report raised during the call reaches this
    // request's callback.
    bannerCallback_ = std::move(loaded);
    if (hasPlugin() && canShowBanner()) {
        call("showBanner", bannerArguments(x, y));
    } else if (bannerCallback_) {
        bannerCallback_(false, networkName_);
    }
}

void QVNativeAdAdapter::hideBanner() {
    if (hasPlugin()) call("hideBanner");
}

void QVNativeAdAdapter::prepareSlot(const AdObjectPtr& stored, AdAnswer& pending, bool canCache,
                                    const char* cacheCall, AdAnswer answer, const Args& cacheArgs) {
    if (stored) {
        if (answer) answer(true, stored);
    } else if (hasPlugin() && canCache) {
        // Parked before the call because the plug-in may report while still inside it. A slot
        // holds one pending answer, and a later prepare that gets this far replaces it.
        pending = std::move(answer);
        call(cacheCall, cacheArgs);
    } else if (answer) {
        answer(false, nullptr);
    }
}

void QVNativeAdAdapter::prepareInterstitial(const std::string& screen, AdAnswer answer) {
    prepareSlot(stored_, pendingInterstitial_, canCacheInterstitial(), "cacheInterstitial", std::move(answer),
                cacheInterstitialArguments(screen));
}

void QVNativeAdAdapter::onInterstitialLoaded(const Args& report) {
    // A report without arguments counts as a failed load.
    const bool loaded = !report.empty() && report[0].truthy();
    AdObjectPtr made;
    if (loaded) {
        made = std::make_shared<AdObject>();
        stored_ = made;
    }
    answerSafely(pendingInterstitial_, loaded, made);
}

void QVNativeAdAdapter::displayInterstitial(const AdObjectPtr& adObject, const std::string&) {
    if (!hasPlugin() || !adObject || adObject != stored_) return;
    willDisplayInterstitial();
    call("showInterstitial");
    stored_.reset();
}

bool QVNativeAdAdapter::validateCache(const AdObjectPtr& adObject) {
    // With no plug-in or no ad there is nothing to ask, so the answer is true and the slot is
    // untouched. Otherwise an empty or false reply drops the stored ad, and the next prepare goes
    // back to the plug-in.
    if (!hasPlugin() || !adObject) return true;
    const Args ready = call("hasInterstitialReady");
    if (!ready.empty() && ready[0].truthy()) return true;
    stored_.reset();
    return false;
}

Args QVNativeAdAdapter::call(const std::string& name, const Args& args) const {
    // Callers that read a result must accept an empty list, as validateCache does.
    if (!hasPlugin()) return {};
    return QVNativePluginLoader::call(plugin_, name, args);
}

bool QVNativeAdAdapter::pluginHas(const std::string& name) const {
    // A plug-in may be a table or an engine object, and the two are read differently; any other
    // kind of value, nil included, has no functions.
    if (plugin_.isTable()) return plugin_.asTable()->get(name).isFunction();
    if (plugin_.isObject()) return plugin_.asObject()->get(name).isFunction();
    return false;
}

void QVNativeAdAdapter::registerVoid(const std::string& registration, const std::function<void()>& callback,
                                     bool substituteEmpty) const {
    if (callback) call(registration, {functionValue(callback)});
    else if (substituteEmpty) call(registration, {functionValue([] {})});
    else call(registration, {Value()});
}

std::string QVNativeAdAdapter::textParam(const TablePtr& params, const char* key, const std::string& fallback) {
    const Value value = params ? params->get(key) : Value();
    if (value.isString()) return value.asString();
    // Ids written as numbers in the configuration are accepted as text. An empty string is
    // returned as it is; only an absent value or another type, such as a boolean, gives the
    // fallback.
    if (value.isNumber()) return value.toString();
    return fallback;
}

bool QVNativeAdAdapter::hasParam(const TablePtr& params, const char* key) {
    // Tests presence, not truth: a parameter set to false still counts as given.
    return params && !params->get(key).isNil();
}

void registerNativeAdModule(ModuleRegistry& registry, const std::string& modulePath,
                            std::function<AdNetworkAdapterPtr()> make) {
    // The registry key carries the libPath prefix, while the module itself receives the bare
    // modulePath. make is captured by value and runs inside the loader, so registering a module
    // does not yet load its plug-in.
    registry.registerModule(configQV().libPath + modulePath, [modulePath, make](const std::string&) {
        return Value(std::make_shared<AdNetworkModule>(modulePath, make()));
    });
}

} // namespace qv
