/*
 * Runs one item's button through its order, hurry and claim looks, following the item's delivery
 * clock. Ticks and claim signals choose the look, and each change of look is followed by an update
 * that redraws the price and the time or leaves that to a hook. Presses go the other way: the
 * action of the look pressed calls the order cycle, and its outcome decides which sounds, popups
 * and signals follow. Listeners exist only between start and stop. The price and icon members
 * refer to the look content built last, so the look has to be set before its texts are written.
 */
#include "game/Utils/OrderButton.hpp"

#include "game/Colors.hpp"
#include "game/Constants.hpp"
#include "game/GeneralStylesheet.hpp"
#include "game/Managers/OrderCycle.hpp"
#include "game/Managers/PacksManager.hpp"
#include "game/Managers/RealWorldClocksManager.hpp"
#include "game/Utils/GeneralStyle.hpp"
#include "game/Utils/Sounds.hpp"
#include "game/Utils/Utils.hpp"
#include "game/Utils/WidgetLifecycle.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVStyle.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Used for the button and for each of its looks, so that the touch area does not change with the
// state.
constexpr double kTouchWidth = 50;
constexpr double kTouchHeight = 22;
/// Where the skeleton's slot puts the middle of the button image.
constexpr double kImageX = 10;

Value textStyle(const char* font, double size, const std::string& colour) {
    return Value(Table::of({{"font", font}, {"size", size}, {"color", Value(Colors::color(colour))}}));
}

std::shared_ptr<engine::Text> newText(const Value& style, const std::string& label, double x, double y) {
    auto made = qv::QVStyle::newText(Table::of({{"style", style},
                                                {"label", label},
                                                {"x", x},
                                                {"y", y},
                                                {"align", "center"},
                                                {"anchorX", 0.5},
                                                {"anchorY", 0.5}}));
    // The result is null if the factory made something other than a text.
    return std::dynamic_pointer_cast<engine::Text>(made);
}

engine::TablePtr inventoryImage(const char* frame) {
    const PathGlobals& p = paths();
    return Table::of({{"name", frame},
                      {"imageSheet", p.inventoryContentResourcesFolder + "ContentInventory-sheet.png"},
                      {"sheetInfo", p.inventoryContentResourcesPath + "ContentInventory-sheet"}});
}

void notify(const char* signal, const Args& args = {}) {
    qv::QVNotification::shared().notify(Value(signal), args);
}

} // namespace

// Building needs weak_from_this, which works only once a shared pointer owns the button, so it
// cannot be done in the constructor. The item is looked up first because the order look reads its
// price credit.
std::shared_ptr<OrderButton> OrderButton::new_(const Params& params, Hooks hooks) {
    std::shared_ptr<OrderButton> button(new OrderButton(params, std::move(hooks)));
    button->item = OrderItem::forId(params.id);
    button->build();
    return button;
}

OrderButton::~OrderButton() {
    // The multi-state button's look holds the button firmly as its game-object parent, and the
    // look's skeleton holds the look: links that only the "finalize" of leaving the display cuts.
    // A button that never came to be shown would keep itself alive with its looks; here it is
    // finalized instead (removeSelf without a group). One still in a group is left to its group.
    if (buyButton && !buyButton->isFinalized() && !buyButton->parent()) buyButton->removeSelf();
}

void OrderButton::build() {
    std::weak_ptr<OrderButton> weak = weak_from_this();
    // Makes a state builder for one look. Content and action are created when the builder is
    // called, not here, and both closures hold the button weakly because the button owns what
    // holds them.
    auto builder = [weak](Value look) {
        return Value([weak, look](const Args&) -> Args {
            auto self = weak.lock();
            // With the owner gone there is nothing to draw, yet the caller still gets a look, made
            // without parameters.
            if (!self) return Args{Value(Utils::createSkellLook(nullptr))};
            auto action = Value([weak, look](const Args&) {
                auto owner = weak.lock();
                if (!owner) return Args{};
                // The look captured when the builder was made decides the action, not the button's
                // current state.
                if (look == orderLook()) owner->order();
                else if (look == hurryLook()) owner->hurry();
                else owner->claim();
                return Args{};
            });
            auto content = self->newLookContent(look);
            return Args{Value(Utils::createSkellLook(Table::of({
                {"content", Value([content](const Args&) { return Args{Value(content)}; })},
                {"onRelease", action},
                {"buttonWidth", kTouchWidth},
                {"buttonHeight", kTouchHeight},
            })))};
        });
    };
    auto builders = Table::make();
    builders->set(orderLook(), builder(orderLook()));
    builders->set(hurryLook(), builder(hurryLook()));
    builders->set(claimLook(), builder(claimLook()));
    auto config = Table::of({{"width", kTouchWidth},
                             {"height", kTouchHeight},
                             {"initialState", orderLook()},
                             {"stateBuilders", Value(builders)}});
    // Without signals of its own the button follows the general game-object signals.
    const qv::GameObjectNotifications signals = params_.notifications.value_or(gameObjectSignals());
    config->set("gameObjectNotifications",
                Value(Table::of({{"pause", signals.pause}, {"resume", signals.resume}, {"stop", signals.stop}})));
    buyButton = qv::ButtonMultiState::new_(config);

    timeHolder = std::make_shared<engine::Group>();
    auto box = GeneralStyle::image("timerbox");
    if (box) {
        box->setXScale(params_.timerXScale);
        timeHolder->insert(box);
    }
    const Value clockStyle =
        params_.clockStyle.isTable() ? params_.clockStyle : textStyle(GeneralStylesheet::kRegularFont, 14, "Black");
    // The label is a placeholder; the holder stays hidden until a redraw in the hurry look writes
    // the real time.
    clockString = newText(clockStyle, "99:99", 0, params_.clockTextY);
    timeHolder->insert(clockString);
    timeHolder->setVisible(false);

    // The payload is the second argument. A call without a table there reaches onTick as null and
    // is ignored.
    tickListener_ = Value([weak](const Args& args) {
        if (auto self = weak.lock()) self->onTick(args.size() > 1 ? args[1].tableOr() : nullptr);
        return Args{};
    });
    claimedListener_ = Value([weak](const Args& args) {
        if (auto self = weak.lock())
            if (args.size() > 1 && args[1].isString()) self->onClaimed(args[1].asString());
        return Args{};
    });
}

// Besides returning the group this repoints priceText and priceIcon at the new content. The claim
// look has no price and clears both, so later price updates skip it instead of writing into a look
// no longer shown.
engine::GroupPtr OrderButton::newLookContent(const Value& look) {
    auto content = std::make_shared<engine::Group>();
    const bool claiming = look == claimLook();
    auto image = qv::QVStyle::newImage(Value(inventoryImage(claiming ? "btn_green_small" : "btn_blue_small")));
    image->setPosition(kImageX, 0);
    content->insert(image);
    const Value priceStyle = textStyle(GeneralStylesheet::kBoldFont, 14, "White");
    if (claiming) {
        content->insert(newText(priceStyle, "Claim", kImageX, 0));
        priceText = nullptr;
        priceIcon = nullptr;
        return content;
    }
    const bool ordering = look == orderLook();
    // Ordering costs the credit of the item's pack price; hurrying is paid in diamonds, which is
    // also the fallback when the item is unknown.
    const std::string credit = ordering && item ? item->getPackPrice().second : std::string(kCreditDiamonds);
    priceIcon = GeneralStyle::image(credit == kCreditDiamonds ? "icon_diamond" : "icon_coin");
    if (priceIcon) {
        priceIcon->setPosition(kImageX + 14, 0);
        priceIcon->setXScale(0.9);
        priceIcon->setYScale(0.9);
        content->insert(priceIcon);
    }
    priceText = newText(priceStyle, "0", kImageX - 5, 0);
    content->insert(priceText);
    // Places the pair for the "0" label; redraw must place it again whenever the text, and so its
    // width, changes.
    placePrice();
    // A blank caption (the utensil card's, whose card says what to buy) draws nothing, so no
    // text stands for it.
    const std::string caption = ordering ? params_.orderCaption : "hurry for:";
    if (caption.find_first_not_of(' ') != std::string::npos)
        content->insert(newText(textStyle(GeneralStylesheet::kRegularFont, 11, "Black"), caption, kImageX,
                                params_.captionY));
    return content;
}

void OrderButton::placePrice() {
    if (!priceText) return;
    // The price and its credit's icon stand side by side as a pair centred on the pill, the
    // price's box ending where the icon's begins, so that a long price never runs into the icon.
    const double priceWidth = priceText->width();
    // The icon counts at its scaled width. With a price 20 wide and an icon 30 wide at 0.9, the
    // pair is 47 wide and starts at 10 - 23.5 = -13.5, which puts the price's centre at -3.5 and
    // the icon's at 20.
    const double iconWidth = priceIcon ? priceIcon->width() * priceIcon->xScale() : 0;
    const double left = kImageX - (priceWidth + iconWidth) / 2;
    priceText->setX(left + priceWidth / 2);
    if (priceIcon) priceIcon->setX(left + priceWidth + iconWidth / 2);
}

// The flag makes a second start harmless, as it would otherwise register the listeners twice. The
// listener table is kept in a member because stop has to deregister that same table.
void OrderButton::start() {
    if (started_) return;
    started_ = true;
    buyButton->gameObject_start();
    // A listener definition {kDeliveryClocks = {[id] = handler}}: this item's tick only.
    clocksListener_ = Table::of({{kDeliveryClocksPrefix, Value(Table::of({{params_.id, tickListener_}}))}});
    qv::QVNotification::shared().register_(Value(clocksListener_));
    qv::QVNotification::shared().register_(Value(kBoxClaimed), claimedListener_);
    // Comes after the registrations, so that a clock already running can reach this button at
    // once.
    if (auto& clocks = RealWorldClocksManager::shared()) clocks->clocks().update();
}

void OrderButton::stop() {
    if (!started_) return;
    started_ = false;
    qv::QVNotification::shared().deregister(Value(clocksListener_));
    clocksListener_ = nullptr;
    qv::QVNotification::shared().deregister(Value(kBoxClaimed), claimedListener_);
    buyButton->gameObject_stop();
}

void OrderButton::setLook(const Value& next) {
    // Ticks ask for the same look again and again; setting the state just on a change leaves the
    // look being shown alone.
    if (buyButton->currentState == next) return;
    buyButton->setState(next);
}

// The time box is hidden first and shown again in the hurry look alone, so leaving that look needs
// no extra step. The time passed in matters to that look only.
void OrderButton::redraw(double t) {
    timeHolder->setVisible(false);
    const Value current = look();
    if (current == orderLook()) {
        if (priceText && item) priceText->setText(Utils::wholeText(item->getPackPrice().first));
        placePrice();
    } else if (current == hurryLook()) {
        // Stored as well as shown, because hurry() hands this very value to the order cycle: the
        // player is charged the price last drawn.
        hurryPrice = Utils::getHurryPriceForTimeLeft(t);
        clockString->setText(Utils::minutesSecondsText(t));
        timeHolder->setVisible(true);
        if (priceText) priceText->setText(Utils::wholeText(hurryPrice));
        placePrice();
    }
}

// A hook replaces the redraw entirely and gets the time as it came, possibly empty. Without a hook
// an empty time falls back to the last one seen, then to 0.
void OrderButton::update(std::optional<double> t) {
    if (hooks_.update) hooks_.update(t);
    else redraw(t.value_or(timeLeft.value_or(0)));
}

void OrderButton::onTick(const TablePtr& clock) {
    if (!clock) return;
    const qv::RealWorldClockValues values = qv::QVRealWorldClocks::getValuesOf(clock);
    // From a fraction of 1 on the delivery is over. The state remembers that this was handled, so
    // further ticks of a finished clock return without redrawing.
    if (qv::QVRealWorldClocks::clampElapsedFraction(values.elapsedFraction) >= 1) {
        if (clockState == kClockStateCompleted) return;
        clockState = kClockStateCompleted;
        setLook(claimLook());
        update();
        return;
    }
    // A clock running again after its end was seen (ordered anew elsewhere) is waited for again.
    if (clockState == kClockStateCompleted) clockState = kClockStateBuy;
    // The look goes first, since redraw picks its branch by the look and writes into the texts
    // that look has just built.
    setLook(hurryLook());
    timeLeft = values.remaining();
    update(timeLeft);
}

// Clearing the state matters for the next order: left at completed, the end of a new clock could
// be taken for one already handled.
void OrderButton::backToOrder() {
    clockState.clear();
    timeLeft.reset();
    setLook(orderLook());
    update();
}

void OrderButton::onClaimed(const std::string& claimed) {
    // The signal is sent for any item, so the other buttons' claims have to be filtered out by id.
    if (claimed != params_.id) return;
    // The hook may drop the owner's reference to this button, so one is held until the method
    // returns.
    auto keep = shared_from_this();
    backToOrder();
    if (hooks_.delivered) hooks_.delivered(false);
}

// A successful order does not switch the look here; the hurry look comes with the first tick of
// the new clock. The other outcomes leave the balance signals unsent.
void OrderButton::order() {
    auto& clocks = RealWorldClocksManager::shared();
    if (!clocks) return;
    auto keep = shared_from_this();
    const OrderResult result = OrderCycle(*clocks).order(params_.id);
    switch (result.outcome) {
    case OrderOutcome::Done:
        playSoundEffect("kSFXCellBuyWithCoins");
        notify(kBoxBoughtSignal, {Value(params_.id)});
        // Names the credit that was spent, so that the matching currency counter re-reads its
        // balance.
        notify(result.credit == kCreditDiamonds ? "kUpdateDiamondsAmount" : "kUpdateCoinsAmount");
        return;
    case OrderOutcome::NoRoom:
        notify(kNoMoreRoomSignal);
        return;
    case OrderOutcome::NoCurrency:
        playSoundEffect("kSFXButtonMenuIn");
        notify("showPopupNotification",
               {Value(Table::of({{"popupPath", paths().screensPath + "Popups.PopupNoCurrency"},
                                 {"shopType", result.credit}}))});
        return;
    case OrderOutcome::AlreadyOrdered:
        clocks->clocks().update(); // the look catches up with the clock that runs
        return;
    case OrderOutcome::NotSaved:
        backToOrder(); // the clock that was announced is gone again
        return;
    default:
        return;
    }
}

// Of the methods here only redraw sets hurryPrice, so an update hook that draws by itself has to
// see to it that the price stays current.
void OrderButton::hurry() {
    auto& clocks = RealWorldClocksManager::shared();
    if (!clocks) return;
    auto keep = shared_from_this();
    const OrderResult result = OrderCycle(*clocks).hurry(params_.id, hurryPrice);
    if (result.outcome == OrderOutcome::NoCurrency) {
        notify("showPopupNotification",
               {Value(Table::of({{"popupPath", paths().screensPath + "Popups.PopupNoCurrency"},
                                 {"shopType", kCreditDiamonds}}))});
        return;
    }
    if (result.outcome == OrderOutcome::NoClock) {
        backToOrder(); // delivered elsewhere meanwhile
        return;
    }
    // Any other failure leaves the look as it is, and the player can press again.
    if (!result.ok()) return;
    notify("kUpdateDiamondsAmount");
    qv::sendEventHit("inGame", "HurriedWithHardCurrency", params_.id);
    afterDelivery();
}

// Costs nothing, so unlike hurry() there is no currency outcome to handle and no balance signal to
// send.
void OrderButton::claim() {
    auto& clocks = RealWorldClocksManager::shared();
    if (!clocks) return;
    auto keep = shared_from_this();
    const OrderResult result = OrderCycle(*clocks).claim(params_.id);
    if (result.outcome == OrderOutcome::NoClock) {
        backToOrder();
        return;
    }
    if (!result.ok()) return;
    afterDelivery();
}

// Shared end of hurry() and claim(). The button returns to its order look before the hook runs, so
// the hook finds it ready for a new order; true tells the hook that the delivery came from a press
// here, where onClaimed passes false.
void OrderButton::afterDelivery() {
    playSoundEffect("kSFXCellBuyWithDiamonds");
    backToOrder();
    if (hooks_.delivered) hooks_.delivered(true);
    if (item && item->kind == OrderItemKind::Utensil)
        qv::sendEventHit("InGame", "UnlockedUtensil", params_.id, Value(PacksManager().totalStars.value_or(0)));
    // Sent last, when this button has already been reset, so that other listeners for the item
    // meet a settled state.
    notify(kBoxClaimed, {Value(params_.id)});
}

} // namespace game
