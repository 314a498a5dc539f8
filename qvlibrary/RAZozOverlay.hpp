#pragma once
// The older ads screen, an overlay scene of the engine's scene library: it darkens the current
// scene, asks the ads facade for its full-screen content on entering, and offers a close button
// and, while ad removal is not bought, "Remove Ads", which starts the store purchase of the
// remove-ads product. The close button, and the first shop signal after a purchase it started
// (bought, not bought or not available), close it: the facade hides its content and the scene
// library hides the overlay. A game shows it with Scenes::showOverlay(kRAZozOverlaySceneName).

#include "engine/core/Value.hpp"
#include "engine/scene/Scenes.hpp"

#include <memory>

namespace qv {

inline constexpr const char* kRAZozOverlaySceneName = "RAZozOverlay";

class RAZozOverlay : public engine::Scene {
public:
    std::string_view typeName() const override { return "RAZozOverlay"; }

    /// Registers the scene's factory with the scene library.
    static void registerScene(engine::Scenes& scenes = engine::Scenes::shared());

    engine::DisplayObjectPtr shade;
    engine::DisplayObjectPtr closeButton;
    engine::DisplayObjectPtr removeAdsButton; // null when ad removal is bought or not sold

    /// Whether a purchase it started is under way (its shop handler is registered).
    bool awaitingPurchase() const { return !purchaseHandler_.isNil(); }

private:
    void create();
    void close();
    void removeAds();
    void purchaseEnded();

    engine::TablePtr product_;
    engine::Value purchaseHandler_;
};

} // namespace qv
