#pragma once
// Stand-in of the ad mediation: no ad network is part of this build. What it does is read the
// game's ad configuration "RAZozConfig" and settle what the mediation starts from:
//
// - `init` picks the address of the current store's ad document (the configuration's key for the
//   store through the selector's "ads" mapping: urliOS, urlAndroid, urlAmazon, urlMicrosoft).
//   Without an address for the store it sends the error hit "Missing ads url for store '%s'."
//   with the store's name; an address that is not https is refused the same way, with the hit
//   "Ads url for store '%s' is not https.", because the document steers the game from outside.
//   Without the configuration module (an empty one) it sets up nothing and sends nothing.
// - `hasNoAdsCredits` is true while the configuration's `noAdsCredit` names a credit whose
//   balance is above 0.

#include <optional>
#include <string>

namespace qv {

inline constexpr const char* kRAZozConfigName = "RAZozConfig";

struct RAZoz {
    static void init();
    static int initCalls();
    /// The ad document address `init` settled on, if any.
    static const std::optional<std::string>& adsUrl();
    static bool hasNoAdsCredits();
};

} // namespace qv
