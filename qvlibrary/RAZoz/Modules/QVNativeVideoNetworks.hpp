#pragma once
// The adapters of the native plug-ins that play video ads and rewarded videos. Each follows the
// shared rules of QVNativeAdAdapter (plug-in loading, init once, the mediation's callbacks, the
// interstitial slot, the video start and stop signals) and its rewarded slot; on top of that:
//
// - QVAppLovin ("applovin", QVNAppLovin): rewarded videos are cached again after each close once
//   the registry asked for auto-caching.
// - QVChartboost ("chartboost", QVNChartboost): interstitials are kept per screen (an ad names the
//   screen it was loaded for), the network's more-games page is offered, and while one of its
//   screens is up a forwarder on top of the back-key stack hands the back key to the plug-in
//   (until its close report, a passed-on failure, or the app's resume).
// - QVSupersonic ("supersonic", "plugin.supersonic"): needs the device's advertising id before it
//   initialises; its rewarded store follows the plug-in's availability reports, so a video stays
//   stored while it plays until the plug-in says it is gone.
// - QVVungle ("vungle", QVNVungle): one video record serves as interstitial and as rewarded video;
//   a use of it withdraws it from the managers that may still hold it.

#include "qvlibrary/QVRuntimeListener.hpp"
#include "qvlibrary/RAZoz/Modules/QVNativeAdAdapter.hpp"

#include <map>
#include <memory>
#include <string>

namespace qv {

class QVAppLovin : public QVNativeAdAdapter {
public:
    static constexpr const char* kModulePath = "QVNatives.QVAppLovin";
    QVAppLovin() : QVNativeAdAdapter("QVNAppLovin", "applovin") {}
    NetworkCapabilities capabilities() const override {
        return NetworkCapability::Interstitial | NetworkCapability::PreparedInterstitial |
               NetworkCapability::IncentivizedInterstitial | NetworkCapability::SimulateAutoCache;
    }

protected:
    void initPlugin(const engine::TablePtr&) override { call("init"); }
    void registerCallbacks(const TypeCallbacks& callbacks) override;
    void registerOwnHandlers() override { registerVideoSignals(); }
};

class QVChartboost : public QVNativeAdAdapter {
public:
    static constexpr const char* kModulePath = "QVNatives.QVChartboost";
    QVChartboost();
    NetworkCapabilities capabilities() const override {
        return NetworkCapability::Interstitial | NetworkCapability::PreparedInterstitial |
               NetworkCapability::IncentivizedInterstitial | NetworkCapability::SimulateAutoCache |
               NetworkCapability::MoreGames;
    }

    void prepareInterstitial(const std::string& screen, AdAnswer answer) override;
    void displayInterstitial(const AdObjectPtr& adObject, const std::string& screen) override;
    AdObjectPtr getPreparedInterstitial(const std::string& screen) override;
    bool validateCache(const AdObjectPtr& adObject) override;
    void showMoreGames() override;
    void enableMoreGamesCache() override;

    /// Whether the back-key forwarder is on the back-key stack.
    bool forwardsBackKey() const { return forwarding_; }

protected:
    CheckOrder checkOrder() const override { return CheckOrder::ParamsFirst; }
    void checkParams(const engine::TablePtr& params) override;
    void initPlugin(const engine::TablePtr& params) override;
    void registerCallbacks(const TypeCallbacks& callbacks) override;
    void registerOwnHandlers() override { registerVideoSignals(); }
    void onInterstitialLoaded(const engine::Args& report) override;
    void willShowRewarded() override { setForwarding(true); }
    void onRewardedClosed(bool rewarded) override;

private:
    void setForwarding(bool on);
    /// A function value that turns the forwarder off, then runs `then` (when set).
    engine::Value forwarderOffThen(std::function<void()> then);

    std::map<std::string, AdObjectPtr> byScreen_;
    engine::Value forwarder_;
    /// A resume of the app ends whatever screen of the network was up: the forwarder goes off.
    RuntimeListener systemEvents_{"system"};
    bool forwarding_ = false;
    bool moreGamesFailurePending_ = false;
};

class QVSupersonic : public QVNativeAdAdapter {
public:
    static constexpr const char* kModulePath = "QVNatives.QVSupersonic";
    static constexpr const char* kPluginName = "plugin.supersonic";
    /// Raises the module loader's error when the plug-in is not there: the registry then leaves
    /// the network out.
    QVSupersonic();
    NetworkCapabilities capabilities() const override {
        return NetworkCapability::Interstitial | NetworkCapability::PreparedInterstitial |
               NetworkCapability::IncentivizedInterstitial;
    }

    /// Initialises only once the device has an advertising id; until then every call warns and
    /// answers false, and a later call tries again.
    bool init(const engine::Value& networkParams, const TypeCallbacks& callbacks) override;
    void prepareIncentivizedInterstitial(AdAnswer answer) override;
    void showIncentivizedInterstitial(const AdObjectPtr& adObject, std::function<void(bool)> done) override;

protected:
    void initPlugin(const engine::TablePtr& params) override;
    void registerCallbacks(const TypeCallbacks& callbacks) override;
    void registerReportHandlers() override;
    void registerOwnHandlers() override { registerVideoSignals(); }
    engine::Args cacheInterstitialArguments(const std::string& screen) const override { return {screen}; }
    void onRewardedLoaded(bool loaded) override;
    bool registersRewardedClick() const override { return false; }

private:
    void onAvailabilityChanged(bool available);
    std::string advertisingId_;
};

class QVVungle : public QVNativeAdAdapter {
public:
    static constexpr const char* kModulePath = "QVNatives.QVVungle";
    QVVungle() : QVNativeAdAdapter("QVNVungle", "vungle") {}
    NetworkCapabilities capabilities() const override {
        return NetworkCapability::Interstitial | NetworkCapability::PreparedInterstitial |
               NetworkCapability::IncentivizedInterstitial;
    }

    void prepareInterstitial(const std::string& screen, AdAnswer answer) override;
    void prepareIncentivizedInterstitial(AdAnswer answer) override;
    AdObjectPtr getPreparedInterstitial(const std::string&) override { return peek(); }
    void displayInterstitial(const AdObjectPtr& adObject, const std::string& screen) override;
    bool validateCache(const AdObjectPtr& adObject) override;
    void showIncentivizedInterstitial(const AdObjectPtr& adObject, std::function<void(bool)> done) override;

protected:
    CheckOrder checkOrder() const override { return CheckOrder::ParamsFirst; }
    void checkParams(const engine::TablePtr& params) override;
    void initPlugin(const engine::TablePtr& params) override;
    void registerCallbacks(const TypeCallbacks& callbacks) override;
    void registerReportHandlers() override;

private:
    /// The stored record, or a new one when the plug-in has a video ready; null otherwise.
    AdObjectPtr peek();
    /// Both kinds of prepare: peek now, answer on the next timer event.
    void prepare(AdAnswer answer);
    /// Withdraws the record from the managers that may hold it (the interstitial manager unless
    /// it is the one using it) and empties the store.
    void consume(const char* source);
    void onAvailabilityChanged(bool available);

    AdObjectPtr record_;
    std::function<void()> interstitialClose_;
    std::function<void(const AdObjectPtr&)> interstitialInvalidate_;
};

/// Registers the modules of the four adapters.
void registerNativeVideoNetworks(ModuleRegistry& registry);

} // namespace qv
