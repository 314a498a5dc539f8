#pragma once
// What every adapter of a native ad plug-in shares. A native build registers the maker's ad
// plug-ins in the engine's plug-in registry under "QVN" and the network's name ("QVNInMobi"); a
// plug-in is a record of plain functions (init, showBanner, cacheInterstitial ...) that reports
// back later through the functions registered with it (registerBannerLoadedCallback ...).
//
// The adapter loads its plug-in when it is made (the module's first load); without one it prints
// "Native build: <plug-in> missing." and runs in its missing-plug-in form: init answers false,
// banners answer (false, name) and prepares answer false at once.
//
// init registers the manager's callbacks of its ad type with the plug-in on every call (the
// registry calls it once per type), and initialises the plug-in once. Banners are anchored in
// content units (the banner size converted from native units), then the point is converted to
// native units. Interstitials use one slot: a loaded report stores a fresh ad object, which
// answers the next prepare at once; the pending prepare callback is kept after it answered.

#include "qvlibrary/RAZoz/AdNetworkModule.hpp"

#include <functional>
#include <optional>
#include <string>

namespace qv {

/// A banner size: native view units at first, content units once converted.
struct NativeBannerSize {
    double width = 320, height = 50;
};

class QVNativeAdAdapter : public AdNetworkAdapter, public std::enable_shared_from_this<QVNativeAdAdapter> {
public:
    /// Loads the plug-in `pluginName` (on Windows Phone, the bridge module `bridgeModule` when
    /// given and registered). `networkName` is the fixed name of the banner answers.
    QVNativeAdAdapter(std::string pluginName, std::string networkName, std::optional<std::string> bridgeModule = {});
    /// A plug-in object made for this adapter alone (nil: none), for members with one plug-in
    /// object per instance.
    struct GivenPlugin {
        engine::Value object;
    };
    QVNativeAdAdapter(GivenPlugin plugin, std::string networkName);

    bool init(const engine::Value& networkParams, const TypeCallbacks& callbacks) override;
    bool isAvailable() const override { return hasPlugin(); }

    void showBanner(double x, double y, std::optional<AnchorPoint> anchor, BannerLoaded loaded) override;
    void hideBanner() override;

    void prepareInterstitial(const std::string& screen, AdAnswer answer) override;
    void displayInterstitial(const AdObjectPtr& adObject, const std::string& screen) override;
    AdObjectPtr getPreparedInterstitial(const std::string&) override { return stored_; }
    bool validateCache(const AdObjectPtr& adObject) override;

    /// The rewarded slot: a loaded video is announced through the manager's `available`, shown
    /// only when it is the stored one (withdrawn first) and its close report gives the reward flag.
    void prepareIncentivizedInterstitial(AdAnswer answer) override;
    void showIncentivizedInterstitial(const AdObjectPtr& adObject, std::function<void(bool)> done) override;
    /// Marks the type; for rewarded videos, starts loading one now and after each close.
    void simulateAutoCache(const std::string& type) override;

    bool hasPlugin() const { return !plugin_.isNil(); }
    const engine::Value& plugin() const { return plugin_; }
    bool inited() const { return inited_; }
    const NativeBannerSize& bannerSize() const { return bannerSize_; }
    const std::string& networkName() const { return networkName_; }

protected:
    /// When the parameter check runs: before the missing-plug-in answer, or after it.
    enum class CheckOrder { ParamsFirst, PluginFirst };
    virtual CheckOrder checkOrder() const { return CheckOrder::PluginFirst; }
    /// Raises the member's error when a required parameter is missing (params never null).
    virtual void checkParams(const engine::TablePtr&) {}
    /// The banner size in native units for the device kind; keeps the size name and ids it needs.
    virtual NativeBannerSize chooseBanner(const engine::TablePtr&) { return {}; }
    /// Calls the plug-in's init with the member's ids.
    virtual void initPlugin(const engine::TablePtr& params) = 0;
    /// Hands the manager's callbacks of one type to the plug-in (types the member does not serve
    /// are ignored).
    virtual void registerCallbacks(const TypeCallbacks& callbacks);
    /// Registrations the member makes once, at the plug-in's initialisation.
    virtual void registerOwnHandlers() {}
    /// The plug-in's showBanner arguments after the point (x, y) is worked out.
    virtual engine::Args bannerArguments(double x, double y) const { return {x, y}; }
    /// False when the banner point stays in content units.
    virtual bool convertsBannerPoint() const { return true; }
    /// Whether the plug-in can be asked for a banner, an interstitial (the member has the ids).
    virtual bool canShowBanner() const { return true; }
    virtual bool canCacheInterstitial() const { return true; }
    virtual bool canCacheRewarded() const { return true; }
    /// Whether the manager's rewarded click is handed to the plug-in.
    virtual bool registersRewardedClick() const { return true; }
    /// Hands the plug-in the two functions that post the video start and stop signals.
    void registerVideoSignals() const;
    /// Runs just before the plug-in shows the stored interstitial.
    virtual void willDisplayInterstitial() {}

    /// Calls the plug-in's function `name`; nothing when there is no plug-in or no such function.
    engine::Args call(const std::string& name, const engine::Args& args = {}) const;
    /// Whether the plug-in has a function `name`.
    bool pluginHas(const std::string& name) const;
    /// Registers `callback` through `registration` (a function that does nothing for an empty one
    /// when `substituteEmpty`, nil otherwise).
    void registerVoid(const std::string& registration, const std::function<void()>& callback,
                      bool substituteEmpty) const;

    /// A text parameter, or the fallback when absent.
    static std::string textParam(const engine::TablePtr& params, const char* key, const std::string& fallback = "");
    static bool hasParam(const engine::TablePtr& params, const char* key);

    /// Registers the adapter's report handlers with the plug-in at its initialisation: the banner
    /// and interstitial loads and the rewarded load and close, for the types the member serves.
    virtual void registerReportHandlers();
    /// The plug-in's interstitial-loaded report (its arguments): the slot stores a fresh ad.
    virtual void onInterstitialLoaded(const engine::Args& report);
    /// The rewarded-loaded report: a fresh video is announced, stored and answers the pending prepare.
    virtual void onRewardedLoaded(bool loaded);
    /// The rewarded-closed report: the reward flag to the current video, then the auto-cache.
    virtual void onRewardedClosed(bool rewarded);
    /// The plug-in's cacheInterstitial arguments for a prepare of `screen`.
    virtual engine::Args cacheInterstitialArguments(const std::string&) const { return {}; }
    /// Runs just before the plug-in shows the stored rewarded video.
    virtual void willShowRewarded() {}

    /// A prepare of one slot: the stored ad at once, else the plug-in asked (the answer kept as
    /// the pending one), else false at once.
    void prepareSlot(const AdObjectPtr& stored, AdAnswer& pending, bool canCache, const char* cacheCall,
                     AdAnswer answer, const engine::Args& cacheArgs = {});
    bool offers(NetworkCapability capability) const {
        return (capabilities() & static_cast<NetworkCapabilities>(capability)) != 0;
    }
    bool autoCachesRewarded() const { return autoCacheRewarded_; }

    // The interstitial slot and the rewarded slot, with the manager callbacks kept from init.
    AdObjectPtr stored_;
    AdAnswer pendingInterstitial_;
    AdObjectPtr storedRewarded_;
    AdAnswer pendingRewarded_;
    std::function<void(bool)> currentVideo_;
    std::function<void(const AdObjectPtr&)> announce_, withdraw_;

private:
    std::string pluginName_;
    std::string networkName_;
    engine::Value plugin_;
    bool inited_ = false;
    NativeBannerSize bannerSize_;
    BannerLoaded bannerCallback_;
    bool autoCacheRewarded_ = false;
};

/// Registers one adapter module under configQV's libPath followed by `modulePath`; the module is
/// itself the network and its adapter is made on the module's first load.
void registerNativeAdModule(ModuleRegistry& registry, const std::string& modulePath,
                            std::function<AdNetworkAdapterPtr()> make);

} // namespace qv
