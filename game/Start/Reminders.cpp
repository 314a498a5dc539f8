/*
 * Replaces the scheduled local notifications each time the application is suspended: a basic one,
 * a night one and one for the delivery that ends last. A system listener clears the badge on
 * suspend and on exit, but only suspend reschedules.
 */
#include "game/Start/Reminders.hpp"

#include "engine/time/WallClock.hpp"
#include "game/Managers/RealWorldClocksManager.hpp"
#include "qvlibrary/QVLocalNotifications.hpp"

#include <cmath>
#include <cstdio>
#include <optional>

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

Value configuredEntry(const char* name) {
    const TablePtr entry = qv::QVLocalNotifications().entry(name);
    return entry ? Value(entry) : Value();
}

} // namespace

// Counts whole seconds to 22 o'clock local time: 6300 at 20:15:00. From 22:00 on it aims at the
// next day. A time that cannot be converted gives 0.
double Reminders::secondsToNightReminder() {
    const double now = engine::wallclock::socketTime();
    engine::wallclock::Calendar at = engine::wallclock::toLocal(static_cast<long long>(std::floor(now)));
    if (at.hour >= 22) at.day += 1;
    at.hour = 22;
    at.min = 0;
    const auto when = engine::wallclock::fromLocal(at);
    return when ? static_cast<double>(*when) - std::floor(now) : 0;
}

void Reminders::reschedule(RealWorldClocksManager* clocks) {
    // Clearing first keeps repeated suspends from piling up reminders.
    qv::QVLocalNotifications().unregisterAll();
    qv::QVLocalNotifications().registerIfEnabled(configuredEntry("BasicLocalNotification"), kBasicReminderDelay);
    qv::QVLocalNotifications().registerIfEnabled(configuredEntry("NightNotification"), secondsToNightReminder());
    if (!clocks) return;
    std::optional<IncompletedCraft> last;
    for (const auto& craft : clocks->getIncompletedCraftsNames()) {
        if (craft.timeToEnd <= kDeliveryReminderMinimum) continue;
        // The longest wait wins, and equal waits go to the smaller id, so list order does not
        // matter.
        if (!last || craft.timeToEnd > last->timeToEnd || (craft.timeToEnd == last->timeToEnd && craft.id < last->id))
            last = craft;
    }
    if (!last) return;
    char alert[256];
    std::snprintf(alert, sizeof alert, "Your %s has arrived!", last->name.c_str());
    qv::QVLocalNotifications().registerIfEnabled(Value(Table::of({{"alert", alert}, {"badge", 0}, {"sound", "default"}})),
                                                 last->timeToEnd);
}

void Reminders::listenTo(engine::Runtime& runtime, std::shared_ptr<RealWorldClocksManager> clocks) {
    std::weak_ptr<RealWorldClocksManager> weak = clocks;
    system_.setListener(Value([weak](const Args& args) {
        const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
        const std::string type = event ? event->get("type").stringOr("") : "";
        if (type == "applicationExit") qv::QVLocalNotifications().clearBadge();
        if (type == "applicationSuspend") {
            qv::QVLocalNotifications().clearBadge();
            // The locked pointer lives until the call returns. If the manager is gone, null is
            // passed and only the delivery reminder is skipped.
            reschedule(weak.lock().get());
        }
        return Args{};
    }));
    system_.listenTo(runtime);
}

} // namespace game
