/*
 * Publishes the game's signal record as a loadable module and reads it back through that same
 * module path. make() copies the three signals into a table, and gameObjectNotifications() turns
 * the loaded table back into the library's record.
 */
#include "game/Screens/ContentSettings/ContentSettingsConstants.hpp"

#include "game/Constants.hpp"
#include "game/Utils/WidgetLifecycle.hpp"
#include "qvlibrary/QVRequire.hpp"

namespace game::ContentSettingsConstants {

using engine::Table;
using engine::TablePtr;
using engine::Value;

std::string modulePath() {
    return paths().settingsContentPath + "ContentSettingsConstants";
}

TablePtr make() {
    const qv::GameObjectNotifications n = gameObjectSignals();
    return Table::of({{"kGameObjectNotifications",
                       Value(Table::of({{"pause", n.pause}, {"resume", n.resume}, {"stop", n.stop}}))}});
}

qv::GameObjectNotifications gameObjectNotifications() {
    // The result comes from the loaded module, not from make(); if that module yields no table,
    // fromTable is handed null.
    const TablePtr constants = qv::require(modulePath()).tableOr();
    return qv::GameObjectNotifications::fromTable(
        constants ? constants->get("kGameObjectNotifications").tableOr() : nullptr);
}

void registerModule(qv::ModuleRegistry& registry) {
    registry.registerModule(modulePath(), [](const std::string&) { return Value(make()); });
}

} // namespace game::ContentSettingsConstants
