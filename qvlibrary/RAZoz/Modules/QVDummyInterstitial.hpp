#pragma once
// The stand-in interstitial network ("dummyInterstitial"). A prepare takes a random 1500 to
// 2500 ms (both included, from the shared random generator) and always succeeds; the interstitial
// is a full-screen ad view (QVDummyAdCommon.hpp) with the black text "Dummy Interstitial Ad", a
// line break and the screen name, font size 40, running from the lower-left towards the
// upper-right corner. The close button or the back key closes it; a touch on its background opens
// the maker's home page and closes it on a device, and does nothing in the simulator.
//
// One interstitial is kept per screen: a prepare for a screen that holds one answers at once with
// it, and a second prepare during the wait replaces the first in the store when it is built. A
// shown interstitial leaves the store; `validateCache` always removes it and answers false.
//
// The module (module path "RAZoz.Modules.QVDummyInterstitial") is itself the network.

#include "qvlibrary/RAZoz/AdNetworkModule.hpp"
#include "qvlibrary/RAZoz/Modules/QVDummyAdCommon.hpp"

#include <map>
#include <memory>
#include <string>

namespace qv {

/// The display of one dummy interstitial (the payload of its ad object).
class DummyInterstitial : public DummyAdView {
public:
    std::string_view typeName() const override { return "dummyInterstitial"; }
    std::string screen;
    /// The rotated text.
    engine::TextPtr label;
};

class QVDummyInterstitial : public AdNetworkAdapter, public std::enable_shared_from_this<QVDummyInterstitial> {
public:
    static constexpr const char* kModulePath = "RAZoz.Modules.QVDummyInterstitial";
    static constexpr double kMinDelay = 1500;
    static constexpr double kMaxDelay = 2500;

    NetworkCapabilities capabilities() const override {
        return NetworkCapability::Interstitial | NetworkCapability::PreparedInterstitial;
    }
    /// Keeps the interstitial `close` callback when given.
    bool init(const engine::Value& networkParams, const TypeCallbacks& callbacks) override;
    bool isAvailable() const override { return true; }
    void prepareInterstitial(const std::string& screen, AdAnswer answer) override;
    /// Starts the interstitial's game object (which shows it) and forgets the stored interstitial
    /// of its screen.
    void displayInterstitial(const AdObjectPtr& adObject, const std::string& screen) override;
    AdObjectPtr getPreparedInterstitial(const std::string& screen) override;
    /// Removes the interstitial's display, forgets it and answers false.
    bool validateCache(const AdObjectPtr& adObject) override;

    /// Screen name -> the interstitial prepared for it.
    std::map<std::string, AdObjectPtr> interstitialStorage;

    /// The display of an ad object of this network (null for any other).
    static std::shared_ptr<DummyInterstitial> viewOf(const AdObjectPtr& adObject);

    static void registerModule(ModuleRegistry& registry);

private:
    AdObjectPtr build(const std::string& screen);
    std::function<void()> close_;
};

} // namespace qv
