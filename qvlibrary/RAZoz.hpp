#pragma once
// The one entry point through which the game and the library use advertising.
//
// init() downloads the remote ad configuration of the current store (the address from the
// game's configuration "RAZozConfig" through the selector's "ads" mapping: urliOS, urlAndroid,
// urlAmazon, urlMicrosoft), checks it (RAZoz/RAZozAdsInfo.hpp) and hands each part to the type
// managers: banners (QVBanner), interstitials (QVInterstitial), rewarded videos
// (QVIncentivizedInterstitial), native ads (QVNativeAd) and more games (RAZozMoreGames). The
// address must be https (plain http only for a loopback host); without an address for the store
// the error hit "Missing ads url for store '%s'." is sent, and an address that is neither gives
// the hit "Ads url for store '%s' is not https."; in both cases, and when the download fails
// ("RAZoz :: Error ::  Download of ads information failed") or its body is not JSON ("RAZoz ::
// Error :: Ad info response contained invalid json"), nothing is set up for the run. Without the
// configuration module, or with one that gives no address for any store (a build without an ad
// server), nothing is asked for, set up or reported, and ads are off.
//
// The no-ads credit (the configuration's `noAdsCredit`, above 0) is applied when the document
// arrives (no banner, interstitial or native network is set up then) and at every call of the
// "...IfNoCredits" operations; rewarded videos and more games stay. A suspend hides the banner.
//
// With "configs"."debug" in the document and a debug build (and not the simulator with
// `disableDummyOnSimulator` set), the banner, interstitial and rewarded managers serve the dummy
// networks only.

#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"
#include "qvlibrary/RAZoz/AdNetworkModule.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine::data {
class Network;
}

namespace qv {

inline constexpr const char* kRAZozConfigName = "RAZozConfig";

struct RAZoz {
    /// Starts the mediation (over `network`, or the program's). A second call starts afresh.
    static void init(engine::data::Network* network = nullptr);
    static int initCalls();
    /// The ad document address `init` settled on, if any.
    static const std::optional<std::string>& adsUrl();
    /// Whether the remote document arrived and was set up in this run.
    static bool isConfigured();

    /// The nine anchor points of a banner {dx, dy}.
    static constexpr AnchorPoint topLeft{0, 0}, topCenter{0.5, 0}, topRight{1, 0}, centerLeft{0, 0.5},
        center{0.5, 0.5}, centerRight{1, 0.5}, bottomLeft{0, 1}, bottomCenter{0.5, 1}, bottomRight{1, 1};

    static void showBanner();
    static void hideBanner();
    /// Content coordinates; a showing banner is hidden, moved and shown again.
    static void setBannerPosition(double x, double y);
    static void setBannerAnchorPoint(std::optional<AnchorPoint> anchorPoint);
    static void showBannerIfNoCredits();
    static bool showingBanner();

    /// Hides a showing banner, then the interstitial manager's answer for the screen: true when an
    /// interstitial was shown or the request waits for one, false when refused.
    static bool showInterstitial(const std::string& screenTag);
    /// False while ads are off, else showInterstitial.
    static bool showInterstitialIfNoCredits(const std::string& screenTag);
    /// Drops every pending interstitial request.
    static void ignorePendingInterstitial();
    static AdObjectPtr hasInterstitialReadyForScreen(const std::string& screenName);

    /// kRAZozIncentivizedInterstitialType while a rewarded video is ready, else empty.
    static std::vector<std::string> getIncentivizedOfferTypesAvaible();
    static bool hasIncentivizedOfferAvailable();
    using OfferCallback = std::function<void(bool completed)>;
    /// Shows a rewarded video for offerType kRAZozIncentivizedInterstitialType (any other type does
    /// nothing). The callback hears whether the reward was earned, after the event hit ("QV-Ads",
    /// "Accepted and Watched Ad" or "Accepted and Skipped Ad", "Reward : " and params.reward, or
    /// "Reward : Unknown"). A missing callback or type is a programming error.
    static void showIncentivizedOffer(OfferCallback callback, const std::string& offerType,
                                      const engine::TablePtr& params = nullptr);

    static engine::DisplayObjectPtr createNative(const std::string& screen, const engine::TablePtr& params = nullptr);
    static engine::DisplayObjectPtr createNativeIfNoCredits(const std::string& screen,
                                                            const engine::TablePtr& params = nullptr);

    static bool hasMoreGamesNetwork();
    static void showMoreGames();

    /// The legacy ads overlay calls these; the mediation has no full-screen web view, so they do nothing.
    static void showFullWebView(const engine::TablePtr& options);
    static void hideFull();

    /// True while the configuration names a no-ads credit whose balance is above 0.
    static bool hasNoAdsCredits();
    /// Ads are on: the configuration exists and gives an ad document address for some store, and
    /// the player owns no ad removal.
    static bool shouldShowAds();

    /// What loading the module does: publishes the global kRAZozIncentivizedInterstitialType and
    /// registers the desktop's native key store.
    static void load();
    /// Drops the managers, the loaded networks and a running download (a restarted library, tests).
    static void reset();
};

} // namespace qv
