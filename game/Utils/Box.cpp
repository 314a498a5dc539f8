/*
 * A crate is a tree of pictures, a small clock and a hidden balloon, driven by delivery-clock
 * ticks and by touches. build makes the tree and the tick and hide listeners; onStart registers
 * them, adds the touch listener and asks the clocks for an update, and onStop undoes the
 * registrations. A tick runs through onTick into setState, which picks the countdown or the ready
 * look, and while time remains into updateBalloon, which sets the hurryPrice that hurry later
 * pays. claimBox and hurry let OrderCycle do the delivery and post the claim signal only when it
 * succeeds; the table answers by calling collectBox.
 */
#include "game/Utils/Box.hpp"

#include "game/Constants.hpp"
#include "game/Managers/OrderCycle.hpp"
#include "game/Managers/PacksManager.hpp"
#include "game/Managers/RealWorldClocksManager.hpp"
#include "game/Utils/GeneralStyle.hpp"
#include "game/Utils/Sounds.hpp"
#include "game/Utils/Utils.hpp"
#include "game/Utils/WidgetLifecycle.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVEasing.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"

#include <cmath>
#include <cstdio>
#include <random>

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Shared by build, showBalloon and hideBalloon, so the opening starts at the very scale where the
// closing ends.
constexpr double kBalloonHiddenScale = 0.00001;
constexpr const char* kHideBoxBalloon = "kHideBoxBalloonNotification";
constexpr const char* kBalloonTransition = "balloonTransition";
constexpr const char* kLoopTransition = "boxLoopTransition";
constexpr const char* kReadyTimer = "boxCompleteAnimationTimer";

Value displayValue(const engine::DisplayObjectPtr& object) {
    return Value(object);
}

// Null when the object is missing or is not a Text, which is why updateBalloon tests its texts
// before writing to them.
std::shared_ptr<engine::Text> textOf(const engine::DisplayObjectPtr& object) {
    return std::dynamic_pointer_cast<engine::Text>(object);
}

/// Scales the picture to `height` units high.
void scaleToHeight(const engine::DisplayObjectPtr& picture, double height) {
    // A picture without height would make the division below meaningless, so it keeps its scale.
    // Both axes take the same factor to keep the proportions: 62 units brought to 31 gives 0.5.
    if (!picture || picture->height() <= 0) return;
    const double scale = height / picture->height();
    picture->setXScale(scale);
    picture->setYScale(scale);
}

// Packs the crate's signals in the record form Clock::new_ reads, so the clock pauses and stops
// with the crate instead of following its default minigame signals.
TablePtr signalsRecord(const qv::GameObjectNotifications& n) {
    return Table::of({{"pause", n.pause}, {"resume", n.resume}, {"stop", n.stop}});
}

} // namespace

BoxPtr Box::new_(const std::string& id, const std::optional<qv::GameObjectNotifications>& notifications) {
    // build calls shared_from_this, which needs an owning shared_ptr, so the tree is built here
    // and not in a constructor.
    auto box = std::make_shared<Box>();
    box->id = id;
    // Set before build, which reads the delivery time, the amount and the icon from it. When it is
    // empty, build falls back to 60 seconds, an amount of 1 and no icon.
    box->boxContent = OrderItem::forId(id);
    const qv::GameObjectNotifications signals = notifications.value_or(gameObjectSignals());
    box->build(signals);
    addWidgetLifecycle<Box>(box, &Box::onStart, &Box::onStop, signals);
    box->gameObject_insert(*box->clock);
    box->gameObject_insert(*box->hurryButton);
    return box;
}

void Box::build(const qv::GameObjectNotifications& signals) {
    std::weak_ptr<Box> weak = std::static_pointer_cast<Box>(shared_from_this());
    boxGroup = std::make_shared<engine::Group>();
    insert(boxGroup);
    boxImage = GeneralStyle::image("order_box", "boxesHud");
    boxGroup->insert(boxImage);
    boxCompletedFrame = GeneralStyle::image("order_boxready", "boxesHud");
    boxCompletedFrame->setVisible(false);
    boxGroup->insert(boxCompletedFrame);

    // Milliseconds to seconds: 900000 becomes 900. The clock's total must be in the same unit as
    // the secondsLeft that onTick hands to setTime.
    const double deliverySeconds = boxContent ? boxContent->deliveryTime() / 1000 : 60;
    clock = Clock::new_(Table::of(
        {{"totalTime", deliverySeconds}, {"kGameObjectNotifications", Value(signalsRecord(signals))}}));
    clock->setXScale(0.4);
    clock->setYScale(0.4);
    // Half the crate's size left and up from its origin, then 4 units back inwards: a crate of 60
    // by 50 puts the clock at (-26, -21).
    clock->setPosition(-boxImage->width() / 2 + 4, -boxImage->height() / 2 + 4);
    clock->tintClock("Perfect");
    boxGroup->insert(clock);

    balloon = std::make_shared<engine::Group>();
    balloon->setY(-15);
    balloon->setVisible(false);
    balloon->setXScale(kBalloonHiddenScale);
    balloon->setYScale(kBalloonHiddenScale);
    auto frame = GeneralStyle::image("order_balloon", "boxesHud");
    // Anchored at its foot, the frame stands on the balloon's origin, so scaling the balloon makes
    // it grow upwards from there. The top edge is then minus the height, and the contents are
    // placed down from it: with a height of 100 the icon sits at y -76.
    frame->setAnchorY(1);
    balloon->insert(frame);
    const double top = -frame->height();
    if (boxContent) {
        if (auto icon = boxContent->getIconImage()) {
            scaleToHeight(icon, 31);
            icon->setPosition(-12, top + 24);
            balloon->insert(icon);
        }
    }
    // An amount of zero or less is shown as "x1".
    const double amount = boxContent ? boxContent->packAmount() : 1;
    amountText = textOf(GeneralStyle::text(
        "BalloonHurryAmount", "x" + Utils::wholeText(amount > 0 ? amount : 1),
        {16, top + 24}));
    balloon->insert(amountText);
    // Filler until the first tick with time left, when updateBalloon writes the real time and
    // price.
    timeText = textOf(GeneralStyle::text("BalloonClockTimer", "99:99", {0, top + 50}));
    balloon->insert(timeText);
    balloon->insert(GeneralStyle::text("BalloonHurryText", "hurry:", {0, top + 66}));
    hurryButton = Utils::createSkellButton(Table::of({
        {"image", Value(Table::of(
                      {{"name", "btn_green_small"},
                       {"imageSheet", paths().inventoryContentResourcesFolder + "ContentInventory-sheet.png"},
                       {"sheetInfo", paths().inventoryContentResourcesPath + "ContentInventory-sheet"}}))},
        {"image2", Value(GeneralStyle::imageSpec("icon_diamond"))},
        {"image2X", -4},
        {"image2xScale", 0.9},
        {"image2yScale", 0.9},
        {"buttonWidth", 50},
        {"buttonHeight", 22},
        {"onRelease", Value([weak](const Args&) {
             // The button lives inside the crate's own tree, so a strong reference here would form
             // a cycle and keep the crate alive for good.
             if (auto self = weak.lock()) self->hurry();
             return Args{};
         })},
    }));
    hurryButton->setPosition(0, top + 84);
    balloon->insert(hurryButton);
    priceText = textOf(GeneralStyle::text("PopupRealPriceText", "0", {16, top + 84}));
    balloon->insert(priceText);
    boxGroup->insert(balloon);

    // Inserted into the crate itself and not into boxGroup, so that collectBox can fade the group
    // away while the icon stays visible and hops.
    contentImage = boxContent ? boxContent->getIconImage() : nullptr;
    if (contentImage) {
        scaleToHeight(contentImage, 24);
        insert(contentImage);
    }

    tickListener_ = Value([weak](const Args& args) {
        // The clock record is the second argument; a missing one or one that is not a table
        // arrives as null, and onTick ignores it.
        if (auto self = weak.lock()) self->onTick(args.size() > 1 ? args[1].tableOr() : nullptr);
        return Args{};
    });
    hideListener_ = Value([weak](const Args&) {
        if (auto self = weak.lock()) self->hideBalloon();
        return Args{};
    });
}

void Box::finalizeTree() {
    auto keep = shared_from_this(); // the last unlinked child may hold the last reference
    engine::Group::finalizeTree();
    releaseGameObjectChildren(*this);
}

void Box::onStart() {
    // Read at start and not in build, because the table sets the crate's position after new_ and
    // before the start. The hop loop returns to this height.
    restY_ = y();
    std::weak_ptr<Box> weak = std::static_pointer_cast<Box>(shared_from_this());
    touchListener_ = Value([weak](const Args& args) {
        const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
        // Only the beginning of a touch counts. The other phases return false and so stay
        // unhandled here.
        if (!event || event->get("phase") != Value("began")) return Args{Value(false)};
        auto self = weak.lock();
        // A crate that is being removed still swallows the touch but does nothing with it.
        if (!self || self->id.empty()) return Args{Value(true)};
        // Before the first tick the state is "" and neither branch applies, so a touch has no
        // effect yet.
        if (self->state == kStateCompleted)
            self->claimBox();
        else if (self->state == kStateHurry)
            self->balloon->isVisible() ? self->hideBalloon() : self->showBalloon();
        return Args{Value(true)};
    });
    boxImage->addEventListener("touch", touchListener_);
    if (!id.empty()) {
        // A listener definition {kDeliveryClocks = {[id] = handler}}: the clock's own tick only.
        clocksListener_ = Table::of({{kDeliveryClocksPrefix, Value(Table::of({{id, tickListener_}}))}});
        qv::QVNotification::shared().register_(Value(clocksListener_));
    }
    qv::QVNotification::shared().register_(Value(kHideBoxBalloon), hideListener_);
    // Comes after the registrations, so that a tick sent by this update finds the crate listening
    // and gives it its first state.
    if (auto& clocks = RealWorldClocksManager::shared()) clocks->clocks().update();
}

void Box::onStop() {
    // The record kept from onStart is used because the table may have cleared id by now, so it
    // could not be rebuilt from the id. It is null when the crate started without an id.
    if (clocksListener_) qv::QVNotification::shared().deregister(Value(clocksListener_));
    clocksListener_ = nullptr;
    qv::QVNotification::shared().deregister(Value(kHideBoxBalloon), hideListener_);
    boxImage->removeEventListener("touch", touchListener_);
}

void Box::onTick(const TablePtr& clockRecord) {
    if (!clockRecord) return;
    const qv::RealWorldClockValues values = qv::QVRealWorldClocks::getValuesOf(clockRecord);
    const double fraction = qv::QVRealWorldClocks::clampElapsedFraction(values.elapsedFraction);
    if (fraction >= 1) {
        // inFinalState is true for crates the table builds from existing clocks, so one already
        // finished appears ready without sound or fade. A tick with time left clears the flag, and
        // the later completion is then animated.
        setState(kStateCompleted, !inFinalState);
        return;
    }
    const double secondsLeft = values.remaining();
    clock->setTime(secondsLeft);
    setState(kStateHurry, false);
    inFinalState = false;
    updateBalloon(secondsLeft);
}

void Box::updateBalloon(double secondsLeft) {
    if (timeText) timeText->setText(Utils::minutesSecondsText(secondsLeft));
    // Refreshed on each running tick even while the balloon is closed, so opening it shows the
    // price of the latest tick. With 1000 seconds left the text is "16:40" and the price 2, as the
    // second block of 900 s has begun.
    hurryPrice = Utils::getHurryPriceForTimeLeft(secondsLeft);
    if (priceText) priceText->setText(Utils::wholeText(hurryPrice));
}

void Box::setState(const std::string& next, bool animated) {
    // onTick calls this on every tick; without this check a finished clock would replay the sound
    // and start another hop timer each time.
    if (state == next) return;
    state = next;
    if (next == kStateHurry) {
        clock->setVisible(true);
        boxCompletedFrame->setVisible(false);
        return;
    }
    clock->setVisible(false);
    boxCompletedFrame->setVisible(true);
    if (animated) {
        playSoundEffect("kSFXIngredientReady");
        boxCompletedFrame->setAlpha(0);
        transitionTo(displayValue(boxCompletedFrame),
                     Table::of({{"alpha", 1}, {"time", 300}, {"transition", "inExpo"}}));
    } else {
        boxCompletedFrame->setAlpha(1);
    }
    hideBalloon();
    std::weak_ptr<Box> weak = std::static_pointer_cast<Box>(shared_from_this());
    // A random wait of 0 to 900 ms, both ends included, keeps crates that finish together from
    // hopping in step.
    const int delay = std::uniform_int_distribution<int>(0, 900)(qv::sharedRandom());
    startTimer(Value(kReadyTimer), delay, Value([weak](const Args&) {
                   if (auto self = weak.lock()) self->boxCompletedAnimationLoop();
                   return Args{};
               }));
}

void Box::boxCompletedAnimationLoop() {
    std::weak_ptr<Box> weak = std::static_pointer_cast<Box>(shared_from_this());
    // Start and target both come from the resting height and not from the current y, so rounds
    // cannot add up: resting at 100, each one heads for 80.
    const double rest = restY_;
    setY(rest);
    // Built once and shared by all crates, since it depends on nothing in the crate.
    static const Value easing = qv::QVEasing::concatEasingsFrac(
        engine::easing::functionValue("outSine"),
        qv::QVEasing::mirrorEasing(engine::easing::functionValue("outBounce")), 0.2);
    transitionTo(Value(self()),
                 Table::of({{"y", rest - 20},
                            {"delay", 500},
                            {"time", 1000},
                            {"transition", easing},
                            {"onComplete", Value([weak](const Args&) {
                                 // Each round starts the next one, about 1500 ms apart with the
                                 // delay; the weak reference lets the chain end with the crate.
                                 if (auto self = weak.lock()) self->boxCompletedAnimationLoop();
                                 return Args{};
                             })}}),
                 Value(kLoopTransition));
}

void Box::showBalloon() {
    // This crate listens to the signal too. It is sent while its own balloon is still invisible,
    // so hideBalloon returns early here and only balloons open on other crates close.
    qv::QVNotification::shared().notify(Value(kHideBoxBalloon));
    balloon->setVisible(true);
    balloon->setXScale(kBalloonHiddenScale);
    balloon->setYScale(kBalloonHiddenScale);
    transitionTo(displayValue(balloon),
                 Table::of({{"xScale", 1}, {"yScale", 1}, {"time", 200}, {"transition", "outExpo"}}),
                 Value(kBalloonTransition));
}

void Box::hideBalloon() {
    if (!balloon->isVisible()) return;
    std::weak_ptr<engine::Group> weakBalloon = balloon;
    transitionTo(displayValue(balloon),
                 Table::of({{"xScale", kBalloonHiddenScale},
                            {"yScale", kBalloonHiddenScale},
                            {"time", 200},
                            {"transition", "outExpo"},
                            {"onComplete", Value([weakBalloon](const Args&) {
                                 // The balloon stays visible until it has shrunk; hiding it at
                                 // once would cut the animation off.
                                 if (auto b = weakBalloon.lock()) b->setVisible(false);
                                 return Args{};
                             })}}),
                 Value(kBalloonTransition));
}

void Box::afterDelivery() {
    // A copy, because the table clears this crate's id while it handles the first signal.
    const std::string claimed = boxContent ? boxContent->id : id;
    qv::QVNotification::shared().notify(Value(kBoxClaimed), {Value(claimed)});
    qv::QVNotification::shared().notify(Value("kUpdateCoinsAmount"));
}

void Box::claimBox() {
    auto& clocks = RealWorldClocksManager::shared();
    if (id.empty() || !clocks) return;
    const OrderResult result = OrderCycle(*clocks).claim(id);
    if (!result.ok()) return;
    // Sent before afterDelivery, which leads the table to clear the id used here.
    if (id.find("Utensil") != std::string::npos)
        qv::sendEventHit("InGame", "UnlockedUtensil", id, Value(PacksManager().totalStars.value_or(0)));
    afterDelivery();
}

void Box::hurry() {
    auto& clocks = RealWorldClocksManager::shared();
    if (id.empty() || !clocks) return;
    playSoundEffect("kSFXButtonMenuIn");
    // A missing balance counts as 0. Having exactly the price is enough: 3 diamonds pay a price of
    // 3.
    if (hurryPrice > qv::QVCredits().getCredits(kCreditDiamonds).numberOr(0)) {
        qv::QVNotification::shared().notify(
            Value("showPopupNotification"),
            {Value(Table::of({{"popupPath", paths().screensPath + "Popups.PopupNoCurrency"},
                              {"shopType", kCreditDiamonds}}))});
        return;
    }
    const std::string item = id;
    // Charges the price last written to the balloon instead of working out a new one, so the
    // player pays the figure on show.
    const OrderResult result = OrderCycle(*clocks).hurry(item, hurryPrice);
    if (!result.ok()) return;
    hideBalloon();
    qv::QVNotification::shared().notify(Value("kUpdateDiamondsAmount"));
    qv::sendEventHit("inGame", "HurriedWithHardCurrency", item);
    afterDelivery();
}

void Box::collectBox(std::function<void()> onComplete) {
    // One timeline from the start: the crate fades (0-200 ms), the icon waits, hops (500-650 ms)
    // and falls (650-1200 ms); delayed transitions read their start values when they begin.
    playSoundEffect("kSFXUnboxIngredient");
    auto done = Value([onComplete](const Args&) {
        if (onComplete) onComplete();
        return Args{};
    });
    transitionTo(displayValue(boxGroup), Table::of({{"alpha", 0}, {"time", 200}}));
    // Without an icon nothing falls, so a timer stands in. Its 1200 ms equal the 650 ms delay plus
    // the 550 ms fall below, and onComplete comes at the same moment either way.
    if (!contentImage) {
        startTimer(Value("boxOpenTimer"), kOpeningTime, done);
        return;
    }
    transitionTo(
        displayValue(contentImage),
        Table::of({{"y", contentImage->y() - 50}, {"delay", 500}, {"time", 150}, {"transition", "outQuad"}}));
    // The target is 100 units below the screen's bottom edge, converted to the crate's coordinates
    // because the icon is its direct child. The fall starts at 650 ms, just as the hop ends (500 +
    // 150).
    transitionTo(displayValue(contentImage), Table::of({{"y", contentToLocal(0, qv::screenBottom() + 100).y},
                                                        {"delay", 650},
                                                        {"time", 550},
                                                        {"transition", "inQuad"},
                                                        {"onComplete", done}}));
}

} // namespace game
