#pragma once
// The Free control of the shop and of the no-currency popup, and the two offer allowances it
// reads. The host popup reads both allowances once when it is built (building a trials manager
// refreshes its balance); the control's variant is chosen then: active when the video allowance
// is above 0 and a rewarded video is ready, or the share allowance is above 0; otherwise it opens
// the "No offers available" notice over the host, which stays open beneath it.
//
// On release of the active variant the video offer is chosen when its allowance was above 0 and a
// video is ready now, else the share offer when its allowance was above 0; the host closes and,
// once it has left the stack, the offer popup is pushed on the same stack with the host's
// currency as its offerCreditType.

#include "engine/core/Value.hpp"
#include "game/Screens/Popups/PopupFrame.hpp"
#include "qvlibrary/QVTrialsManager/QVTrialsManager.hpp"
#include "qvskeleton/QVWidget/ButtonBaseSkeleton.hpp"

#include <functional>
#include <memory>
#include <string>

namespace game {

struct OfferAllowances {
    double video = 0;
    double share = 0;
    /// Builds and refreshes both allowance managers and reads their balances (0 when unreadable).
    static OfferAllowances read();
    /// One allowance manager over its configuration, built and refreshed (init, then check).
    static std::shared_ptr<qv::QVTrialsManager> build(const engine::TablePtr& config);
};

class FreeOffer {
public:
    inline static const std::string kNoOffersTitle = "No offers available";
    inline static const std::string kNoOffersDescription =
        "No offers available right now. Please check back later!";

    /// Whether a rewarded video is ready: by default the ads facade's answer
    /// (RAZoz::hasIncentivizedOfferAvailable); tests may set their own.
    static std::function<bool()>& videoReady();

    /// Builds the green "Free" skeleton button of `host` (a game-object child of it).
    static qv::SkeletonButtonGroupPtr newButton(const std::shared_ptr<Popup>& host, const std::string& shopType,
                                                const OfferAllowances& allowances);
    /// The module path of the offer popup the active variant opens now, or "" when none.
    static std::string chosenOffer(const OfferAllowances& allowances);
    static bool isActive(const OfferAllowances& allowances);
    static void showFreeOffersPopup(const std::shared_ptr<Popup>& host, const std::string& shopType,
                                    const OfferAllowances& allowances);
    static void showNoFreeOffersPopup(const std::shared_ptr<Popup>& host);
};

} // namespace game
