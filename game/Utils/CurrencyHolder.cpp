/*
 * Assembles a balance counter out of a frame, an icon, a number and a plus button, and separately
 * lays out a row of stars. The factory builds the pictures first, since the text and button are
 * placed from the frame's width, then hooks up the start and stop handlers. Start registers one
 * stored listener under each signal in a list and stop removes it by the same list. A signal leads
 * to a fresh read of the credit, which the text counts to. The plus button changes no balance
 * itself; it sends a notification that names the credit.
 */
#include "game/Utils/CurrencyHolder.hpp"

#include "engine/display/Text.hpp"
#include "game/Constants.hpp"
#include "game/Managers/OrderItem.hpp"
#include "game/Utils/GeneralStyle.hpp"
#include "game/Utils/Sounds.hpp"
#include "game/Utils/Utils.hpp"
#include "game/Utils/WidgetLifecycle.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVShop.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVText.hpp"

#include <algorithm>

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {
// The "+" button's touch area: a square centred this far inside the frame's right end.
constexpr double kButtonSide = 29, kButtonInset = 10;
// The balance ends this far left of the frame's right end: clear of the "+" button.
constexpr double kTextRight = kButtonInset + kButtonSide / 2 + 2;
} // namespace

// The icon is centred on the frame's left end, so half of it adds to half the frame: a frame 100
// wide with an icon 30 wide reaches 50 + 15 = 65. A missing picture counts as 0.
double CurrencyHolder::leftReach() const {
    const double half = holderBg ? holderBg->width() / 2 : 0;
    return half + (icon ? icon->width() / 2 : 0);
}

double CurrencyHolder::rightReach() const {
    const double half = holderBg ? holderBg->width() / 2 : 0;
    // The button's picture stands right of its touch area's centre (see Utils::createSkellButton).
    const double button = half - kButtonInset;
    // With a frame 100 wide the button's centre is at 40 and its touch area ends at 54.5, past the
    // frame's 50; the picture may end further out still, so the largest of the three wins. An
    // unmeasured face has width 0.
    return std::max({half, button + kButtonSide / 2, button + Utils::kSkellImageX + buttonFaceWidth_ / 2});
}

// Built on the first call and kept for the whole run, so the returned reference stays valid.
const CurrencyHolder::Kind& CurrencyHolder::coins() {
    static const Kind kind{kCreditCoins, "icon_coin", "kUpdateCoinsAmount", "coinButton"};
    return kind;
}

const CurrencyHolder::Kind& CurrencyHolder::diamonds() {
    static const Kind kind{kCreditDiamonds, "icon_diamond", "kUpdateDiamondsAmount", "diamondButton"};
    return kind;
}

std::shared_ptr<CurrencyHolder>
CurrencyHolder::new_(const Kind& kind, const std::optional<qv::GameObjectNotifications>& notifications) {
    auto holder = std::make_shared<CurrencyHolder>();
    holder->kind_ = kind;
    holder->holderBg = GeneralStyle::image("currency_bg", "screenHud");
    holder->insert(holder->holderBg);
    const double half = holder->holderBg->width() / 2;
    holder->icon = GeneralStyle::image(kind.icon, "screenHud");
    holder->icon->setPosition(-half, 0);
    holder->insert(holder->icon);
    // The right edge is pinned 26.5 left of the frame's end (10 + 14.5 + 2), so a longer number
    // grows towards the icon and not under the button.
    holder->text = qv::QVStyle::newUpdatableText(
        Table::of({{"style", GeneralStyle::textStyle("CurrencyHolderLabel")},
                   {"stringFormat", "%d"},
                   {"value", qv::QVCredits().getCredits(kind.credit).numberOr(0)},
                   {"x", half - kTextRight},
                   {"y", 0},
                   {"align", "right"},
                   {"anchorX", 1}}));
    // Sized once for six digits, so that a growing balance keeps between the icon and the "+".
    if (auto number = std::dynamic_pointer_cast<engine::Text>(holder->text->display()))
        number->setFontSize(qv::QVText::fittingFontSize("000000", number->font(), number->fontSize(),
                                                        2 * half - kTextRight - holder->icon->width() / 2 - 2));
    holder->insert(holder->text->display());

    // The holder owns both the button and the refresh listener, so their closures take a weak
    // reference; a strong one would form a cycle and keep the counter alive for ever.
    std::weak_ptr<CurrencyHolder> weak = holder;
    holder->coinButton =
        Utils::createSkellButton(Table::of({{"image", Value(GeneralStyle::imageSpec("btn_add", "screenHud"))},
                                            {"buttonWidth", kButtonSide},
                                            {"buttonHeight", kButtonSide},
                                            {"onRelease", Value([weak](const Args&) {
                                                 if (auto self = weak.lock()) self->onPlus();
                                                 return Args{};
                                             })}}));
    holder->coinButton->setName(kind.buttonName);
    holder->coinButton->setPosition(half - kButtonInset, 0);
    if (auto face = GeneralStyle::image("btn_add", "screenHud")) {
        holder->buttonFaceWidth_ = face->width();
        // Only measured: a new image stands on the stage until it is put somewhere.
        face->removeSelf();
    }
    holder->insert(holder->coinButton);

    // Stored in a member because start and stop must hand the same listener to the notification
    // centre.
    holder->refresh_ = Value([weak](const Args&) {
        if (auto self = weak.lock()) self->updateAmount();
        return Args{};
    });
    holder->signals_ = {qv::kNotificationDidBuy, qv::kNotificationDidRefund, kind.refreshSignal};

    addWidgetLifecycle<CurrencyHolder>(holder, &CurrencyHolder::onStart, &CurrencyHolder::onStop,
                                       notifications.value_or(qv::GameObjectNotifications{}));
    holder->gameObject_insert(*holder->coinButton);
    return holder;
}

// The reference taken here has to span both calls, as the second still works on this object after
// the display children are gone.
void CurrencyHolder::finalizeTree() {
    auto keep = shared_from_this(); // the last unlinked child may hold the last reference
    engine::Group::finalizeTree();
    releaseGameObjectChildren(*this);
}

// A credit without a number counts as 0.
void CurrencyHolder::updateAmount() {
    text->setValue(qv::QVCredits().getCredits(kind_.credit).numberOr(0), kUpdateTime);
}

void CurrencyHolder::onStart() {
    for (const std::string& signal : signals_)
        qv::QVNotification::shared().register_(Value(signal), refresh_);
}

// Listeners go before the timers, so that no signal can begin a new count once the timers are
// stopped.
void CurrencyHolder::onStop() {
    for (const std::string& signal : signals_)
        qv::QVNotification::shared().deregister(Value(signal), refresh_);
    text->stopAllTimers();
}

void CurrencyHolder::onPlus() {
    playSoundEffect("kSFXShopButton");
    qv::QVNotification::shared().notify(
        Value("showPopupNotification"),
        {Value(Table::of(
            {{"popupPath", paths().screensPath + "Popups.PopupShop"}, {"shopType", kind_.credit}}))});
}

// With 5, 3 and 15 the left edges stand at 0, 15, 30, 45 and 60 and the first three stars are lit.
// A negative maximum gives an empty group, and a current count above the maximum lights every star
// without adding more.
engine::GroupPtr StarMeter::new_(int maxStars, int currentStars, double starOffset) {
    auto meter = std::make_shared<engine::Group>();
    meter->setAnchorChildren(true);
    for (int i = 1; i <= std::max(maxStars, 0); ++i) {
        auto star = GeneralStyle::image(i <= currentStars ? "icon_star_on" : "icon_star_od");
        star->setAnchorX(0);
        star->setPosition(starOffset * (i - 1), 0);
        meter->insert(star);
    }
    return meter;
}

} // namespace game
