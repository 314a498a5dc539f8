#pragma once
// The banner and interstitial adapters over native ad plug-ins (module paths "QVNatives.<name>",
// registry names in brackets):
//
// - QVAmazonAds ("amazon", plug-in QVNAmazonAds): banners; needs appId; its banner point stays in
//   content units.
// - QVInMobi ("inmobi", QVNInMobi; on Windows Phone the InMobiWrapper bridge): banners and
//   interstitials; needs appId; tablet banner sizes "smallBanner", "largeBanner", "phone".
// - QVStartApp ("startapp", QVNStartApp): banners and interstitials; needs devId and appId.
// - QVVmax ("vmax", QVNVmax; on Windows Phone the VmaxWrapper bridge): banners and interstitials.
// - QVMobileCore ("mobilecore", QVNMobileCore): interstitials; on Android, while one is shown, the
//   first back key is absorbed until the plug-in says it no longer needs it.
// - QVMoPub ("mopub", QVNMoPub): banners and interstitials with the ids of the device kind
//   (phone or tablet), with its rewarded side; it tells the sound manager when a video starts
//   and stops.
//
// Ids are settings of the remote ad configuration (networkParams) and are never printed.

#include "qvlibrary/RAZoz/Modules/QVNativeAdAdapter.hpp"

#include <memory>
#include <string>

namespace qv {

class QVAmazonAds : public QVNativeAdAdapter {
public:
    static constexpr const char* kModulePath = "QVNatives.QVAmazonAds";
    QVAmazonAds() : QVNativeAdAdapter("QVNAmazonAds", "amazon") {}
    NetworkCapabilities capabilities() const override { return static_cast<NetworkCapabilities>(NetworkCapability::Banner); }

protected:
    void checkParams(const engine::TablePtr& params) override;
    NativeBannerSize chooseBanner(const engine::TablePtr& params) override;
    void initPlugin(const engine::TablePtr& params) override;
    engine::Args bannerArguments(double x, double y) const override;
    bool convertsBannerPoint() const override { return false; }

private:
    std::string tabletBannerSize_;
};

/// A banner and interstitial network whose plug-in is given the banner's size name.
class QVSizeNamedBannerAdapter : public QVNativeAdAdapter {
public:
    using QVNativeAdAdapter::QVNativeAdAdapter;
    NetworkCapabilities capabilities() const override {
        return NetworkCapability::Banner | NetworkCapability::Interstitial | NetworkCapability::PreparedInterstitial;
    }

protected:
    engine::Args bannerArguments(double x, double y) const override { return {x, y, sizeName_}; }
    std::string sizeName_;
};

class QVInMobi : public QVSizeNamedBannerAdapter {
public:
    static constexpr const char* kModulePath = "QVNatives.QVInMobi";
    QVInMobi() : QVSizeNamedBannerAdapter("QVNInMobi", "inmobi", "qvlibrary.QVWPWrappers.InMobiWrapper") {}

protected:
    void checkParams(const engine::TablePtr& params) override;
    NativeBannerSize chooseBanner(const engine::TablePtr& params) override;
    void initPlugin(const engine::TablePtr& params) override;
};

class QVStartApp : public QVSizeNamedBannerAdapter {
public:
    static constexpr const char* kModulePath = "QVNatives.QVStartApp";
    QVStartApp() : QVSizeNamedBannerAdapter("QVNStartApp", "startapp") {}

protected:
    void checkParams(const engine::TablePtr& params) override;
    NativeBannerSize chooseBanner(const engine::TablePtr& params) override;
    void initPlugin(const engine::TablePtr& params) override;
};

class QVVmax : public QVNativeAdAdapter {
public:
    static constexpr const char* kModulePath = "QVNatives.QVVmax";
    QVVmax() : QVNativeAdAdapter("QVNVmax", "vmax", "qvlibrary.QVWPWrappers.VmaxWrapper") {}
    NetworkCapabilities capabilities() const override {
        return NetworkCapability::Banner | NetworkCapability::Interstitial | NetworkCapability::PreparedInterstitial;
    }
    /// This adapter does not report its plug-in's presence.
    bool isAvailable() const override { return AdNetworkAdapter::isAvailable(); }

protected:
    void initPlugin(const engine::TablePtr& params) override;
    void registerCallbacks(const TypeCallbacks& callbacks) override;
};

class QVMobileCore : public QVNativeAdAdapter {
public:
    static constexpr const char* kModulePath = "QVNatives.QVMobileCore";
    QVMobileCore();
    NetworkCapabilities capabilities() const override {
        return NetworkCapability::Interstitial | NetworkCapability::PreparedInterstitial;
    }

protected:
    void initPlugin(const engine::TablePtr&) override { call("init"); }
    void registerCallbacks(const TypeCallbacks& callbacks) override;
    void registerOwnHandlers() override;
    void willDisplayInterstitial() override;

private:
    /// Absorbs one back key: it only takes itself off the back-key stack.
    std::shared_ptr<engine::Value> absorber_holder_;
};

class QVMoPub : public QVNativeAdAdapter {
public:
    static constexpr const char* kModulePath = "QVNatives.QVMoPub";
    QVMoPub() : QVNativeAdAdapter("QVNMoPub", "mopub") {}
    NetworkCapabilities capabilities() const override {
        return NetworkCapability::Banner | NetworkCapability::Interstitial | NetworkCapability::PreparedInterstitial |
               NetworkCapability::IncentivizedInterstitial;
    }

protected:
    CheckOrder checkOrder() const override { return CheckOrder::ParamsFirst; }
    void checkParams(const engine::TablePtr& params) override;
    NativeBannerSize chooseBanner(const engine::TablePtr& params) override;
    void initPlugin(const engine::TablePtr& params) override;
    void registerCallbacks(const TypeCallbacks& callbacks) override;
    void registerOwnHandlers() override;
    engine::Args bannerArguments(double x, double y) const override;
    bool canShowBanner() const override { return !bannerId_.empty(); }
    bool canCacheInterstitial() const override { return !interstitialId_.empty(); }
    bool canCacheRewarded() const override { return !incentivizedId_.empty(); }
    bool registersRewardedClick() const override { return false; }

private:
    std::string bannerId_, interstitialId_, incentivizedId_;
};

/// Registers the modules of the adapters.
void registerNativeBannerNetworks(ModuleRegistry& registry);

} // namespace qv
