#pragma once
// The game's reminders ("QVConfig.QVLocalNotificationsConfig"): the basic reminder (inside 07:00
// to 20:00), the night reminder and the collection notice, each {alert, badge, sound, timeWindow}.

#include "engine/core/Value.hpp"

namespace qv {
class ModuleRegistry;
}

namespace game {

engine::TablePtr makeQVLocalNotificationsConfig();
void registerLocalNotificationsConfigModule(qv::ModuleRegistry& registry);

} // namespace game
