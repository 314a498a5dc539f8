#include "game/Start/Reminders.hpp"

#include "engine/services/LocalNotifications.hpp"
#include "engine/time/WallClock.hpp"
#include "game/Managers/RealWorldClocksManager.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVSettingsFile.hpp"

#include <cmath>
#include <cstdio>

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

TablePtr configuredEntry(const char* name) {
    TablePtr config = qv::requireConfig("QVLocalNotificationsConfig");
    TablePtr entry = config->get(name).tableOr();
    if (!entry) return nullptr;
    entry = entry->shallowCopy();
    if (!entry->has("custom")) entry->set("custom", Value(Table::of({{"pretty", name}})));
    return entry;
}

} // namespace

bool LocalNotificationsStandIn::enabled() {
    return qv::QVSettingsFile::shared().read(kQVLocalNotificationsEnabled, true).truthy();
}

void LocalNotificationsStandIn::setEnabled(bool on) {
    qv::QVSettingsFile::shared().write(kQVLocalNotificationsEnabled, on);
}

std::optional<double> LocalNotificationsStandIn::applyTimeWindow(const TablePtr& entry, double secondsFromNow) {
    const TablePtr window = entry ? entry->get("timeWindow").tableOr() : nullptr;
    if (!window) return secondsFromNow;
    const double from = window->get("from").numberOr(0), to = window->get("to").numberOr(24);
    const double now = engine::wallclock::socketTime();
    const double arrival = now + secondsFromNow;
    engine::wallclock::Calendar at = engine::wallclock::toLocal(static_cast<long long>(std::floor(arrival)));
    if (from <= at.hour && at.hour < to) return secondsFromNow;
    if (window->get("dontReschedule").truthy()) return std::nullopt;
    if (at.hour >= to) at.day += 1;
    at.hour = static_cast<int>(from);
    at.min = at.sec = 0;
    const auto moved = engine::wallclock::fromLocal(at);
    if (!moved) return std::nullopt;
    return static_cast<double>(*moved) - now;
}

bool LocalNotificationsStandIn::registerIfEnabled(const TablePtr& entry, double secondsFromNow) {
    if (!enabled()) return false;
    if (!std::isfinite(secondsFromNow)) {
        qv::sendErrorHit("QVLocalNotifications tried to register notification for inf");
        return false;
    }
    if (!entry) return false;
    const auto delay = applyTimeWindow(entry, secondsFromNow);
    if (!delay) return false;
    auto options = Table::of({{"alert", entry->get("alert")}, {"badge", entry->get("badge")}});
    // Android leaves the platform's default sound when "default" is not handed on.
    const Value sound = entry->get("sound");
    if (!(sound == Value("default"))) options->set("sound", sound);
    if (entry->has("custom")) options->set("custom", entry->get("custom"));
    engine::LocalNotifications::shared().scheduleAfter(*delay, options);
    return true;
}

void LocalNotificationsStandIn::unregisterAll() {
    engine::LocalNotifications::shared().cancelAll();
}

void LocalNotificationsStandIn::clearBadge() {
    if (enabled()) engine::LocalNotifications::shared().setBadge(0);
}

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
    LocalNotificationsStandIn::unregisterAll();
    LocalNotificationsStandIn::registerIfEnabled(configuredEntry("BasicLocalNotification"), kBasicReminderDelay);
    LocalNotificationsStandIn::registerIfEnabled(configuredEntry("NightNotification"), secondsToNightReminder());
    if (!clocks) return;
    std::optional<IncompletedCraft> last;
    for (const auto& craft : clocks->getIncompletedCraftsNames()) {
        if (craft.timeToEnd <= kDeliveryReminderMinimum) continue;
        if (!last || craft.timeToEnd > last->timeToEnd || (craft.timeToEnd == last->timeToEnd && craft.id < last->id))
            last = craft;
    }
    if (!last) return;
    char alert[256];
    std::snprintf(alert, sizeof alert, "Your %s has arrived!", last->name.c_str());
    LocalNotificationsStandIn::registerIfEnabled(Table::of({{"alert", alert}, {"badge", 0}, {"sound", "default"}}),
                                                 last->timeToEnd);
}

void Reminders::listenTo(engine::Runtime& runtime, std::shared_ptr<RealWorldClocksManager> clocks) {
    std::weak_ptr<RealWorldClocksManager> weak = clocks;
    system_.setListener(Value([weak](const Args& args) {
        const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
        const std::string type = event ? event->get("type").stringOr("") : "";
        if (type == "applicationExit") LocalNotificationsStandIn::clearBadge();
        if (type == "applicationSuspend") {
            LocalNotificationsStandIn::clearBadge();
            reschedule(weak.lock().get());
        }
        return Args{};
    }));
    system_.listenTo(runtime);
}

} // namespace game
