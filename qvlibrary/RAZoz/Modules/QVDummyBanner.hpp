#pragma once
// The stand-in banner network ("dummyBanner"): a 320 x 50 mid-grey banner with the black text
// "Dummy Banner Ad", drawn with the engine's own display objects. It never fails: `showBanner`
// answers loaded(true, "dummyBanner") before it returns. The banner takes every touch and opens
// the maker's home page at the end of one.
//
// The module (module path "RAZoz.Modules.QVDummyBanner") is itself the network.

#include "engine/display/Group.hpp"
#include "qvlibrary/RAZoz/AdNetworkModule.hpp"

namespace qv {

class QVDummyBanner : public AdNetworkAdapter {
public:
    static constexpr const char* kModulePath = "RAZoz.Modules.QVDummyBanner";
    static constexpr const char* kName = "dummyBanner";
    static constexpr double kWidth = 320;
    static constexpr double kHeight = 50;

    NetworkCapabilities capabilities() const override { return static_cast<NetworkCapabilities>(NetworkCapability::Banner); }
    bool init(const engine::Value&, const TypeCallbacks&) override { return true; }
    bool isAvailable() const override { return true; }
    /// Places the banner's top-left corner at (x - dx * 320, y - dy * 50) with an anchor point, at
    /// (x, y) without. A banner still shown is removed first.
    void showBanner(double x, double y, std::optional<AnchorPoint> anchor, BannerLoaded loaded) override;
    /// Removes the banner last shown.
    void hideBanner() override;

    /// The banner shown now (null when none).
    const engine::GroupPtr& banner() const { return banner_; }

    /// Registers the module's loader (under configQV's libPath) with the registry.
    static void registerModule(ModuleRegistry& registry);

private:
    engine::GroupPtr banner_;
};

} // namespace qv
