#include "qvlibrary/QVGameNetwork.hpp"

#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVSettingsFile.hpp"

#include <memory>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

std::unique_ptr<QVGameNetwork>& instance() {
    static std::unique_ptr<QVGameNetwork> network;
    return network;
}

} // namespace

QVGameNetwork& QVGameNetwork::shared() {
    if (!instance()) return load();
    return *instance();
}

QVGameNetwork& QVGameNetwork::load() {
    auto network = std::make_unique<QVGameNetwork>();
    TablePtr config = requireConfig("QVGameNetworkConfig");
    if (TablePtr leaderboards = config->get("leaderboards").tableOr()) network->leaderboards_ = leaderboards->deepCopy();

    if (TablePtr declared = config->get("achievements").tableOr()) {
        TablePtr stored = QVSettings().read(kGameNetworkAchievementsKey).tableOr();
        TablePtr merged = stored ? stored->deepCopy() : Table::make();
        bool changed = !stored;
        for (const auto& key : declared->keys())
            if (merged->get(key).isNil()) {
                const Value entry = declared->get(key);
                merged->set(key, entry.isTable() ? Value(entry.asTable()->deepCopy()) : entry);
                changed = true;
            }
        if (changed) QVSettings().write(kGameNetworkAchievementsKey, Value(merged));
    }
    instance() = std::move(network);
    return *instance();
}

void QVGameNetwork::resetShared() {
    instance().reset();
}

TablePtr QVGameNetwork::achievements() const {
    TablePtr stored = QVSettings().read(kGameNetworkAchievementsKey).tableOr();
    return stored ? stored : Table::make();
}

} // namespace qv
