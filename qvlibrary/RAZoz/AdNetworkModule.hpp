#pragma once
// The contract between the ad mediation and its ad-network modules.
//
// A network module is a library module (loaded by its path through the module registry) whose
// value is an AdNetworkModule. Either the module is itself the network (it holds one adapter, and
// every name that resolves to it shares that network and its settings), or it offers
// `getInstance(name)` and makes one adapter per name, which it keeps. The registry
// (NetworkLoader) wraps each adapter into one Network, so both kinds look the same to the
// managers.
//
// An adapter implements the operations of the ad types it serves; `capabilities()` says which
// operation groups it offers, the optional ones (a self-prepared interstitial, auto-caching)
// included, so a manager asks `offers` before calling them. Neither `init` nor
// `simulateAutoCache` calls a callback of the mediation before returning: callbacks arrive later,
// as events of the event thread.

#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/RAZoz/AdObject.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace qv {

/// The callbacks a manager hands to `init`, for its own ad type only. Each may be empty.
struct AdCallbacks {
    /// banner: the banner is about to cover the game (the player opened it).
    std::function<void()> blockUI;
    /// interstitial: the interstitial on display was closed; more games: the page closed.
    std::function<void()> close;
    /// interstitial, rewarded video: the player tapped the ad.
    std::function<void()> click;
    /// more games: the page failed to show.
    std::function<void()> fail;
    /// rewarded video: a video is ready (every video the module keeps ready is announced so).
    std::function<void(const AdObjectPtr&)> available;
    /// interstitial: a prepared interstitial can no longer be shown; rewarded video: an announced
    /// video left the module's cache.
    std::function<void(const AdObjectPtr&)> invalidate;
};

/// The second argument of `init`: the callbacks under the calling manager's type name.
struct TypeCallbacks {
    std::string type;
    AdCallbacks callbacks;
};

/// The operation groups an adapter offers.
enum class NetworkCapability : std::uint32_t {
    Banner = 1u << 0,                 ///< showBanner, hideBanner
    Interstitial = 1u << 1,           ///< prepareInterstitial, displayInterstitial, validateCache
    PreparedInterstitial = 1u << 2,   ///< getPreparedInterstitial (optional)
    IncentivizedInterstitial = 1u << 3, ///< prepare- and showIncentivizedInterstitial
    SimulateAutoCache = 1u << 4,      ///< simulateAutoCache (optional)
    MoreGames = 1u << 5,              ///< showMoreGames, enableMoreGamesCache
    Native = 1u << 6,                 ///< prepareNative, createNative
};
using NetworkCapabilities = std::uint32_t;
constexpr NetworkCapabilities operator|(NetworkCapability a, NetworkCapability b) {
    return static_cast<NetworkCapabilities>(a) | static_cast<NetworkCapabilities>(b);
}
constexpr NetworkCapabilities operator|(NetworkCapabilities a, NetworkCapability b) {
    return a | static_cast<NetworkCapabilities>(b);
}

/// A function value that runs `run` with no arguments and gives nothing back (the timer callbacks
/// and game-object hooks of the mediation and its stand-in networks).
engine::Value functionValue(std::function<void()> run);

/// The program-wide instance of a type manager: made on first use, made anew after resetShared
/// (a restarted library, tests). Timers and network callbacks hold a manager weakly, so a reset
/// one hears nothing more.
template <class T>
class SharedManager {
public:
    static T& shared() { return *sharedPtr(); }
    static std::shared_ptr<T> sharedPtr() {
        auto& instance = slot();
        if (!instance) instance = std::make_shared<T>();
        return instance;
    }
    static void resetShared() { slot().reset(); }

private:
    static std::shared_ptr<T>& slot() {
        static std::shared_ptr<T> instance;
        return instance;
    }
};

/// A callback that passes on only the first report it hears.
inline std::function<void(bool)> firstReportOnly(std::function<void(bool)> callback) {
    auto reported = std::make_shared<bool>(false);
    return [reported, callback = std::move(callback)](bool success) {
        if (*reported) return;
        *reported = true;
        if (callback) callback(success);
    };
}

/// An anchor point {dx, dy}: fractions of the banner's width and height.
struct AnchorPoint {
    double dx = 0, dy = 0;
};

/// answer(success, adObject) of a prepare.
using AdAnswer = std::function<void(bool success, const AdObjectPtr& adObject)>;
/// Calls `answer` (when set) with (loaded, ad) through safeCall, so that an error in the
/// mediation's callback is reported and never reaches the network's own report.
void answerSafely(const AdAnswer& answer, bool loaded, const AdObjectPtr& ad);
/// loadedCallback(loaded, name) of showBanner.
using BannerLoaded = std::function<void(bool loaded, const std::string& name)>;

/// One network's side of the contract. The defaults do nothing (a prepare answers false), so an
/// adapter overrides what its capabilities name.
class AdNetworkAdapter {
public:
    virtual ~AdNetworkAdapter() = default;

    virtual NetworkCapabilities capabilities() const = 0;
    /// networkParams is the configuration entry's "networkParams" unchanged (nil when absent).
    /// True when the network can serve. Called once per type the network is configured for.
    virtual bool init(const engine::Value& networkParams, const TypeCallbacks& callbacks) = 0;
    /// Whether the network's native side is present.
    virtual bool isAvailable() const { return false; }

    /// Shows a banner at content position (x, y) with its anchor point (none: the top-left corner);
    /// calls loaded once when it has loaded or failed.
    virtual void showBanner(double x, double y, std::optional<AnchorPoint> anchor, BannerLoaded loaded);
    virtual void hideBanner() {}

    /// Prepares an interstitial for the screen; answers at once with one already prepared.
    virtual void prepareInterstitial(const std::string& screen, AdAnswer answer);
    virtual void displayInterstitial(const AdObjectPtr&, const std::string&) {}
    /// An interstitial the network prepared by itself for the screen, or null.
    virtual AdObjectPtr getPreparedInterstitial(const std::string&) { return nullptr; }
    /// False when the prepared interstitial is no longer valid (the module then drops it).
    virtual bool validateCache(const AdObjectPtr&) { return true; }

    /// Prepares a rewarded video; the video enters the rewarded pool only through `available`.
    virtual void prepareIncentivizedInterstitial(AdAnswer answer);
    /// Shows the video; `invalidate` for it at the start of the show, done(completed) once at its end.
    virtual void showIncentivizedInterstitial(const AdObjectPtr&, std::function<void(bool completed)>) {}
    /// From now on prepares a new ad by itself after each use, and starts preparing one now.
    virtual void simulateAutoCache(const std::string&) {}

    virtual void showMoreGames() {}
    virtual void enableMoreGamesCache() {}

    virtual void prepareNative(const std::string& screen, AdAnswer answer);
    virtual engine::DisplayObjectPtr createNative(const AdObjectPtr&, const std::string&,
                                                  const engine::TablePtr&) {
        return nullptr;
    }
};

using AdNetworkAdapterPtr = std::shared_ptr<AdNetworkAdapter>;

/// The network object the registry hands to the managers: one adapter with the name it was loaded
/// under (the name loaded last, for a module that is itself the network) and its settings.
///
/// Settings are records {weight, backfillPriority} per type, and per (type, screen). Their values
/// come from the remote ad configuration: a weight that is not a finite number of 0 or more counts
/// as 0, and a backfill priority that is not a finite number counts as 0 (the network then serves
/// only when drawn); either is reported once, when the settings are set.
class Network : public engine::Object {
public:
    explicit Network(AdNetworkAdapterPtr adapter) : adapter_(std::move(adapter)) {}

    std::string_view typeName() const override { return "network"; }
    /// "name", then nil.
    engine::Value get(std::string_view key) const override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    AdNetworkAdapter& adapter() const { return *adapter_; }
    const AdNetworkAdapterPtr& adapterPtr() const { return adapter_; }
    bool offers(NetworkCapability capability) const {
        return (adapter_->capabilities() & static_cast<NetworkCapabilities>(capability)) != 0;
    }

    /// Sets the type settings, replacing earlier ones.
    void addConfiguration(const std::string& type, const engine::TablePtr& settings);
    /// Sets the settings of (type, screen), replacing earlier ones.
    void addExtraConfiguration(const std::string& type, const std::string& screen, const engine::TablePtr& settings);
    /// The field of the (type, screen) settings when they hold it (a 0 counts as held), else the
    /// field of the type settings, else nil.
    engine::Value getConfigurationField(const std::string& type, const std::optional<std::string>& screen,
                                        const std::string& field) const;

    /// Records per screen that addExtraConfigurationToNetwork merges into; the mediation itself
    /// reads nothing of it.
    engine::TablePtr extraConfig = engine::Table::make();

    /// "network <name>: <identity>".
    std::string describe() const;

private:
    engine::TablePtr checkedSettings(const std::string& type, const engine::TablePtr& settings) const;

    AdNetworkAdapterPtr adapter_;
    std::string name_;
    std::map<std::string, engine::TablePtr> typeSettings_;
    std::map<std::pair<std::string, std::string>, engine::TablePtr> screenSettings_;
};

/// The value of a network module.
class AdNetworkModule : public LibraryModule {
public:
    using InstanceFactory = std::function<AdNetworkAdapterPtr(const std::string& name)>;

    /// A module that is itself the network.
    AdNetworkModule(std::string moduleName, AdNetworkAdapterPtr adapter)
        : LibraryModule(std::move(moduleName)), adapter_(std::move(adapter)) {}
    /// A module that makes one adapter per name (and keeps them).
    AdNetworkModule(std::string moduleName, InstanceFactory getInstance)
        : LibraryModule(std::move(moduleName)), getInstance_(std::move(getInstance)) {}

    bool offersGetInstance() const { return static_cast<bool>(getInstance_); }
    /// The adapter for a name: the module's one adapter, or the one its getInstance gives.
    AdNetworkAdapterPtr adapterFor(const std::string& name) const {
        return getInstance_ ? getInstance_(name) : adapter_;
    }

private:
    AdNetworkAdapterPtr adapter_;
    InstanceFactory getInstance_;
};

/// A getInstance that makes the adapter of a name with `make(name)` on its first request and
/// keeps it: the instances live as long as the module's value.
template <class Adapter, class Make>
AdNetworkModule::InstanceFactory keptInstances(Make make) {
    auto instances = std::make_shared<std::map<std::string, std::shared_ptr<Adapter>>>();
    return [instances, make = std::move(make)](const std::string& name) -> AdNetworkAdapterPtr {
        auto& instance = (*instances)[name];
        if (!instance) instance = make(name);
        return instance;
    };
}

} // namespace qv
