#include "game/Managers/RealWorldClocksManager.hpp"

#include "engine/time/WallClock.hpp"
#include "game/Managers/OrderItem.hpp"
#include "game/Managers/SavedGameCheck.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVTableToDisk.hpp"

namespace game {

using engine::Table;
using engine::TablePtr;
using engine::Value;

std::shared_ptr<RealWorldClocksManager> RealWorldClocksManager::new_(const std::string& fileName,
                                                                    std::optional<std::string> notificationPrefix,
                                                                    std::optional<double> tick) {
    auto manager = std::make_shared<RealWorldClocksManager>();
    manager->clocks_ = qv::QVRealWorldClocks::new_(
        Table::of({{"filename", fileName},
                   {"notificationsPrefix", notificationPrefix.value_or(kDefaultClocksPrefix)},
                   {"tickDelay", tick.value_or(kDefaultClocksTick)}}));
    // A clock is kept only for an item of the data tables: one of another id could never be
    // delivered and would fill the order line for ever.
    manager->clocks_->setKeyCheck([](const std::string& id) { return OrderItem::forId(id).has_value(); });
    // Nor one the game could not have set (longer than any delivery, or from the future): it
    // is dropped when the clocks load and never counts as an order on its way.
    manager->clocks_->setEntryCheck([](const Value& key, const Value& clock) {
        return SavedGameCheck::clockProblem(key, clock, engine::wallclock::socketTime());
    });
    return manager;
}

std::shared_ptr<RealWorldClocksManager>& RealWorldClocksManager::shared() {
    static std::shared_ptr<RealWorldClocksManager> instance;
    return instance;
}

TablePtr RealWorldClocksManager::getActiveClocks() {
    const TablePtr active = Table::make();
    const TablePtr stored =
        qv::QVTableToDisk::shared().read(clocks_->fileName(), engine::files::Folder::Documents).tableOr();
    if (!stored) return active;
    // Only real clocks: the stored map is dropped of the others when the clocks load, and until
    // then (or when that repair could not be saved) they count for nothing here.
    for (const auto& entry : *stored)
        if (clocks_->problemOf(entry.first, entry.second).empty()) active->set(entry.first, entry.second);
    return active;
}

template <class Visit>
void RealWorldClocksManager::walk(Visit visit) {
    const TablePtr active = getActiveClocks();
    for (const auto& entry : *active) {
        const std::optional<OrderItem> item = OrderItem::forId(entry.first.asString());
        const qv::RealWorldClockValues values = qv::QVRealWorldClocks::getValuesOf(entry.second.asTable());
        if (!visit(*item, values.endTime - values.now)) return;
    }
}

std::vector<IncompletedCraft> RealWorldClocksManager::getIncompletedCraftsNames() {
    std::vector<IncompletedCraft> crafts;
    walk([&](const OrderItem& item, double timeToEnd) {
        if (timeToEnd > 0) crafts.push_back({item.name(), timeToEnd, item.id});
        return true;
    });
    return crafts;
}

bool RealWorldClocksManager::haveCompletedCrafts() {
    bool completed = false;
    walk([&](const OrderItem&, double timeToEnd) {
        completed = timeToEnd <= 0;
        return !completed;
    });
    return completed;
}

void RealWorldClocksManager::reset() {
    clocks_->clearAllClocks();
}

} // namespace game
