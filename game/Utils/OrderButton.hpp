#pragma once
// The order button of the cells that order items (the recipe page's ingredient and utensil
// cells, the refrigerator's item cells), with the clock box that goes with it. One item id, one
// delivery clock of that id, and a multi-state button whose look follows the clock:
//
// | look | state value | shows | a release inside it |
// |---|---|---|---|
// | order | false | the caption, the pack price and the icon of the credit it is paid in | order |
// | hurry | true | "hurry for:", the hurry price and the diamond icon; the clock box shows | hurry |
// | claim | "claim" | "Claim" on the green image | claim |
//
// Order, hurry and claim go through the order cycle, which saves the credit and the clock
// together, so nothing is charged twice or delivered twice: an order of an item whose clock runs
// does nothing, a claim of an item without an ended clock delivers nothing. After an order it
// posts "kBoxBought" (id) and the update of the credit paid; after a paid hurry
// "kUpdateDiamondsAmount" and the hit ("inGame", "HurriedWithHardCurrency", id), then delivers;
// after a delivery "kBoxClaimed" (id) (a utensil's with the hit ("InGame", "UnlockedUtensil", id,
// total stars)). Seven clocks already: "showNoMoreRoomPopupNotification". A balance short:
// "showPopupNotification" {popupPath "Screens.Popups.PopupNoCurrency", shopType}.
//
// While started it hears its clock's tick {"kDeliveryClocks", id} and "kBoxClaimed". A tick of
// an ended clock turns it to the claim look once ("completed"); a tick of a running clock to the
// hurry look with the time left. A claim heard for its id (from an order box, or its own) returns
// it to the order look. The owner redraws through `Hooks::update` after each of these and learns
// of a delivery through `Hooks::delivered`. A look is rebuilt only when it changes.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Text.hpp"
#include "game/Managers/OrderItem.hpp"
#include "qvlibrary/QVWidget/ButtonMultiState.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace game {

inline constexpr const char* kBoxBoughtSignal = "kBoxBought";
inline constexpr const char* kNoMoreRoomSignal = "showNoMoreRoomPopupNotification";

class OrderButton : public std::enable_shared_from_this<OrderButton> {
public:
    static constexpr const char* kClockStateBuy = "buy";
    static constexpr const char* kClockStateCompleted = "completed";
    static engine::Value orderLook() { return engine::Value(false); }
    static engine::Value hurryLook() { return engine::Value(true); }
    static engine::Value claimLook() { return engine::Value("claim"); }

    struct Params {
        std::string id;
        /// The order look's caption above the price ("buy 8 for:").
        std::string orderCaption;
        /// Where the caption's centre stands, below the price's centre (negative: above).
        double captionY = -15;
        /// The clock box's width as a share of the "timerbox" image, and its text's offset.
        double timerXScale = 0.8;
        double clockTextY = -9;
        /// The clock text's style record {font, size, color}; eurof35 14 black when nil.
        engine::Value clockStyle;
        /// The game-object signals of the button (the game objects' own when absent).
        std::optional<qv::GameObjectNotifications> notifications;
    };
    struct Hooks {
        /// The owner's redraw; given the time left when a clock tick told it.
        std::function<void(std::optional<double> timeLeft)> update;
        /// The order was delivered: here (before "kBoxClaimed" is posted) or elsewhere.
        std::function<void(bool here)> delivered;
    };

    /// A stopped button in the order look. The hooks should hold their owner weakly.
    static std::shared_ptr<OrderButton> new_(const Params& params, Hooks hooks);
    /// A button that goes while `buyButton` is in no group and never left the display (an owner
    /// built it and dropped it unshown) releases `buyButton` as leaving the display would.
    ~OrderButton();

    const std::string& id() const { return params_.id; }
    std::optional<OrderItem> item;
    qv::MultiStateButtonPtr buyButton;
    /// The clock box ("timerbox" with `clockString` on it), hidden but in the hurry look.
    std::shared_ptr<engine::Group> timeHolder;
    std::shared_ptr<engine::Text> clockString;
    /// The price of the current look (null in the claim look).
    std::shared_ptr<engine::Text> priceText;
    /// The icon of the credit the current look's price is paid in (null in the claim look).
    engine::DisplayObjectPtr priceIcon;
    /// "completed" from the tick that shows the delivery ended until its claim; else the owner's
    /// ("buy" or "").
    std::string clockState;
    /// Diamonds of the hurry look as last drawn.
    double hurryPrice = 0;
    /// Seconds left at the latest tick of a running clock.
    std::optional<double> timeLeft;

    /// Listens to the clock and the claims, and has every clock posted at once.
    void start();
    void stop();

    engine::Value look() const { return buyButton->currentState; }
    /// Enters the look; the look shown already is kept.
    void setLook(const engine::Value& look);
    /// Redraws the look's price and the clock for `t` seconds left: the clock box is hidden but in
    /// the hurry look, which draws the hurry price ceil(t / 900) and "mm:ss".
    void redraw(double t);

    void order();
    void hurry();
    void claim();

private:
    explicit OrderButton(Params params, Hooks hooks) : params_(std::move(params)), hooks_(std::move(hooks)) {}
    void build();
    engine::GroupPtr newLookContent(const engine::Value& look);
    void onTick(const engine::TablePtr& clock);
    void onClaimed(const std::string& id);
    void backToOrder();
    /// The end of a claim or a paid hurry: the sound, the order look, the owner told, the signal.
    void afterDelivery();
    void update(std::optional<double> t = std::nullopt);
    /// Centres the price and the credit's icon on the pill as a pair, after the price changed.
    void placePrice();

    Params params_;
    Hooks hooks_;
    engine::Value tickListener_, claimedListener_;
    engine::TablePtr clocksListener_;
    bool started_ = false;
};

using OrderButtonPtr = std::shared_ptr<OrderButton>;

} // namespace game
