/*
 * Connects six native ad plug-ins to the shared QVNativeAdAdapter flow, with each class overriding
 * just the steps where its plug-in needs something different. Parameter checks look at the
 * settings, chooseBanner picks a size in pixels and stores the name or ids behind it, and
 * initPlugin and bannerArguments turn those into plug-in calls. That stored state makes the order
 * matter: chooseBanner has to run before bannerArguments, and for QVMoPub before initPlugin too.
 * Callback registration passes the ad manager's functions on to the plug-in by ad type. The
 * function at the end makes the adapters known to the module registry.
 */
#include "qvlibrary/RAZoz/Modules/QVNativeBannerNetworks.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/RAZoz/AdConstants.hpp"

#include <map>

namespace qv {

using engine::Args;
using engine::TablePtr;
using engine::Value;

namespace {

const std::string kErrorPrefix = "RAZoz :: Error :: ";

} // namespace

// ---- QVAmazonAds ---------------------------------------------------------------------------

void QVAmazonAds::checkParams(const TablePtr& params) {
    // Checked up front because initPlugin passes appId on without looking at it again.
    assertThat(hasParam(params, "appId"), kErrorPrefix + "QVAmazonAds requires appId");
}

NativeBannerSize QVAmazonAds::chooseBanner(const TablePtr& params) {
    // Stored on phones as well, since bannerArguments hands the name to the plug-in whatever the
    // device.
    tabletBannerSize_ = textParam(params, "tabletBannerSize", "smallBanner");
    if (!platform().tablet) return {320, 50};
    // Any tablet name other than "smallBanner" is anchored as 728x90, so "smallBanner" gives
    // 600x90 and "largeBanner" gives 728x90.
    return tabletBannerSize_ == "smallBanner" ? NativeBannerSize{600, 90} : NativeBannerSize{728, 90};
}

void QVAmazonAds::initPlugin(const TablePtr& params) {
    call("init", {params->get("appId")});
}

// The third argument is true on a phone and false on a tablet.
Args QVAmazonAds::bannerArguments(double x, double y) const {
    return {x, y, !platform().tablet, tabletBannerSize_};
}

// ---- QVInMobi ------------------------------------------------------------------------------

void QVInMobi::checkParams(const TablePtr& params) {
    assertThat(hasParam(params, "appId"), kErrorPrefix + "QVInMobi requires appId");
}

// Accepts just the names in the table and raises an assertion for others. A tablet set to
// "largeBanner" gets 728x90. A phone ignores the setting and uses the fixed name "phone", so a
// wrong tabletBannerSize goes unnoticed there.
NativeBannerSize QVInMobi::chooseBanner(const TablePtr& params) {
    static const std::map<std::string, NativeBannerSize> sizes = {
        {"smallBanner", {468, 60}}, {"largeBanner", {728, 90}}, {"phone", {320, 50}}};
    const bool tablet = platform().tablet;
    // The raw setting is kept for the error text, where it shows whether the name was configured
    // or came from the fallback.
    const Value configured = params->get("tabletBannerSize");
    sizeName_ = tablet ? textParam(params, "tabletBannerSize", "smallBanner") : "phone";
    const auto size = sizes.find(sizeName_);
    // The iterator is dereferenced right after this branch, which relies on raiseAssertion not
    // returning.
    if (size == sizes.end())
        raiseAssertion(kErrorPrefix + "QVInMobi received unknown bannerSize: " + sizeName_ +
                       " (tablet: " + (tablet ? "true" : "false") +
                       ", info.tabletBannerSize: " + (configured.isNil() ? "nil" : configured.toString()) + ")");
    return size->second;
}

void QVInMobi::initPlugin(const TablePtr& params) {
    call("init", {params->get("appId")});
}

// ---- QVStartApp ----------------------------------------------------------------------------

void QVStartApp::checkParams(const TablePtr& params) {
    assertThat(hasParam(params, "devId") && hasParam(params, "appId"),
               kErrorPrefix + "QVStartApp requires devId and appId");
}

// Each device kind reads its own setting, but both look it up in the same table, so a phone may be
// configured with "largeLandscape" and get 480x50's wider sibling, 1024x90. With nothing
// configured, a tablet uses "largePortrait" (768x90) and a phone "smallPortrait" (320x50).
NativeBannerSize QVStartApp::chooseBanner(const TablePtr& params) {
    static const std::map<std::string, NativeBannerSize> sizes = {{"smallPortrait", {320, 50}},
                                                                  {"smallLandscape", {480, 50}},
                                                                  {"largePortrait", {768, 90}},
                                                                  {"largeLandscape", {1024, 90}}};
    sizeName_ = platform().tablet ? textParam(params, "tabletBannerSize", "largePortrait")
                                  : textParam(params, "phoneBannerSize", "smallPortrait");
    // A name outside the table is still given to the plug-in, anchored as the smallest banner.
    const auto size = sizes.find(sizeName_);
    return size == sizes.end() ? NativeBannerSize{320, 50} : size->second;
}

void QVStartApp::initPlugin(const TablePtr& params) {
    call("init", {params->get("devId"), params->get("appId")});
}

// ---- QVVmax --------------------------------------------------------------------------------

void QVVmax::initPlugin(const TablePtr& params) {
    // This class has no parameter check of its own, so both ids go to the plug-in just as the
    // settings hold them.
    call("init", {params->get("bannerId"), params->get("interstitialId")});
}

// Handles banners and interstitials; other types are dropped here and do not reach the base class.
void QVVmax::registerCallbacks(const TypeCallbacks& callbacks) {
    if (callbacks.type == AdConstants::NetworkTypes::banner)
        registerVoid("registerBlockInterface", callbacks.callbacks.blockUI, false);
    else if (callbacks.type == AdConstants::NetworkTypes::interstitial)
        registerVoid("registerInterstitialClosedCallback", callbacks.callbacks.close, false);
}

// ---- QVMobileCore --------------------------------------------------------------------------

QVMobileCore::QVMobileCore() : QVNativeAdAdapter("QVNMobileCore", "mobilecore") {
    // The absorber holds itself weakly: the back-key stack keeps the value, the adapter the state.
    auto self = std::make_shared<Value>();
    // A strong capture would make the value own a function that owns the value, and neither would
    // ever be freed.
    std::weak_ptr<Value> weak = self;
    *self = functionValue([weak] {
        if (auto absorber = weak.lock()) QVBackKeyListeners::removeBackKeyListener(*absorber);
    });
    // Insertion and removal both go through this one Value, so they refer to the same listener.
    absorber_holder_ = self;
}

void QVMobileCore::registerCallbacks(const TypeCallbacks& callbacks) {
    if (callbacks.type != AdConstants::NetworkTypes::interstitial) return;
    registerVoid("registerInterstitialClosedCallback", callbacks.callbacks.close, true);
    registerVoid("registerInterstitialClickedCallback", callbacks.callbacks.click, true);
}

// Lets the plug-in take the absorber off the back-key stack. The back key itself may have removed
// it already, so removeBackKeyListener has to cope with a listener that is gone.
void QVMobileCore::registerOwnHandlers() {
    if (!pluginHas("registerRemoveBackKeyListener")) return;
    std::weak_ptr<Value> weak = absorber_holder_;
    call("registerRemoveBackKeyListener", {functionValue([weak] {
             if (auto absorber = weak.lock()) QVBackKeyListeners::removeBackKeyListener(*absorber);
         })});
}

void QVMobileCore::willDisplayInterstitial() {
    // Same plug-in test as in registerOwnHandlers: without that function the plug-in could not ask
    // for the absorber's removal, and it would swallow a later back key after the ad had closed.
    if (platform().android && pluginHas("registerRemoveBackKeyListener"))
        QVBackKeyListeners::insertBackKeyListener(*absorber_holder_);
}

// ---- QVMoPub -------------------------------------------------------------------------------

void QVMoPub::checkParams(const TablePtr& params) {
    // Ids of either device kind count, so a tablet with just phoneBannerId passes. Its bannerId_
    // then stays empty and canShowBanner answers false. Rewarded ids are not counted.
    const bool anyId = hasParam(params, "phoneBannerId") || hasParam(params, "phoneInterstitialId") ||
                       hasParam(params, "tabletBannerId") || hasParam(params, "tabletInterstitialId");
    assertThat(anyId, kErrorPrefix + "QVMoPub requires at least one bannerId or one interstitialId");
}

// Besides the size, this collects the ids of the current device kind, which initPlugin and the
// canShow and canCache checks read later. On a tablet the keys become "tabletBannerId",
// "tabletInterstitialId" and "tabletIncentivizedInterstitialId".
NativeBannerSize QVMoPub::chooseBanner(const TablePtr& params) {
    const bool tablet = platform().tablet;
    const std::string kind = tablet ? "tablet" : "phone";
    bannerId_ = textParam(params, (kind + "BannerId").c_str());
    interstitialId_ = textParam(params, (kind + "InterstitialId").c_str());
    incentivizedId_ = textParam(params, (kind + "IncentivizedInterstitialId").c_str());
    return tablet ? NativeBannerSize{728, 90} : NativeBannerSize{320, 50};
}

void QVMoPub::initPlugin(const TablePtr&) {
    // Without an interstitial id of the device kind the plug-in is not initialised: banners need
    // no initialisation.
    if (interstitialId_.empty()) return;
    const auto& appstoreID = configQV().appstoreID;
    // Absent values are sent as nil to keep the positions fixed: without a store id the arguments
    // are the interstitial id, nil and the rewarded id.
    call("init", {interstitialId_, appstoreID ? Value(*appstoreID) : Value(),
                  incentivizedId_.empty() ? Value() : Value(incentivizedId_)});
}

void QVMoPub::registerCallbacks(const TypeCallbacks& callbacks) {
    if (callbacks.type == AdConstants::NetworkTypes::banner) {
        registerVoid("registerBlockInterface", callbacks.callbacks.blockUI, false);
        registerVoid("registerBannerClickedCallback", callbacks.callbacks.click, true);
    } else if (callbacks.type == AdConstants::NetworkTypes::interstitial) {
        registerVoid("registerInterstitialClosedCallback", callbacks.callbacks.close, false);
        registerVoid("registerInterstitialClickedCallback", callbacks.callbacks.click, true);
    } else {
        // Types other than these two, the rewarded one among them, keep the base class's
        // registration.
        QVNativeAdAdapter::registerCallbacks(callbacks);
    }
}

void QVMoPub::registerOwnHandlers() {
    registerVideoSignals();
}

Args QVMoPub::bannerArguments(double x, double y) const {
    return {x, y, bannerId_, !platform().tablet};
}

// ---- registration --------------------------------------------------------------------------

void registerNativeBannerNetworks(ModuleRegistry& registry) {
    // Passes factories instead of instances, leaving it to registerNativeAdModule when an adapter
    // is built.
    registerNativeAdModule(registry, QVAmazonAds::kModulePath, [] { return std::make_shared<QVAmazonAds>(); });
    registerNativeAdModule(registry, QVInMobi::kModulePath, [] { return std::make_shared<QVInMobi>(); });
    registerNativeAdModule(registry, QVStartApp::kModulePath, [] { return std::make_shared<QVStartApp>(); });
    registerNativeAdModule(registry, QVVmax::kModulePath, [] { return std::make_shared<QVVmax>(); });
    registerNativeAdModule(registry, QVMobileCore::kModulePath, [] { return std::make_shared<QVMobileCore>(); });
    registerNativeAdModule(registry, QVMoPub::kModulePath, [] { return std::make_shared<QVMoPub>(); });
}

} // namespace qv
