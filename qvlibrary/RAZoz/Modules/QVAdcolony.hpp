#pragma once
// QVAdcolony ("adcolony", plug-in QVNAdcolony): interstitials and rewarded videos. The plug-in
// loads its zones by itself: an interstitial prepare polls it on the next frame (and its own load
// reports fill the slot too), and a rewarded prepare waits for the plug-in's rewarded-loaded
// report, unless a video it reported earlier is still stored. The plug-in is initialised with the
// client options "version:<app version>,store:<current store>" and the app and zone ids of the
// remote configuration, which are never printed.

#include "qvlibrary/RAZoz/Modules/QVNativeAdAdapter.hpp"

#include <string>

namespace qv {

class QVAdcolony : public QVNativeAdAdapter {
public:
    static constexpr const char* kModulePath = "QVNatives.QVAdcolony";
    QVAdcolony() : QVNativeAdAdapter("QVNAdcolony", "adcolony") {}
    NetworkCapabilities capabilities() const override {
        return NetworkCapability::Interstitial | NetworkCapability::PreparedInterstitial |
               NetworkCapability::IncentivizedInterstitial | NetworkCapability::SimulateAutoCache;
    }

    void prepareInterstitial(const std::string& screen, AdAnswer answer) override;
    void prepareIncentivizedInterstitial(AdAnswer answer) override;

    /// "version:%s,store:%s" of the app's version and the current store ("" for either unknown).
    static std::string clientOptions();
    static void registerModule(ModuleRegistry& registry);

protected:
    void initPlugin(const engine::TablePtr& params) override;
    void registerCallbacks(const TypeCallbacks& callbacks) override;
    void registerOwnHandlers() override { registerVideoSignals(); }
    bool registersRewardedClick() const override { return false; }
};

} // namespace qv
