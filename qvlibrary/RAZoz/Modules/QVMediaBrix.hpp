#pragma once
// QVMediaBrix (module "RAZoz.Modules.QVMediaBrix", registry name "mediabrix"): interstitials and
// rewarded videos through the network's engine plug-in "plugin.mediaBrix", which the module cannot
// load without (the registry then leaves the network out).
//
// The network works with named placements, not screens: each screen of the remote configuration
// names its placement ({screens = {Home = {placement = "IOS_Rally"}}}), and rewarded videos use
// the screen "Rescue". A placement holding "Rally" reports to the interstitial manager, one
// holding "Rescue" to the rewarded one. Every load asked of the plug-in is kept as a record; the
// plug-in's events carry only the placement, so they are matched to the screen of the load in
// flight and of the ad on display (one of each is tracked at a time, with a warning when one
// replaces another). The network runs only on an iOS or Android device, not in the simulator.

#include "qvlibrary/RAZoz/AdNetworkModule.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class QVMediaBrix : public AdNetworkAdapter, public std::enable_shared_from_this<QVMediaBrix> {
public:
    static constexpr const char* kModulePath = "RAZoz.Modules.QVMediaBrix";
    static constexpr const char* kPluginName = "plugin.mediaBrix";
    static constexpr const char* kRewardedScreen = "Rescue";

    /// Raises the module loader's error when the plug-in is not there.
    QVMediaBrix();
    NetworkCapabilities capabilities() const override {
        return NetworkCapability::Interstitial | NetworkCapability::PreparedInterstitial |
               NetworkCapability::IncentivizedInterstitial | NetworkCapability::SimulateAutoCache;
    }

    /// True once the plug-in reported "init"; before that, asks the plug-in to initialise (once
    /// per call) when the configuration and the device allow it, keeping the first callbacks of
    /// each type.
    bool init(const engine::Value& networkParams, const TypeCallbacks& callbacks) override;
    bool isAvailable() const override { return !plugin_.isNil(); }
    void simulateAutoCache(const std::string& type) override;

    void prepareInterstitial(const std::string& screen, AdAnswer answer) override;
    void displayInterstitial(const AdObjectPtr& adObject, const std::string& screen) override;
    AdObjectPtr getPreparedInterstitial(const std::string& screen) override;
    bool validateCache(const AdObjectPtr& adObject) override;
    void prepareIncentivizedInterstitial(AdAnswer answer) override;
    void showIncentivizedInterstitial(const AdObjectPtr& adObject, std::function<void(bool)> done) override;

    /// One event of the plug-in: {phase, placementId}.
    void onEvent(const engine::TablePtr& event);

    /// The placements of the platform: interstitial, then rewarded (none off iOS and Android).
    static std::vector<std::string> platformPlacements();
    static void registerModule(ModuleRegistry& registry);

private:
    struct LoadRecord {
        AdAnswer callback;
        std::string screen, placement;
        AdObjectPtr ad;
        std::function<void(bool)> rewardCallback;
        bool giveReward = false;
        bool shown = false;
    };
    using RecordPtr = std::shared_ptr<LoadRecord>;

    bool passesSetUp(const engine::TablePtr& params) const;
    /// The placement the configuration gives `screen`, or none (with a warning).
    std::optional<std::string> placementOf(const char* operation, const std::string& screen) const;
    /// Which record of a (placement, screen) an event or an operation means: a load's events
    /// mean the first one still waiting for its ad, a lookup the first one holding its ad, and a
    /// display's events the one on display (else the first holding its ad). Several loads of
    /// one screen (a rewarded video cached again while one plays) so keep their own answers.
    enum class Stage { AwaitingLoad, Loaded, Shown };
    RecordPtr findRecord(const char* operation, const std::string& phase, const std::string& placement,
                         const std::string& screen, Stage stage) const;
    void removeRecord(const RecordPtr& record);
    RecordPtr recordHolding(const AdObjectPtr& ad) const;
    /// Removes every record of the placement; the ads they hold are reported invalid to their type.
    void invalidatePlacement(const std::string& placement);
    /// The callbacks of the type a placement reports to (null when none were given).
    const AdCallbacks* callbacksOf(const std::string& placement) const;
    bool initialised(const char* operation) const;
    void setScreen(std::optional<std::string>& slot, const char* operation, const char* name,
                   const std::string& screen);
    std::optional<std::string> takeScreen(std::optional<std::string>& slot, const char* operation, const char* name);
    static std::string placementOfAd(const AdObjectPtr& ad);

    engine::Value plugin_;
    engine::Value listener_;
    bool initialized_ = false;
    engine::TablePtr config_;
    std::optional<AdCallbacks> interstitialCallbacks_, rewardedCallbacks_;
    bool autoCacheRewarded_ = false;
    std::vector<RecordPtr> records_;
    std::optional<std::string> loadScreen_, showScreen_;
};

} // namespace qv
