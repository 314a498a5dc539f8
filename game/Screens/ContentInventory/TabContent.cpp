/*
 * Lays a tab's items out in rows of cells inside a clipped list, and starts and stops those cells
 * with the tab. build makes all the cells first and keeps them in rows; the list then asks a
 * callback for each row by number, and the callback only places cells that exist already. Starting
 * and stopping walk the same rows, so the cells live as long as the tab.
 */
#include "game/Screens/ContentInventory/TabContent.hpp"

#include "game/Screens/ContentInventory/ContentInventoryStylesheet.hpp"
#include "game/Utils/WidgetLifecycle.hpp"
#include "qvlibrary/QVStyleWidgets.hpp"

#include <cmath>

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

TablePtr signalsRecord(const qv::GameObjectNotifications& n) {
    return Table::of({{"pause", n.pause}, {"resume", n.resume}, {"stop", n.stop}});
}

} // namespace

// The signals are stored before build, which hands them to each cell. build also needs the tab to
// be owned by a shared pointer already, because it calls shared_from_this; that rules out doing
// this work in a constructor.
std::shared_ptr<TabContent> TabContent::new_(const TablePtr& data, const qv::GameObjectNotifications& notifications) {
    auto tab = std::make_shared<TabContent>();
    tab->params = data ? data : Table::make();
    tab->gameObjectNotifications = notifications;
    addWidgetLifecycle<TabContent>(tab, &TabContent::onStart, &TabContent::onStop, notifications);
    tab->build();
    return tab;
}

void TabContent::build() {
    const TablePtr items = params->get("items").tableOr(Table::make());
    // At least 1, because the line count below divides by it.
    const int perLine = std::max(1, static_cast<int>(params->get("itemsPerLine").numberOr(4)));
    const int count = static_cast<int>(items->length());
    // Rounds up: 13 items at 4 a line give (13 + 3) / 4 = 4 rows, the last with one cell. No items
    // give 0 rows.
    const int lines = (count + perLine - 1) / perLine;
    const Value signals(signalsRecord(gameObjectNotifications));

    for (int k = 1; k <= lines; ++k) {
        std::vector<CellItemPtr> row;
        for (int i = (k - 1) * perLine + 1; i <= std::min(k * perLine, count); ++i)
            row.push_back(CellItem::new_(Table::of({{"itemType", items->get(i)}, {"gameObjectNotifications", signals}})));
        rows.push_back(std::move(row));
    }

    container = std::make_shared<engine::ClipGroup>(kWidth, kHeight);
    container->setPosition(kWidth / 2, kHeight / 2);
    insert(container);

    // The callback goes to the list that this tab owns, so it holds the tab weakly; a strong
    // pointer would form a cycle and keep both alive.
    std::weak_ptr<TabContent> weak = std::static_pointer_cast<TabContent>(shared_from_this());
    // With 4 cells a line this is -(2 - 0.5) * 105 = -157.5, and the cells stand at -157.5, -52.5,
    // 52.5 and 157.5.
    const double first = -(perLine / 2.0 - 0.5) * kCellSpacing;
    auto rowCallback = Value([weak, first](const Args& args) -> Args {
        auto self = weak.lock();
        const int k = args.empty() ? 0 : static_cast<int>(args[0].numberOr(0));
        // Row numbers count from 1 while the vector counts from 0. A missing, zero or too large
        // number returns no row.
        if (!self || k < 1 || k > static_cast<int>(self->rows.size())) return {};
        auto row = std::make_shared<engine::Group>();
        double x = first;
        for (const CellItemPtr& cell : self->rows[static_cast<std::size_t>(k - 1)]) {
            cell->setX(x);
            row->insert(cell);
            x += kCellSpacing;
        }
        return {Value(std::static_pointer_cast<engine::Object>(row))};
    });
    tableView = qv::QVStyleWidgetFactories::newTableView(Table::of({{"style", "Vertical"},
                                                                    {"styleSheet", InventoryStylesheet::modulePath()},
                                                                    {"numItems", lines},
                                                                    {"itemCallback", rowCallback},
                                                                    {"disableFocus", true},
                                                                    {"disableLazy", true},
                                                                    {"initialFocus", 1},
                                                                    {"x", 0},
                                                                    {"y", 0}}));
    if (tableView) {
        container->insert(tableView);
    }
}

std::vector<CellItemPtr> TabContent::cells() const {
    std::vector<CellItemPtr> all;
    for (const auto& row : rows)
        all.insert(all.end(), row.begin(), row.end());
    return all;
}

void TabContent::onStart() {
    std::weak_ptr<TabContent> weak = std::static_pointer_cast<TabContent>(shared_from_this());
    // The tab may be gone when the timer fires, so it is looked up again through the weak pointer.
    startTimer(0, Value([weak](const Args&) {
                   auto self = weak.lock();
                   if (self && self->tableView) self->tableView->alignWithMinBorder();
                   return Args{};
               }));
    // The cells are not registered as children of the tab, so they must be started here and
    // stopped in onStop by hand.
    for (const CellItemPtr& cell : cells())
        cell->gameObject_start();
}

void TabContent::onStop() {
    for (const CellItemPtr& cell : cells())
        cell->gameObject_stop();
}

} // namespace game
