#pragma once
// The two balance counters of the heads-up display, `CoinsHolder` (kCreditCoins) and
// `DiamondsHolder` (kCreditDiamonds): a frame with the currency's icon, the balance as a number
// that counts to each new value (15 steps over 300 ms, the first at once, the last the exact
// balance; a newer refresh continues from the value reached), and a "+" button that asks the
// menu screen on top for the shop on that currency ("showPopupNotification" with popupPath
// "Screens.Popups.PopupShop" and shopType the credit's name).
//
// While started a counter re-reads its balance on a purchase, a refund and its own refresh
// signal ("kUpdateCoinsAmount" / "kUpdateDiamondsAmount"); a balance changed in any other way is
// not shown until then.

#include "engine/display/Group.hpp"
#include "qvlibrary/QVGameObject.hpp"
#include "qvlibrary/QVText.hpp"
#include "qvskeleton/QVWidget/ButtonBaseSkeleton.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

class CurrencyHolder : public engine::Group, public qv::GameObject {
public:
    static constexpr double kUpdateTime = 300;

    /// What tells the two counters apart.
    struct Kind {
        std::string credit;        ///< the credit shown and the shop type sent by "+"
        std::string icon;          ///< frame of the ScreenHud sheet
        std::string refreshSignal; ///< the counter's own refresh signal
        std::string buttonName;    ///< the name of its "+" button ("coinButton", "diamondButton")
    };
    static const Kind& coins();
    static const Kind& diamonds();

    /// A counter, not started; without notifications it follows no pause, resume or stop
    /// signal.
    static std::shared_ptr<CurrencyHolder>
    new_(const Kind& kind, const std::optional<qv::GameObjectNotifications>& notifications = {});
    std::string_view typeName() const override { return "CurrencyHolder"; }

    /// Re-reads the balance and counts the number to it.
    void updateAmount();

    const Kind& kind() const { return kind_; }

    engine::DisplayObjectPtr holderBg;
    engine::DisplayObjectPtr icon;
    /// How far the counter's pictures reach left and right of its position: its icon stands
    /// half out of the frame's left end, its "+" button's picture out of the right end.
    double leftReach() const;
    double rightReach() const;
    qv::UpdatableTextPtr text;
    qv::SkeletonButtonGroupPtr coinButton;

protected:
    void finalizeTree() override;

private:
    void onStart();
    void onStop();
    void onPlus();

    Kind kind_;
    double buttonFaceWidth_ = 0;
    engine::Value refresh_;
    std::vector<std::string> signals_;
};

struct CoinsHolder {
    static std::shared_ptr<CurrencyHolder>
    new_(const std::optional<qv::GameObjectNotifications>& notifications = {}) {
        return CurrencyHolder::new_(CurrencyHolder::coins(), notifications);
    }
};

struct DiamondsHolder {
    static std::shared_ptr<CurrencyHolder>
    new_(const std::optional<qv::GameObjectNotifications>& notifications = {}) {
        return CurrencyHolder::new_(CurrencyHolder::diamonds(), notifications);
    }
};

/// A recipe's stars as a row: `maxStars` images `starOffset` apart (left edges), the first
/// `currentStars` lit; the row is centred on the group's position.
struct StarMeter {
    static engine::GroupPtr new_(int maxStars = 0, int currentStars = 0, double starOffset = 15);
};

} // namespace game
