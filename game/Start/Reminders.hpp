#pragma once
// What the game does on the engine's system events: on exit it clears the app badge; on
// suspend it clears the badge, cancels every scheduled reminder and schedules again the basic
// reminder (six days ahead, inside its time window), the night reminder (the next 22:00, the
// current second kept) and "Your <name> has arrived!" for the delivery that arrives last, when
// it is more than 300 seconds away (equal times: the smaller item id).
// The reminders go through the library's QVLocalNotifications (its switch and time windows).

#include "engine/core/Value.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace game {

class RealWorldClocksManager;

inline constexpr double kBasicReminderDelay = 518400;
inline constexpr double kDeliveryReminderMinimum = 300;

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
