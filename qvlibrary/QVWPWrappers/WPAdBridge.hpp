#pragma once
// The ad bridges of Windows Phone: the native-ad plug-in interface of the InMobi, Vmax and AdX
// adapters over bridge events. Each bridge is a table of plain functions whose calls dispatch
// "<prefix>call..." and whose registrations listen for "<prefix><report>":
//
//   InMobiWrapper   prefix "WP8InMobi-"   init(appId)                      close "didCloseEvent"
//   VmaxWrapper     prefix "WP8Vmax-"     init(bannerId, interstitialId)   close "didCloseEvent"
//   AdX instance n  prefix "WPAdx-<n>-"   init(bannerId, interstitialId)   close "interstitialClosed"
//
// Calls: callInit, callSetAutorefresh {enabled}, callShowBanner {x, y, onPhone}, callHideBanner,
// callCacheInterstitial, callShowInterstitial, callHasInterstitialReady (the answer, true or not),
// callSetInterstitialEnabled {enabled}. Reports: bannerLoadedEvent (the field `success`; InMobi's
// `type`), interstitialLoadedEvent {success}, the close report, interstitialClicked, bannerClicked,
// didClickEvent, willBlockUiEvent (their callbacks get the event record).
//
// AdxFactoryWrapper.new() numbers a new AdX instance (1, 2, ... never reused), dispatches
// "WP8AdxFactory-new" {instanceName = "WPAdx-<n>"}, registers the instance as the module of that
// name and gives the name. Listeners stay for the run.

#include "engine/core/Value.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

#include <string>

namespace qv {

struct WPAdBridge {
    /// The module paths of the three bridges ("qvlibrary.QVWPWrappers.InMobiWrapper" ...).
    static std::string inMobiPath();
    static std::string vmaxPath();
    static std::string adxFactoryPath();
    /// Registers the three bridge modules (the adapters load them only on Windows Phone).
    static void registerModules(ModuleRegistry& registry = ModuleRegistry::shared());
    /// The bridge table of one prefix.
    static engine::TablePtr newBridge(const std::string& prefix, bool initTakesAppId, const std::string& closeReport,
                                      const std::string& bannerLoadedField);
    /// Starts the AdX numbering again (tests).
    static void resetAdxCounter();
};

} // namespace qv
