#pragma once
// QVAdX ("adx", and further instances such as "adx-2"): banners and interstitials over one plug-in
// object per instance. The maker's factory plug-in QVNAdXFactory (on Windows Phone the bridge
// factory AdxFactoryWrapper) makes each instance's object: its new() names the plug-in under
// which the object is loaded. So several AdX configurations run side by side, each with its own
// ids, slot and banner answers under its own name. Without a factory it prints
// "Native build: QVNAdXFactory missing." once and every instance runs without a plug-in.

#include "qvlibrary/RAZoz/Modules/QVNativeAdAdapter.hpp"

#include <string>

namespace qv {

class QVAdX : public QVNativeAdAdapter {
public:
    static constexpr const char* kModulePath = "QVNatives.QVAdX";
    static constexpr const char* kFactoryPlugin = "QVNAdXFactory";
    static constexpr const char* kBridgeFactory = "qvlibrary.QVWPWrappers.AdxFactoryWrapper";

    /// The instance `name`, with a plug-in object made by `factory` (nil: none).
    QVAdX(const engine::Value& factory, const std::string& name);
    NetworkCapabilities capabilities() const override {
        return NetworkCapability::Banner | NetworkCapability::Interstitial | NetworkCapability::PreparedInterstitial;
    }

    /// The factory of this run: the native factory, else the Windows Phone bridge, else nil
    /// (with the missing-plug-in line).
    static engine::Value loadFactory();
    /// Registers the module; its instances are made on first request, one per name.
    static void registerModule(ModuleRegistry& registry);

protected:
    CheckOrder checkOrder() const override { return CheckOrder::ParamsFirst; }
    void checkParams(const engine::TablePtr& params) override;
    NativeBannerSize chooseBanner(const engine::TablePtr& params) override;
    void initPlugin(const engine::TablePtr& params) override;
    void registerCallbacks(const TypeCallbacks& callbacks) override;
    engine::Args bannerArguments(double x, double y) const override;
    bool canShowBanner() const override { return !bannerId_.empty(); }
    bool canCacheInterstitial() const override { return !interstitialId_.empty(); }

private:
    std::string bannerId_, interstitialId_, tabletBannerSize_ = "smallBanner";
};

} // namespace qv
