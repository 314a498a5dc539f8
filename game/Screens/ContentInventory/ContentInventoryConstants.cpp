/*
 * Passes the game-wide pause, resume and stop signals and the order limit on to the refrigerator,
 * both as C++ values and as the table its module serves.
 */
#include "game/Screens/ContentInventory/ContentInventoryConstants.hpp"

#include "game/Constants.hpp"

namespace game::InventoryConstants {

using engine::Table;
using engine::TablePtr;
using engine::Value;

std::string modulePath() {
    return paths().inventoryContentPath + "ContentInventoryConstants";
}

qv::GameObjectNotifications gameObjectNotifications() {
    const GameObjectNotifications& n = constants().kGameObjectNotifications;
    qv::GameObjectNotifications signals;
    signals.pause = Value(n.pause);
    signals.resume = Value(n.resume);
    signals.stop = Value(n.stop);
    return signals;
}

int maxBoxLineSize() {
    return constants().kMaxBoxLineSize;
}

// Reads both values through the functions above, so code that requires the module and code that
// calls those functions get the same signals and limit.
TablePtr make() {
    const qv::GameObjectNotifications n = gameObjectNotifications();
    return Table::of({{"kGameObjectNotifications",
                       Value(Table::of({{"pause", n.pause}, {"resume", n.resume}, {"stop", n.stop}}))},
                      {"kMaxBoxLineSize", maxBoxLineSize()}});
}

void registerModule(qv::ModuleRegistry& registry) {
    registry.registerModule(modulePath(), [](const std::string&) { return Value(make()); });
}

} // namespace game::InventoryConstants
