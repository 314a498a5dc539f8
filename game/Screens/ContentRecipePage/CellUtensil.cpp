/*
 * Builds a card around one order button and passes on the news of a finished purchase. The factory
 * looks the utensil up before building, as the icon, the message and the ownership test all read
 * it. The button reports back through two hooks: one redraws the price and clock, the other checks
 * ownership and then calls the page's callback. Starting and stopping the card starts and stops
 * the button with it.
 */
#include "game/Screens/ContentRecipePage/CellUtensil.hpp"

#include "game/Managers/UtensilManager.hpp"
#include "game/Screens/ContentRecipePage/ContentRecipePageStylesheet.hpp"
#include "game/Utils/WidgetLifecycle.hpp"

namespace game {

std::shared_ptr<CellUtensil> CellUtensil::new_(const Params& params) {
    auto cell = std::make_shared<CellUtensil>();
    cell->params = params;
    cell->utensil = UtensilManager::new_(params.utensilID);
    cell->build();
    addWidgetLifecycle<CellUtensil>(cell, &CellUtensil::onStart, &CellUtensil::onStop,
                                    params.notifications.value_or(gameObjectSignals()));
    return cell;
}

void CellUtensil::build() {
    // The button is owned by this card and keeps the hooks, so a strong pointer in them would keep
    // the card alive for good. shared_from_this also needs an owner, which is why the factory
    // calls build after make_shared.
    std::weak_ptr<CellUtensil> weak = std::static_pointer_cast<CellUtensil>(shared_from_this());
    card = RecipePageStylesheet::image("reminder_card");
    insert(card);
    if (utensil && (icon = UtensilManager::getIconImage(utensil))) {
        icon->setPosition(-4, 0);
        insert(icon);
    }
    const double cardHeight = card ? card->height() : 153;
    // The message's height follows the card's: 153 high gives -(51) - 5 = -56.
    message = RecipePageStylesheet::text("UtensilText", utensil ? utensil->get("message").stringOr("") : "", -2,
                                         -(cardHeight / 3) - 5, "center", 100);
    insert(message);

    OrderButton::Params order;
    order.id = params.utensilID;
    order.orderCaption = " ";
    order.timerXScale = 1;
    order.clockTextY = -9;
    order.clockStyle = RecipePageStylesheet::textStyle("ClockTimer");
    order.notifications = params.notifications;
    OrderButton::Hooks hooks;
    hooks.update = [weak](std::optional<double> t) {
        if (auto self = weak.lock()) self->update(t);
    };
    hooks.delivered = [weak](bool) {
        if (auto self = weak.lock()) self->delivered();
    };
    orderButton = OrderButton::new_(order, hooks);
    orderButton->buyButton->setPosition(-5, 50);
    insert(orderButton->buyButton);
    orderButton->timeHolder->setPosition(-7, -8);
    insert(orderButton->timeHolder);
    update();
}

void CellUtensil::finalizeTree() {
    auto keep = shared_from_this();
    engine::Group::finalizeTree();
    releaseGameObjectChildren(*this);
}

void CellUtensil::onStart() {
    orderButton->start();
    update();
}

void CellUtensil::onStop() {
    orderButton->stop();
}

bool CellUtensil::alreadyBoughtUtensil() const {
    return utensil && UtensilManager::alreadyBought(utensil);
}

void CellUtensil::update(std::optional<double> timeLeft) {
    if (orderButton->clockState.empty()) orderButton->clockState = OrderButton::kClockStateBuy;
    orderButton->redraw(timeLeft.value_or(orderButton->timeLeft.value_or(0)));
}

// The callback may make the page drop this card, so `keep` holds it until the call returns.
void CellUtensil::delivered() {
    if (!alreadyBoughtUtensil()) return;
    auto keep = shared_from_this();
    if (params.utensilBoughtCallback) params.utensilBoughtCallback();
}

} // namespace game
