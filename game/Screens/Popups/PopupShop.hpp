#pragma once
// The shop of one currency ("Screens.Popups.PopupShop", params {shopType}: "kCreditCoins", the
// default, or "kCreditDiamonds"): a free row that leads to a reward offer and four store packs.
// Buying a pack goes through the shop service, which blocks the interface, credits the balance and
// posts the did-buy signal; the popup listens to that signal from the end of its opening growth
// until it stops, and any did-buy in that time closes it. Failures leave it open (the alerts are
// the shop service's).
//
// The no-currency popup ("Screens.Popups.PopupNoCurrency", params {shopType}) says the balance is
// too small and offers Free (a reward offer) and Buy, which closes it and, once it has left the
// stack, asks for the shop of the same currency through "showPopupNotification".

#include "game/Screens/Popups/FreeOffer.hpp"
#include "game/Screens/Popups/PopupFrame.hpp"
#include "qvlibrary/QVStyleButtons.hpp"

#include <string>
#include <vector>

namespace game {

struct ShopRow {
    std::string image;
    std::string product;
};

/// The rows of each shop, the free row first.
const std::vector<ShopRow>& shopParams(const std::string& shopType);

class PopupShop : public Popup {
public:
    static constexpr double kBoxWidth = 400;
    static constexpr double kRowHeight = 40;

    static std::shared_ptr<PopupShop> new_(const engine::TablePtr& params);
    std::string_view typeName() const override { return "PopupShop"; }
    static std::string modulePath() { return popupPath("PopupShop"); }
    static void registerModule(qv::ModuleRegistry& registry);

    /// The amount a row shows: the credits of the shop's type the product adds, a blank and its
    /// unit name.
    static std::string amountText(const engine::TablePtr& product, const std::string& shopType);

    std::string shopType = "kCreditCoins";
    OfferAllowances allowances;
    engine::GroupPtr box;
    engine::DisplayObjectPtr title;
    std::vector<engine::GroupPtr> rows;
    qv::SkeletonButtonGroupPtr freeButton;
    /// Maps the did-buy signal to the close closure while registered.
    engine::Value shopListener;
    bool listening() const { return listening_; }

    void buyButtonEvent(const engine::TablePtr& product);

protected:
    /// From the end of the growth, while active, the did-buy signal closes the shop.
    void grown() override;
    void stopped() override;

private:
    engine::GroupPtr newCell(const ShopRow& row);

    bool listening_ = false;
};

class PopupNoCurrency : public Popup {
public:
    static constexpr double kBoxSize = 240;

    static std::shared_ptr<PopupNoCurrency> new_(const engine::TablePtr& params);
    std::string_view typeName() const override { return "PopupNoCurrency"; }
    static std::string modulePath() { return popupPath("PopupNoCurrency"); }
    static void registerModule(qv::ModuleRegistry& registry);

    std::string shopType = "kCreditCoins";
    OfferAllowances allowances;
    engine::GroupPtr box;
    engine::DisplayObjectPtr title;
    qv::SkeletonButtonGroupPtr freeButton;
    qv::SkeletonButtonGroupPtr buyButton;

    void buyButtonEvent();
};

} // namespace game
