/*
 * Builds a scene whose listeners and buttons reach it only through weak pointers, and ties its
 * closing to either the close button or a shop signal. The create event builds the shade and
 * buttons, and the enter event asks for the web content. The product looked up during creation is
 * kept for the later purchase, and the stored purchase handler doubles as the flag that one is
 * under way.
 */
#include "qvlibrary/RAZozOverlay.hpp"

#include "engine/display/Shapes.hpp"
#include "engine/widget/Control.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVProducts.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVShop.hpp"
#include "qvlibrary/RAZoz.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Registering and deregistering both walk this one list, so the two stay matched.
constexpr const char* kShopSignals[] = {kNotificationProductNotAvailable, kNotificationDidBuy, kNotificationDidNotBuy};

// Wraps a method as a listener that ignores its arguments and does nothing once the overlay is
// gone. A strong pointer would form a cycle, since the overlay holds the buttons and the handler
// that hold these functions.
Value call(const std::weak_ptr<RAZozOverlay>& weak, void (RAZozOverlay::*method)()) {
    return Value([weak, method](const Args&) {
        if (auto self = weak.lock()) ((*self).*method)();
        return Args{};
    });
}

// Gives null when the configuration is missing, when the product name is not a text, or when the
// lookup throws; create then adds no purchase button.
TablePtr removeAdsProduct() {
    const TablePtr config = requireConfig(kRAZozConfigName);
    const Value name = config ? config->get("removeAdsProductName") : Value();
    if (!name.isString()) return nullptr;
    try {
        return QVProducts().getProduct(name.asString());
    } catch (const std::exception&) {
        return nullptr; // no catalogue: nothing to sell
    }
}

} // namespace

void RAZozOverlay::registerScene(engine::Scenes& scenes) {
    scenes.registerScene(kRAZozOverlaySceneName, [](const std::string&, const TablePtr&) -> engine::ScenePtr {
        auto overlay = std::make_shared<RAZozOverlay>();
        std::weak_ptr<RAZozOverlay> weak = overlay;
        overlay->addEventListener(engine::kSceneCreateEvent, call(weak, &RAZozOverlay::create));
        overlay->addEventListener(engine::kSceneEnterEvent, Value([](const Args&) {
                                      RAZoz::showFullWebView(Table::of(
                                          {{"frame", Table::of({{"x", 0}, {"y", 0}, {"width", 320}, {"height", 320}})}}));
                                      return Args{};
                                  }));
        return overlay;
    });
}

// Needs an overlay already owned by a shared pointer, because it calls shared_from_this; it
// therefore runs from the create event and not from a constructor.
void RAZozOverlay::create() {
    engine::Group* group = view().get();
    auto dark = engine::newRect(group, centerX(), centerY(), screenWidth(), screenHeight());
    dark->setFillColor({0, 0, 0, 190.0 / 255});
    shade = dark;

    std::weak_ptr<RAZozOverlay> weak = std::static_pointer_cast<RAZozOverlay>(shared_from_this());
    // The offset 18 is half the size of 26 plus a margin of 5. The other button keeps the same
    // margin: 55 is 100 / 2 + 5, and 17.5 is 25 / 2 + 5.
    closeButton = engine::widget::newButton(
        Table::of({{"id", "adsOverlayCloseBtn"},
                   {"defaultFile", configQV().libAssetsFolder.value_or("") + "QVClose_button.png"},
                   {"width", 26},
                   {"height", 26},
                   {"emboss", true},
                   {"x", screenRight() - 18},
                   {"y", screenBottom() - 18},
                   {"onRelease", call(weak, &RAZozOverlay::close)}}));
    group->insert(closeButton);

    // Looked up and tested for ownership once, here; removeAds later buys this same product.
    product_ = removeAdsProduct();
    if (product_ && !QVProducts().alreadyBoughtProduct(product_)) {
        removeAdsButton = engine::widget::newButton(
            Table::of({{"id", "adsOverlayRemoveAdsBtn"},
                       {"label", "Remove Ads"},
                       {"font", "HelveticaNeue-Bold"},
                       {"fontSize", 14},
                       {"labelColor", Table::of({{"default", Table::list({65.0 / 255, 65.0 / 255, 65.0 / 255})},
                                                 {"over", Table::list({0, 0, 0})}})},
                       {"labelYOffset", -2},
                       {"width", 100},
                       {"height", 25},
                       // A light plate gives the label a body to press.
                       {"shape", "roundedRect"},
                       {"fillColor", Table::of({{"default", Table::list({0.92, 0.92, 0.92})},
                                                {"over", Table::list({0.75, 0.75, 0.75})}})},
                       {"emboss", true},
                       {"x", screenLeft() + 55},
                       {"y", screenBottom() - 17.5},
                       {"onRelease", call(weak, &RAZozOverlay::removeAds)}}));
        group->insert(removeAdsButton);
    }
}

void RAZozOverlay::removeAds() {
    // A second press while a purchase is under way is ignored, so the handler is not registered
    // twice.
    if (!product_ || awaitingPurchase()) return;
    std::weak_ptr<RAZozOverlay> weak = std::static_pointer_cast<RAZozOverlay>(shared_from_this());
    // Kept in a field because deregistering must pass the same value; another call() would make a
    // different function.
    purchaseHandler_ = call(weak, &RAZozOverlay::purchaseEnded);
    // Registered before buying, so a signal posted while buy is still running is caught too.
    for (const char* signal : kShopSignals)
        QVNotification::shared().register_(Value(signal), purchaseHandler_);
    QVShop().buy(product_, true);
}

void RAZozOverlay::purchaseEnded() {
    // The first signal clears the handler, so a further one stops here and does not close again.
    if (!awaitingPurchase()) return;
    for (const char* signal : kShopSignals)
        QVNotification::shared().deregister(Value(signal), purchaseHandler_);
    // Cleared only after the loop above has used it; nil makes awaitingPurchase() false.
    purchaseHandler_ = Value();
    close();
}

// The facade's content is hidden in every case, but the scene library is asked to hide its overlay
// only while that is this one, so another overlay shown since stays up.
void RAZozOverlay::close() {
    RAZoz::hideFull();
    auto& scenes = engine::Scenes::shared();
    if (scenes.overlay().get() == this) scenes.hideOverlay();
}

} // namespace qv
