#pragma once
// One item of a refrigerator tab: an ingredient or a sale pack, found by its id ("...SalePack..."
// a sale pack, else an ingredient). It shows the item's name, its icon (a sale pack: its
// coloured description box), the stock of an ingredient ("in stock: N") and the order button,
// whose look follows the item's delivery (order, hurry with the clock box "mm:ss" over the icon,
// claim; the button and the clock box are the shared OrderButton's, the box widened to the
// longest delivery's time). The tab starts and stops it; started, it follows its delivery clock and the deliveries
// of its id and shows at once the present state of a running order.
//
// Around its origin: the name (100 wide, one line, smaller when long) with its top 56 above,
// the icon 10 above, the order button 50 below with its caption over it, and the stock line 25
// below or higher, so that it ends above the caption. A sale pack's description is set small
// enough to stay inside its box, and gives way to the clock while the pack is on its way.

#include "engine/display/Group.hpp"
#include "engine/display/Text.hpp"
#include "game/Utils/OrderButton.hpp"
#include "qvlibrary/QVGameObject.hpp"

#include <memory>
#include <optional>
#include <string>

namespace game {

class CellItem : public engine::Group, public qv::GameObject {
public:
    /// Where the order button stands below the cell's origin at least (lower when its caption
    /// and pill need the room under the cell's box), and the stock line at most.
    static constexpr double kButtonY = 50, kStockY = 25;
    /// The least space between the stock line and the order button's caption.
    static constexpr double kStockGap = 1;
    /// The title's width (a longer name is set smaller, on one line).
    static constexpr double kTitleWidth = 100;
    /// The space a sale pack's description keeps from the edges of its box.
    static constexpr double kDescriptionMargin = 2;
    /// The space the clock keeps from either side of its box at the longest time it shows.
    static constexpr double kClockMargin = 4;
    /// params: `itemType` (the id) and `gameObjectNotifications` (a signal record; the game
    /// objects' set when absent).
    static std::shared_ptr<CellItem> new_(const engine::TablePtr& params);
    std::string_view typeName() const override { return "CellItem"; }

    /// Redraws the stock line and the order button's look; the hurry look with `timeLeft`
    /// seconds (else the last tick's).
    void update(std::optional<double> timeLeft = std::nullopt);

    std::string id;
    engine::TablePtr params;
    bool isSalePack = false;
    OrderButtonPtr orderButton;
    engine::DisplayObjectPtr background, title, icon;
    /// The stock line (ingredients only).
    std::shared_ptr<engine::Text> stockAmountText;
    /// A sale pack's description on its box; the clock takes its place while the pack is on its
    /// way, so that no words are half hidden under the clock.
    std::shared_ptr<engine::Text> descriptionText;

    /// "id", "clockState", "timeLeft", "hurryPrice", then the group's fields.
    engine::Value get(std::string_view key) const override;

private:
    void build();
    /// Sets a sale pack's description small enough to stay inside its box and keeps it.
    void fitDescription(engine::DisplayObject& icon);
    /// Widens the clock box to the longest delivery's time.
    void fitClockBox();
    void onStart();
    void onStop();

    double buttonY_ = kButtonY;
};

using CellItemPtr = std::shared_ptr<CellItem>;

} // namespace game
