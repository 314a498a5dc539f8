#pragma once
// The names the ad mediation is built on: the ad types, the signals that the mediation and the
// ad-network modules post, the offer type of a rewarded video and the default backfill priority.
//
// Loading the module ("qvlibrary.RAZoz.AdConstants") publishes the four video and rewarded-pool
// signal names as globals of the same name; the other names are published by the modules that own
// them.

#include <string_view>

namespace qv {

class ModuleRegistry;

struct AdConstants {
    struct NetworkTypes {
        static constexpr const char* banner = "banner";
        static constexpr const char* interstitial = "interstitial";
        static constexpr const char* incentivizedInterstitial = "incentivizedInterstitial";
        static constexpr const char* moreGames = "moreGames";
        static constexpr const char* native = "native";
    };
    static constexpr NetworkTypes networkTypes{};
    /// The five type names, in the order above.
    static constexpr const char* kNetworkTypeNames[] = {NetworkTypes::banner, NetworkTypes::interstitial,
                                                        NetworkTypes::incentivizedInterstitial,
                                                        NetworkTypes::moreGames, NetworkTypes::native};

    /// The offer type callers pass for a rewarded video.
    static constexpr const char* kRAZozIncentivizedInterstitialType = "kRAZozIncentivizedInterstitialType";
    /// Posted when an interstitial closes.
    static constexpr const char* kQVInterstitialClosedEvent = "closedInterstitial";
    /// Posted by ad-network modules when a video ad starts and when it ends.
    static constexpr const char* kRAZozWillStartVideo = "kRAZozWillStartVideo";
    static constexpr const char* kRAZozDidStopVideo = "kRAZozDidStopVideo";
    /// The rewarded pool went from empty to holding an ad; the rewarded pool became empty.
    static constexpr const char* kRAZozIncentivizedInterstitialLoaded = "kRAZozIncentivizedInterstitialLoaded";
    static constexpr const char* kRAZozIncentivizedInterstitialUnavailable =
        "kRAZozIncentivizedInterstitialUnavailable";
    /// The more-games page closed or failed; the more-games page is opening.
    static constexpr const char* kMoreGamesClosedNotification = "kMoreGamesClosedNotification";
    static constexpr const char* kMoreGamesOpenedNotification = "kMoreGamesOpenedNotification";
    /// The backfill priority of a network whose settings give none.
    static constexpr double kDefaultBackfillPriority = 1000;

    /// Whether `type` is one of the five type names.
    static bool isNetworkType(std::string_view type);

    /// Publishes the four signal globals (what loading the module does).
    static void publishGlobals();
    /// Registers the module's loader (under configQV's libPath) with the registry.
    static void registerModule(ModuleRegistry& registry);
};

} // namespace qv
