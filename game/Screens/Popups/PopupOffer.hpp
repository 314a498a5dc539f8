#pragma once
// The two reward-offer popups, opened by the Free control in place of the shop or the
// no-currency popup (params {offerCreditType}: "kCreditCoins", the default, or "kCreditDiamonds").
// Both ask a question over the currency-offer card, with Ok and No; No and the back key close
// without charging anything. Each builds its own allowance manager, which refreshes the balance.
//
// PopupVideoOffer ("Screens.Popups.PopupVideoOffer"): Ok asks the ads facade for a rewarded video
// and closes at once; a completed video buys the reward through the shop service (allowance
// checked and charged 1, did-buy posted), then both counters are told to refresh.
//
// PopupFacebookShareOffer ("Screens.Popups.PopupFacebookShareOffer"): Ok posts the game's share
// message through the social-network client and stays open while it runs. A failure shows the
// "Error" alert and Ok may be tried again; a success shows "Message posted!", books the reward
// straight through the catalogue (once per popup, however often the client answers), refreshes
// both counters and closes.

#include "game/Screens/Popups/PopupFrame.hpp"
#include "qvlibrary/QVStyleButtons.hpp"
#include "qvlibrary/QVTrialsManager/QVTrialsManager.hpp"

#include <functional>
#include <memory>
#include <string>

namespace game {

class PopupOffer : public Popup {
public:
    std::string offerCreditType = "kCreditCoins";
    /// The reward product of the offer and the currency.
    engine::TablePtr product;
    std::shared_ptr<qv::QVTrialsManager> allowance;
    engine::DisplayObjectPtr card;
    engine::DisplayObjectPtr icon;
    engine::DisplayObjectPtr question;
    qv::WidgetButtonPtr okButton;
    qv::WidgetButtonPtr noButton;

protected:
    struct Look {
        const char* icon;
        const char* question;
        const char* coinsProduct;
        const char* diamondsProduct;
    };
    /// Builds the allowance (from `allowanceConfig`), the product and the layout.
    void build(const engine::TablePtr& params, const Look& look, const engine::TablePtr& allowanceConfig);
    virtual void okButtonEvent() = 0;
    /// Tells both counters of the heads-up display to read their balances again.
    static void refreshCounters();
};

class PopupVideoOffer : public PopupOffer {
public:
    static std::shared_ptr<PopupVideoOffer> new_(const engine::TablePtr& params);
    std::string_view typeName() const override { return "PopupVideoOffer"; }
    static std::string modulePath() { return popupPath("PopupVideoOffer"); }
    static void registerModule(qv::ModuleRegistry& registry);

    /// Asks for a rewarded video; the callback hears whether it was watched to the end. By
    /// default the ads facade's rewarded video (RAZoz::showIncentivizedOffer); tests may set
    /// their own.
    using ShowVideo = std::function<void(std::function<void(bool completed)> callback)>;
    static ShowVideo& showVideo();

    void okButtonEvent() override;
};

class PopupFacebookShareOffer : public PopupOffer {
public:
    inline static const std::string kErrorMessage = "Sorry, we could not post your message...";

    static std::shared_ptr<PopupFacebookShareOffer> new_(const engine::TablePtr& params);
    std::string_view typeName() const override { return "PopupFacebookShareOffer"; }
    static std::string modulePath() { return popupPath("PopupFacebookShareOffer"); }
    static void registerModule(qv::ModuleRegistry& registry);

    void okButtonEvent() override { facebookBuyButtonEvent(); }
    void facebookBuyButtonEvent();
    /// The social client's answer to the post.
    void shared(const engine::Value& result);
    bool rewarded() const { return rewarded_; }

private:
    bool rewarded_ = false;
};

} // namespace game
