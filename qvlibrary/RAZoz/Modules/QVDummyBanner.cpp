/*
 * Draws a grey placeholder banner that opens the home page when a touch on it ends. banner_ holds
 * the group on display, or null when there is none; showBanner replaces it and hideBanner clears
 * it, so both can be called in either state.
 */
#include "qvlibrary/RAZoz/Modules/QVDummyBanner.hpp"

#include "engine/display/Shapes.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/RAZoz/Modules/QVDummyAdCommon.hpp"

namespace qv {

using engine::Value;

void QVDummyBanner::showBanner(double x, double y, std::optional<AnchorPoint> anchor, BannerLoaded loaded) {
    if (anchor) {
        // Turns the anchor point into the top-left corner, which the group's (0, 0) anchor below
        // expects: dx 0.5 and dy 1 move it left by half the width and up by the full height.
        x -= anchor->dx * kWidth;
        y -= anchor->dy * kHeight;
    }
    // One banner at a time: a second show without a hide would leave the first where nothing can
    // reach it any more.
    hideBanner();
    banner_ = engine::newGroup();
    engine::RectPtr background = engine::newRect(banner_.get(), kWidth / 2, kHeight / 2, kWidth, kHeight);
    background->setFillColor({0.5, 0.5, 0.5});
    newDummyAdText(*banner_, "Dummy Banner Ad", 30, kWidth / 2, kHeight / 2);
    banner_->setAnchorChildren(true);
    banner_->setAnchor(0, 0);
    banner_->setPosition(x, y);
    banner_->addEventListener("touch", takeTouches(openDummyAdsHomePage));
    // Nothing has to load, so success is reported before showBanner returns.
    if (loaded) loaded(true, kName);
}

void QVDummyBanner::hideBanner() {
    if (!banner_) return;
    banner_->removeSelf();
    banner_ = nullptr;
}

void QVDummyBanner::registerModule(ModuleRegistry& registry) {
    registry.registerModule(configQV().libPath + kModulePath, [](const std::string&) {
        return Value(std::make_shared<AdNetworkModule>(kModulePath, std::make_shared<QVDummyBanner>()));
    });
}

} // namespace qv
