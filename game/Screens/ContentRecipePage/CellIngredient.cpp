#include "game/Screens/ContentRecipePage/CellIngredient.hpp"

#include "game/Colors.hpp"
#include "game/Managers/IngredientManager.hpp"
#include "game/Screens/ContentRecipePage/ContentRecipePageStylesheet.hpp"
#include "game/Utils/WidgetLifecycle.hpp"
#include "qvlibrary/QVNotification.hpp"

namespace game {

using engine::Args;
using engine::Value;

namespace {

std::string whole(double number) {
    return std::to_string(static_cast<long long>(number));
}

engine::RectPtr newTarget(engine::Group& parent, double y) {
    auto target = engine::newRect(&parent, 0, y, 61, 22);
    target->setVisible(false);
    target->setHitTestable(false);
    return target;
}

} // namespace

std::shared_ptr<CellIngredient> CellIngredient::new_(const Params& params) {
    auto cell = std::make_shared<CellIngredient>();
    cell->params = params;
    cell->ingredient = IngredientManager::new_(params.ingredientID);
    const qv::GameObjectNotifications signals = params.notifications.value_or(gameObjectSignals());
    cell->build();
    addWidgetLifecycle<CellIngredient>(cell, &CellIngredient::onStart, &CellIngredient::onStop, signals);
    return cell;
}

void CellIngredient::build() {
    std::weak_ptr<CellIngredient> weak = std::static_pointer_cast<CellIngredient>(shared_from_this());
    container = engine::newContainer(this, kWidth, kHeight);

    if (ingredient && (icon = IngredientManager::getIconImage(ingredient))) {
        icon->setXScale(0.55);
        icon->setYScale(0.55);
        icon->setPosition(0, -18);
        container->insert(icon);
    }
    amountText = RecipePageStylesheet::text("RecipeAmount", "x" + whole(params.recipeAmount), 30, -10, "right");
    container->insert(amountText);
    stockAmountText = RecipePageStylesheet::text("StockText", "in stock: ", 0, 2);
    container->insert(stockAmountText);

    const double packAmount = ingredient ? ingredient->get("packAmount").numberOr(0) : 0;
    OrderButton::Params order;
    order.id = params.ingredientID;
    order.orderCaption = "buy " + whole(packAmount) + " for:";
    order.timerXScale = 0.8;
    order.clockTextY = -9;
    order.clockStyle = RecipePageStylesheet::textStyle("ClockTimer");
    order.notifications = params.notifications;
    OrderButton::Hooks hooks;
    hooks.update = [weak](std::optional<double> t) {
        if (auto self = weak.lock()) self->update(t);
    };
    orderButton = OrderButton::new_(order, hooks);
    orderButton->buyButton->setPosition(0, kButtonY);
    container->insert(orderButton->buyButton);
    orderButton->timeHolder->setPosition(0, -8);
    container->insert(orderButton->timeHolder);

    buyTarget = newTarget(*container, kButtonY);
    hurryTarget = newTarget(*container, kButtonY);

    updateListener_ = Value([weak](const Args&) {
        if (auto self = weak.lock()) self->update();
        return Args{};
    });
    update();
}

void CellIngredient::finalizeTree() {
    auto keep = shared_from_this();
    engine::Group::finalizeTree();
    releaseGameObjectChildren(*this);
}

void CellIngredient::onStart() {
    qv::QVNotification::shared().register_(Value(kUpdateCell), updateListener_);
    orderButton->start();
    update();
}

void CellIngredient::onStop() {
    qv::QVNotification::shared().deregister(Value(kUpdateCell), updateListener_);
    orderButton->stop();
}

double CellIngredient::stock() const {
    return ingredient ? IngredientManager::getStockAmount(ingredient) : 0;
}

bool CellIngredient::haveEnoughtIngredients() const {
    return ingredient && IngredientManager::haveEnoughtIngredients(ingredient, params.recipeAmount);
}

void CellIngredient::update(std::optional<double> timeLeft) {
    const double inStock = stock();
    stockAmountText->setText("in stock: " + whole(inStock));
    const bool shortOfIt = inStock < params.recipeAmount;
    std::string& state = orderButton->clockState;
    if (state.empty() && shortOfIt) state = OrderButton::kClockStateBuy;
    else if (state == OrderButton::kClockStateBuy && !shortOfIt) state.clear();
    orderButton->buyButton->setVisible(shortOfIt);
    stockAmountText->setFillColor(shortOfIt ? std::vector<double>{1, 16.0 / 255, 16.0 / 255}
                                            : std::vector<double>{75.0 / 255, 0, 0});
    buyTarget->setVisible(false);
    hurryTarget->setVisible(false);
    orderButton->redraw(timeLeft.value_or(orderButton->timeLeft.value_or(0)));
}

} // namespace game
