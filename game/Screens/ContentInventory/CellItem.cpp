#include "game/Screens/ContentInventory/CellItem.hpp"

#include "game/Managers/IngredientManager.hpp"
#include "game/Managers/IngredientSalePackManager.hpp"
#include "game/Managers/SavedGameCheck.hpp"
#include "game/Screens/ContentInventory/ContentInventoryStylesheet.hpp"
#include "game/Utils/Utils.hpp"
#include "game/Utils/WidgetLifecycle.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVText.hpp"

#include <algorithm>
#include <cstdio>

namespace game {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

std::shared_ptr<engine::Text> asText(const engine::DisplayObjectPtr& object) {
    return std::dynamic_pointer_cast<engine::Text>(object);
}

} // namespace

std::shared_ptr<CellItem> CellItem::new_(const TablePtr& given) {
    auto cell = std::make_shared<CellItem>();
    cell->params = given ? given : Table::make();
    cell->id = cell->params->get("itemType").stringOr("");
    cell->isSalePack = orderItemKind(cell->id) == OrderItemKind::IngredientSalePack;
    const TablePtr signals = cell->params->get("gameObjectNotifications").tableOr();
    addWidgetLifecycle<CellItem>(cell, &CellItem::onStart, &CellItem::onStop,
                                 signals ? qv::GameObjectNotifications::fromTable(signals) : gameObjectSignals());
    cell->build();
    return cell;
}

void CellItem::build() {
    std::weak_ptr<CellItem> weak = std::static_pointer_cast<CellItem>(shared_from_this());
    background = qv::QVStyle::newImage(Value(InventoryStylesheet::frame("box_tabcell_bg")));
    if (background) insert(background);

    const TablePtr signals = params->get("gameObjectNotifications").tableOr();
    OrderButton::Params order;
    order.id = id;
    // The clock stands on its box, which is widened to the longest time it shows.
    order.timerXScale = 1;
    order.clockTextY = 0;
    order.clockStyle = Value(InventoryStylesheet::textStyle("ClockTimer"));
    if (signals) order.notifications = qv::GameObjectNotifications::fromTable(signals);
    std::optional<OrderItem> item = OrderItem::forId(id);
    char caption[48];
    std::snprintf(caption, sizeof caption, "buy %.0f for:", item ? item->packAmount() : 0);
    order.orderCaption = caption;
    // The caption stands under the cell's box, clear of its border, and the price pill under the
    // caption (their line and picture heights apart), so that neither covers the other.
    const engine::DisplayObjectPtr captionText = InventoryStylesheet::text("PackAmountText", caption);
    const engine::DisplayObjectPtr pill =
        qv::QVStyle::newImage(Value(InventoryStylesheet::frame("btn_blue_small")));
    const double captionHalf = captionText ? captionText->contentHeight() / 2 : 0;
    const double pillHalf = pill ? pill->contentHeight() / 2 : 0;
    const double boxHalf = background ? background->contentHeight() / 2 : 0;
    // Only measured: a new text or image stands on the stage until it is put somewhere.
    if (captionText) captionText->removeSelf();
    if (pill) pill->removeSelf();
    order.captionY = -(pillHalf + captionHalf);
    buttonY_ = std::max(kButtonY, boxHalf + 2 * captionHalf + pillHalf);
    OrderButton::Hooks hooks;
    hooks.update = [weak](std::optional<double> seconds) {
        if (auto self = weak.lock()) self->update(seconds);
    };
    orderButton = OrderButton::new_(order, hooks);
    orderButton->clockState = OrderButton::kClockStateBuy;
    fitClockBox();

    TablePtr titleStyle = InventoryStylesheet::textStyle("CellTitle");
    title = qv::QVStyle::newText(Table::of({{"style", Value(titleStyle)},
                                            {"label", item ? item->name() : id},
                                            {"width", kTitleWidth},
                                            {"align", "center"}}));
    if (title) {
        // A long name takes a smaller size rather than a second line over the icon.
        if (auto text = asText(title)) qv::QVText::shrinkToFit(*text, kTitleWidth, text->layout().lineHeight);
        title->setAnchor(0.5, 0);
        title->setPosition(0, -56);
        insert(title);
    }

    if (item) {
        icon = isSalePack ? IngredientSalePackManager::getIconImage(
                                item->record, item->record->get("description").stringOr(""))
                          : item->getIconImage();
    }
    if (icon) {
        if (isSalePack) fitDescription(*icon);
        icon->setPosition(0, -10);
        insert(icon);
    }

    orderButton->buyButton->setPosition(0, buttonY_);
    if (!isSalePack) {
        stockAmountText = asText(InventoryStylesheet::text("StockText", "in stock: 0"));
        if (stockAmountText) {
            // The stock line ends above the order button's caption, the topmost thing the button
            // draws (the caption's line is taller than the gap the two are given).
            const engine::DisplayObject& button = *orderButton->buyButton;
            const double buttonTop = buttonY_ + button.contentBounds().yMin - button.localToContent(0, 0).y;
            const double half = stockAmountText->contentBounds().height() / 2;
            stockAmountText->setPosition(0, std::min(kStockY, buttonTop - kStockGap - half));
            insert(stockAmountText);
        }
    }

    insert(orderButton->buyButton);
    insert(orderButton->timeHolder);
    update();
}

void CellItem::fitClockBox() {
    // The widest time a clock shows is that of the longest delivery the game sells ("225:00"):
    // the box is that wide and a margin on either side, so that every clock stands on it.
    const auto& clock = orderButton->clockString;
    const engine::DisplayObjectPtr box = orderButton->timeHolder->child(1);
    if (!clock || !box || box == clock || box->width() <= 0) return;
    const std::string longest = Utils::minutesSecondsText(SavedGameCheck::longestDeliverySeconds());
    const double textWidth = engine::measureText(longest, clock->font(), clock->fontSize()).width;
    box->setXScale(std::max(1.0, (textWidth + 2 * kClockMargin) / box->width()));
}

void CellItem::fitDescription(engine::DisplayObject& icon) {
    // A sale pack's icon is its description box with the description wrapped on it; the words
    // keep clear of the box's edges.
    auto group = dynamic_cast<engine::Group*>(&icon);
    if (!group) return;
    engine::DisplayObjectPtr box;
    std::shared_ptr<engine::Text> description;
    for (const engine::DisplayObjectPtr& child : group->children()) {
        if (!description) description = asText(child);
        if (!box && !asText(child)) box = child;
    }
    if (!box || !description) return;
    descriptionText = description;
    const double width = std::min(description->boxWidth(), box->contentWidth() - 2 * kDescriptionMargin);
    qv::QVText::shrinkToFit(*description, width, box->contentHeight() - 2 * kDescriptionMargin);
}

void CellItem::update(std::optional<double> timeLeft) {
    if (stockAmountText && orderButton->item && orderButton->item->record) {
        char text[48];
        std::snprintf(text, sizeof text, "in stock: %.0f",
                      IngredientManager::getStockAmount(orderButton->item->record));
        stockAmountText->setText(text);
    }
    // "buy" until a delivery is seen ended, "completed" until it is claimed.
    if (orderButton->clockState.empty()) orderButton->clockState = OrderButton::kClockStateBuy;
    orderButton->redraw(timeLeft.value_or(orderButton->timeLeft.value_or(0)));
    if (descriptionText) descriptionText->setVisible(!orderButton->timeHolder->isVisible());
}

void CellItem::onStart() {
    orderButton->start();
    update();
}

void CellItem::onStop() {
    orderButton->stop();
}

Value CellItem::get(std::string_view key) const {
    if (key == "id") return Value(id);
    if (key == "clockState") return Value(orderButton->clockState);
    if (key == "timeLeft") return orderButton->timeLeft ? Value(*orderButton->timeLeft) : Value();
    if (key == "hurryPrice") return Value(orderButton->hurryPrice);
    return engine::Group::get(key);
}

} // namespace game
