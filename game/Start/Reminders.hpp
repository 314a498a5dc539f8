#pragma once
// What the game does on the engine's system events: on exit it clears the app badge; on
// suspend it clears the badge, cancels every scheduled reminder and schedules again the basic
// reminder (six days ahead, inside its time window), the night reminder (the next 22:00, the
// current second kept) and "Your <name> has arrived!" for the delivery that arrives last, when
// it is more than 300 seconds away (equal times: the smaller item id).
//
// `LocalNotificationsStandIn` serves the library's local-notification scheduler until it exists:
// the enabled state under "kQVLocalNotificationsEnabled" (on by default), registerIfEnabled
// with the time window, unregisterAll and clearBadge, over the engine's local notifications.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace game {

class RealWorldClocksManager;

inline constexpr const char* kQVLocalNotificationsEnabled = "kQVLocalNotificationsEnabled";
inline constexpr double kBasicReminderDelay = 518400;
inline constexpr double kDeliveryReminderMinimum = 300;

class LocalNotificationsStandIn {
public:
    static bool enabled();
    static void setEnabled(bool enabled);
    /// Schedules the entry secondsFromNow ahead (moved into its time window, or dropped when it
    /// may not be moved); nothing while switched off. Gives whether it was scheduled.
    static bool registerIfEnabled(const engine::TablePtr& entry, double secondsFromNow);
    static void unregisterAll();
    /// Sets the badge to 0 while switched on.
    static void clearBadge();
    /// The delay after the time window of `entry` is applied to an arrival secondsFromNow ahead;
    /// nothing when the arrival is outside it and may not be moved.
    static std::optional<double> applyTimeWindow(const engine::TablePtr& entry, double secondsFromNow);
};

class Reminders {
public:
    /// The seconds from now to the next 22:00 (the current second kept).
    static double secondsToNightReminder();
    /// Cancels all, then schedules the three reminders as on a suspend.
    static void reschedule(RealWorldClocksManager* clocks);
    /// Listens to the runtime's system events.
    void listenTo(engine::Runtime& runtime, std::shared_ptr<RealWorldClocksManager> clocks);

private:
    qv::RuntimeListener system_{"system"};
};

} // namespace game
