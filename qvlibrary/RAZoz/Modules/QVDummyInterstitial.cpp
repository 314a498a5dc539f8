/*
 * Simulates an interstitial network that keeps finished ads in a map by screen name. A prepare
 * answers from the map or waits a random time, then builds a full-screen view, stores it and
 * answers. Displaying or validating an ad takes its screen's entry out of the map, so the next
 * prepare for that screen builds a new one. The view carries its own screen name, which is how
 * those two methods find the entry.
 */
#include "qvlibrary/RAZoz/Modules/QVDummyInterstitial.hpp"

#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/RAZoz/AdConstants.hpp"

#include <cmath>
#include <numbers>

namespace qv {

using engine::Args;
using engine::Value;

bool QVDummyInterstitial::init(const Value&, const TypeCallbacks& callbacks) {
    // An init for another type, or one without a close callback, keeps the callback stored
    // earlier.
    if (callbacks.type == AdConstants::NetworkTypes::interstitial && callbacks.callbacks.close)
        close_ = callbacks.callbacks.close;
    return true;
}

std::shared_ptr<DummyInterstitial> QVDummyInterstitial::viewOf(const AdObjectPtr& adObject) {
    return adObject ? adObject->payload.asObjectOf<DummyInterstitial>() : nullptr;
}

AdObjectPtr QVDummyInterstitial::build(const std::string& screen) {
    auto view = std::make_shared<DummyInterstitial>();
    view->screen = screen;
    // Weak because the view owns the touch closure that uses it; the network is held weakly too,
    // so an open ad does not prolong its life.
    std::weak_ptr<DummyInterstitial> weakView = view;
    std::weak_ptr<QVDummyInterstitial> weakSelf = weak_from_this();
    DummyAdView::build(
        view,
        [weakView] {
            if (platform().simulator) return;
            openDummyAdsHomePage();
            if (auto self = weakView.lock()) self->close();
        },
        {},
        [weakSelf] {
            auto self = weakSelf.lock();
            if (self && self->close_) self->close_();
        });
    // On a 320 x 480 screen the diagonal is about 577, which gives the text a width of about 461.
    // The angle is -atan2(480, 320), about -56.3 degrees; the minus sign makes the text rise to
    // the right, as y grows downwards.
    const double diagonal = std::hypot(screenWidth(), screenHeight());
    view->label = newDummyAdText(*view, "Dummy Interstitial Ad\n" + screen, 40, centerX(), centerY(), 0.8 * diagonal);
    view->label->setRotation(-std::atan2(screenHeight(), screenWidth()) * 180 / std::numbers::pi);
    // The text lies under the close button.
    if (view->closeButton()) view->closeButton()->toFront();
    return std::make_shared<AdObject>(Value(view), screen);
}

void QVDummyInterstitial::prepareInterstitial(const std::string& screen, AdAnswer answer) {
    if (auto stored = interstitialStorage.find(screen); stored != interstitialStorage.end()) {
        if (answer) answer(true, stored->second);
        return;
    }
    // Waits are not merged: two prepares for one screen during the wait run two timers, and each
    // answer gets the view built for it.
    const double delay = static_cast<double>(randomInteger(static_cast<long long>(kMinDelay),
                                                           static_cast<long long>(kMaxDelay)));
    std::weak_ptr<QVDummyInterstitial> weakSelf = weak_from_this();
    QVTimer::start(delay, functionValue([weakSelf, screen, answer] {
                       auto self = weakSelf.lock();
                       if (!self) return;
                       AdObjectPtr interstitial = self->build(screen);
                       // Stored before the answer, so the callback can already find it through
                       // `getPreparedInterstitial`.
                       self->interstitialStorage[screen] = interstitial;
                       if (answer) answer(true, interstitial);
                   }));
}

// The screen argument is ignored; the name saved in the view at build time selects the entry to
// forget. An object that is not of this network does nothing.
void QVDummyInterstitial::displayInterstitial(const AdObjectPtr& adObject, const std::string&) {
    auto view = viewOf(adObject);
    if (!view) return;
    view->gameObject_start();
    interstitialStorage.erase(view->screen);
}

AdObjectPtr QVDummyInterstitial::getPreparedInterstitial(const std::string& screen) {
    auto stored = interstitialStorage.find(screen);
    return stored == interstitialStorage.end() ? nullptr : stored->second;
}

// False also comes back for a null or foreign object, in which case the store is left untouched.
bool QVDummyInterstitial::validateCache(const AdObjectPtr& adObject) {
    if (auto view = viewOf(adObject)) {
        view->removeSelf();
        interstitialStorage.erase(view->screen);
    }
    return false;
}

void QVDummyInterstitial::registerModule(ModuleRegistry& registry) {
    registry.registerModule(configQV().libPath + kModulePath, [](const std::string&) {
        // Held by a shared pointer from the start, which `weak_from_this` needs to give the timers
        // a usable pointer.
        return Value(std::make_shared<AdNetworkModule>(kModulePath, std::make_shared<QVDummyInterstitial>()));
    });
}

} // namespace qv
