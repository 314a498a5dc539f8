#include "game/Screens/ContentRecipePage/CellIngredient.hpp"

#include "game/Colors.hpp"
#include "game/Managers/IngredientManager.hpp"
#include "game/Screens/ContentRecipePage/ContentRecipePageStylesheet.hpp"
#include "game/Utils/WidgetLifecycle.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVText.hpp"

#include <algorithm>

namespace game {

using engine::Args;
using engine::Value;

namespace {

std::string whole(double number) {
    return std::to_string(static_cast<long long>(number));
}

engine::RectPtr newTarget(engine::Group& parent, double x, double y) {
    auto target = engine::newRect(&parent, x, y, 61, 22);
    target->setVisible(false);
    target->setTouchableWhileHidden(false);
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
    container = engine::newClipGroup(this, kWidth, kHeight);

    // The icon and the amount beside it on its right stand centred in the cell as a pair; the
    // clock box runs along the icon's top (while an order runs) and the amount sits level with
    // the icon's lower half, under the box, so that the box covers neither the amount nor the
    // stock line under the icon; the order button's caption comes under the stock line, clear of
    // it.
    double iconWidth = 34, iconTop = kIconY - 17, iconBottom = kIconY + 17;
    if (ingredient && (icon = IngredientManager::getIconImage(ingredient))) {
        icon->setXScale(kIconScale);
        icon->setYScale(kIconScale);
        container->insert(icon);
        iconWidth = std::min(kWidth, icon->width() * kIconScale);
        iconTop = kIconY - icon->height() * kIconScale / 2;
        iconBottom = kIconY + icon->height() * kIconScale / 2;
    }
    stockAmountText = RecipePageStylesheet::text("StockText", "in stock: 0", 0, kStockY, "center", kStockWidth);
    // The first line stays where one line stands; a second one goes under it.
    stockSize_ = stockAmountText->fontSize();
    const double stockTop = kStockY - stockAmountText->layout().lineHeight / 2;
    stockAmountText->setAnchor(0.5, 0);
    stockAmountText->setY(stockTop);
    const double amountTop = iconTop + kClockHeight;
    const double amountBottom = std::min(iconBottom, stockTop);
    amountText = RecipePageStylesheet::text("RecipeAmount", "x" + whole(params.recipeAmount), 0,
                                            (amountTop + amountBottom) / 2, "left");
    // A large amount takes a smaller size rather than leaving its room.
    const double amountRoom = kWidth - 2 * kAmountGap - iconWidth - kAmountGap;
    qv::QVText::shrinkToFit(*amountText, amountRoom, amountBottom - amountTop - 1);
    const double pairWidth = iconWidth + kAmountGap + amountText->width();
    const double iconX = -pairWidth / 2 + iconWidth / 2;
    if (icon) icon->setPosition(iconX, kIconY);
    amountText->setX(iconX + iconWidth / 2 + kAmountGap);
    container->insert(amountText);
    container->insert(stockAmountText);

    const double packAmount = ingredient ? ingredient->get("packAmount").numberOr(0) : 0;
    OrderButton::Params order;
    order.id = params.ingredientID;
    order.orderCaption = "buy " + whole(packAmount) + " for:";
    // The caption's line stands on the pill's top edge, so that the pill's rim never touches the
    // letters' feet.
    order.captionY = kCaptionY;
    order.timerXScale = 0.8;
    order.clockTextY = 0;
    order.clockStyle = RecipePageStylesheet::textStyle("ClockTimer");
    order.notifications = params.notifications;
    OrderButton::Hooks hooks;
    hooks.update = [weak](std::optional<double> t) {
        if (auto self = weak.lock()) self->update(t);
    };
    orderButton = OrderButton::new_(order, hooks);
    orderButton->buyButton->setPosition(kButtonX, kButtonY);
    container->insert(orderButton->buyButton);
    // The clock box is as high as the room above the amount and nearly as wide as the cell, its
    // time sized to the widest it shows (three-digit minutes).
    const double clockWidth = kWidth - 4;
    if (auto box = orderButton->timeHolder->child(1); box && box->height() > 0 && box->width() > 0) {
        box->setYScale(kClockHeight / box->height());
        box->setXScale(clockWidth / box->width());
    }
    if (auto& clock = orderButton->clockString)
        clock->setFontSize(qv::QVText::fittingFontSize("000:00", clock->font(), clock->fontSize(), clockWidth - 4,
                                                       kClockHeight));
    orderButton->timeHolder->setPosition(0, iconTop + kClockHeight / 2);
    container->insert(orderButton->timeHolder);

    buyTarget = newTarget(*container, kButtonX, kButtonY);
    hurryTarget = newTarget(*container, kButtonX, kButtonY);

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

void CellIngredient::showStock(double inStock) {
    const std::string label = "in stock: " + whole(inStock);
    // The cell is redrawn at every tick of its delivery clock; the line changes with the stock only.
    if (label == stockAmountText->text()) return;
    stockAmountText->setText(label);
    const double oneLine =
        qv::QVText::fittingFontSize(label, stockAmountText->font(), stockSize_, kStockWidth);
    stockAmountText->setFontSize(oneLine >= kLeastStockSize ? oneLine : stockSize_);
}

void CellIngredient::update(std::optional<double> timeLeft) {
    const double inStock = stock();
    showStock(inStock);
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
