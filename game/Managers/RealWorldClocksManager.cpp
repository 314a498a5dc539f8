#include "game/Managers/RealWorldClocksManager.hpp"

#include "game/Managers/OrderItem.hpp"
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
    return manager;
}

std::shared_ptr<RealWorldClocksManager>& RealWorldClocksManager::shared() {
    static std::shared_ptr<RealWorldClocksManager> instance;
    return instance;
}

TablePtr RealWorldClocksManager::getActiveClocks() {
    TablePtr stored =
        qv::QVTableToDisk::shared().read(clocks_->fileName(), engine::files::Folder::Documents).tableOr();
    return stored ? stored : Table::make();
}

template <class Visit>
void RealWorldClocksManager::walk(Visit visit) {
    const TablePtr active = getActiveClocks();
    for (const auto& [key, value] : *active) {
        const TablePtr clock = value.tableOr();
        const std::string id = key.isString() ? key.asString() : key.toString();
        std::optional<OrderItem> item = key.isString() ? OrderItem::forId(id) : std::nullopt;
        if (!item || !clock || !clock->get("startTime").isNumber() || !clock->get("endTime").isNumber()) {
            qv::printWarning("WARNING : RealWorldClocksManager : skipped the delivery clock '" + id +
                             "': no such item or no valid times");
            continue;
        }
        const qv::RealWorldClockValues values = qv::QVRealWorldClocks::getValuesOf(clock);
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
