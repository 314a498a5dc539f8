/*
 * Builds the table of reminders and registers its builder under the library's configuration path.
 * That path is read at registration, so it must be set by then, while the table is made anew each
 * time the loader runs.
 */
#include "game/QVConfig/QVLocalNotificationsConfig.hpp"

#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVGlobals.hpp"

namespace game {

using engine::Table;
using engine::TablePtr;
using engine::Value;

TablePtr makeQVLocalNotificationsConfig() {
    auto entry = [](const char* alert) {
        return Table::of({{"alert", alert}, {"badge", 0}, {"sound", "default"}});
    };
    TablePtr basic = entry("Hello! Come cook some delicious meals!");
    // Only the basic reminder gets a timeWindow, from hour 7 to hour 20; the other two entries
    // lack the key.
    basic->set("timeWindow", Value(Table::of({{"from", 7}, {"to", 20}, {"dontReschedule", false}})));
    return Table::of({{"BasicLocalNotification", Value(basic)},
                      {"NightNotification", Value(entry("Hey! I\u2019m hungry, can you cook for me?"))},
                      {"DoneNotification", Value(entry("Your ingredients are ready to be collected!"))}});
}

void registerLocalNotificationsConfigModule(qv::ModuleRegistry& registry) {
    registry.registerModule(qv::configQV().libConfigPath + "QVLocalNotificationsConfig",
                            [](const std::string&) { return Value(makeQVLocalNotificationsConfig()); });
}

} // namespace game
