#pragma once
// The content of one refrigerator tab: a clipping container of 436 x 194 holding a vertical
// list (the refrigerator's `Vertical` list style) of rows of item cells, every row built at once,
// scrolling freely with inertia between the style's borders (the rows' top edge no lower than
// y 90, their bottom edge no higher than y 270, in content coordinates). Row k holds items
// (k - 1) * n + 1 to k * n (n = `itemsPerLine`, 4 when absent), centred at 105-unit steps from
// x = -(n / 2 - 0.5) * 105; a short last row keeps its cells at the left slots.
//
// Its start moves the rows on the next frame so the first row's top edge lies on y 90 and starts
// every cell, row by row; its stop stops them. The cells are not its game-object children.

#include "engine/display/Group.hpp"
#include "game/Screens/ContentInventory/CellItem.hpp"
#include "qvlibrary/QVGameObject.hpp"
#include "qvlibrary/QVScrollList.hpp"

#include <memory>
#include <vector>

namespace game {

class TabContent : public engine::Group, public qv::GameObject {
public:
    static constexpr double kCellSpacing = 105;
    static constexpr double kWidth = 436, kHeight = 194;

    /// `data`: {itemsPerLine, items}; `notifications`: the signal set of the tab and its cells.
    static std::shared_ptr<TabContent> new_(const engine::TablePtr& data,
                                            const qv::GameObjectNotifications& notifications);
    std::string_view typeName() const override { return "TabContent"; }

    engine::TablePtr params;
    qv::GameObjectNotifications gameObjectNotifications;
    engine::ClipGroupPtr container;
    qv::ScrollListPtr tableView;
    /// The cells of each row, in order.
    std::vector<std::vector<CellItemPtr>> rows;

    /// Every cell, row by row.
    std::vector<CellItemPtr> cells() const;

private:
    void build();
    void onStart();
    void onStop();
};

using TabContentPtr = std::shared_ptr<TabContent>;

} // namespace game
