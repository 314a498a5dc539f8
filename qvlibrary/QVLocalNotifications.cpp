/*
 * Turns a notification entry and a delay into scheduled occurrences, and keeps the user's on/off
 * choice. An entry's delays first pass through its time window, and only when each occurrence may
 * be scheduled do they reach the scheduler, which is picked once in the constructor. The enabled
 * flag is loaded from the settings file at construction and written back on a change.
 * registerIfEnabled and clearBadge consult that flag, while registerNotification and registerUTC
 * go straight to the scheduler. Switching on can make iOS ask for permission; switching off
 * cancels what is pending.
 */
#include "qvlibrary/QVLocalNotifications.hpp"

#include "engine/services/LocalNotifications.hpp"
#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNativeLocalNotifications.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVSettingsFile.hpp"

#include <cmath>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

LocalNotificationScheduler LocalNotificationScheduler::engineScheduler() {
    return {[](const Value& first, const TablePtr& options) {
                const auto id = engine::LocalNotifications::shared().schedule(first, options);
                // A missing identifier becomes nil, which askForPermission tests before it cancels
                // its probe.
                return id ? Value(*id) : Value();
            },
            [](const Value& identifier) {
                if (identifier.isNil())
                    engine::LocalNotifications::shared().cancelAll();
                else
                    engine::LocalNotifications::shared().cancel(identifier.stringOr(""));
            },
            false};
}

LocalNotificationScheduler LocalNotificationScheduler::nativeScheduler() {
    return {[](const Value& first, const TablePtr& options) {
                return QVNativeLocalNotifications::scheduleNotification(first, options);
            },
            [](const Value&) { QVNativeLocalNotifications::cancelNotification(); }, true};
}

namespace {

std::unique_ptr<QVLocalNotificationsModule>& sharedSlot() {
    static std::unique_ptr<QVLocalNotificationsModule> slot;
    return slot;
}

// Gives the date as a table with named fields, the form in which registerUTC takes its date.
TablePtr calendarTable(const engine::wallclock::Calendar& c) {
    return Table::of({{"year", c.year}, {"month", c.month}, {"day", c.day}, {"hour", c.hour}, {"min", c.min},
                      {"sec", c.sec}, {"wday", c.wday}, {"yday", c.yday}, {"isdst", c.isdst}});
}

/// The occurrence record of one delay after the entry's time window.
TablePtr applyWindow(const TablePtr& entry, double secondsFromNow) {
    const TablePtr window = entry->get("timeWindow").tableOr();
    if (!window) return Table::of({{"scheduled", true}, {"secondsFromNow", secondsFromNow}});
    // A bound that is left out leaves that side open: a window with only from = 9 runs from 9 to
    // 24.
    const double from = window->get("from").numberOr(0), to = window->get("to").numberOr(24);
    const double now = engine::wallclock::socketTime();
    // The window is tested against the local hour at which the occurrence would fire, not the
    // current hour.
    engine::wallclock::Calendar at =
        engine::wallclock::toLocal(static_cast<long long>(std::floor(now + secondsFromNow)));
    // Only the hour counts. With from 9 and to 21, 20:59 stays as it is and 21:00 is moved.
    if (from <= at.hour && at.hour < to) return Table::of({{"scheduled", true}, {"secondsFromNow", secondsFromNow}});
    // With a 9 to 21 window, 22:15 has passed today's start and moves to 9:00 the next day, while
    // 5:30 moves to 9:00 the same day. The day is not wrapped here, so 31 January goes to
    // fromLocal as day 32.
    if (at.hour > from) at.day += 1;
    at.hour = static_cast<int>(from);
    at.min = at.sec = 0;
    const auto moved = engine::wallclock::fromLocal(at);
    // The scheduler wants seconds from now, so the moved date is turned back into a delay. If the
    // date cannot be converted, the record keeps the original delay and counts as not scheduled.
    const double delay = moved ? static_cast<double>(*moved) - now : secondsFromNow;
    return Table::of({{"scheduled", moved.has_value() && !window->get("dontReschedule").truthy()},
                      {"rescheduled", true},
                      {"secondsFromNow", delay}});
}

} // namespace

QVLocalNotificationsModule::QVLocalNotificationsModule(std::optional<LocalNotificationScheduler> scheduler) {
    config_ = requireConfig(kQVLocalNotificationsConfigName);
    // Without a configuration an empty table stands in, so later lookups need no null check.
    if (!config_) config_ = Table::make();
    // Plain settings such as startsDisabled are not tables and are skipped. A `pretty` that the
    // configuration already gives is kept.
    for (const auto& [key, value] : *config_) {
        const TablePtr entry = value.tableOr();
        if (!entry) continue;
        TablePtr custom = entry->get("custom").tableOr();
        if (!custom) {
            custom = Table::make();
            entry->set("custom", Value(custom));
        }
        if (!custom->has("pretty")) custom->set("pretty", key);
    }
    // A scheduler passed in wins over both built-in ones; the native one is preferred to the
    // engine's.
    if (scheduler)
        scheduler_ = std::move(*scheduler);
    else if (QVNativeLocalNotifications::isAvailable())
        scheduler_ = LocalNotificationScheduler::nativeScheduler();
    else
        scheduler_ = LocalNotificationScheduler::engineScheduler(); // the engine's "plugin.notifications"
    // This has to come last: it reads config_ for the default and, when enabled on iOS, schedules
    // through scheduler_.
    initEnableLocalNotifications();
}

QVLocalNotificationsModule& QVLocalNotificationsModule::shared() {
    if (!sharedSlot()) sharedSlot() = std::make_unique<QVLocalNotificationsModule>();
    return *sharedSlot();
}

void QVLocalNotificationsModule::resetShared() {
    sharedSlot().reset();
}

QVLocalNotificationsModule& QVLocalNotifications() {
    return QVLocalNotificationsModule::shared();
}

// A name that belongs to a plain setting gives null, just like an unknown name.
TablePtr QVLocalNotificationsModule::entry(const std::string& name) const {
    return config_->get(name).tableOr();
}

// Works in two passes. The first computes a record for each occurrence, the second schedules them,
// so one refused occurrence stops the whole series before anything has reached the scheduler.
std::optional<LocalNotificationRegistration>
QVLocalNotificationsModule::registerNotification(const Value& entryValue, double secondsFromNow, int repeatTimes,
                                                 double repeatAfterSeconds) {
    // Infinity of either sign is turned away before the window arithmetic, which casts the time to
    // an integer and could not represent it.
    if (std::isinf(secondsFromNow)) {
        sendErrorHit("QVLocalNotifications tried to register notification for inf");
        return std::nullopt;
    }
    const TablePtr entry = entryValue.tableOr();
    if (!entry) {
        if (configQV().debug) raiseAssertion("Attempting to register a non-table notification.");
        return std::nullopt;
    }
    LocalNotificationRegistration result{true, Table::make()};
    for (int i = 0; i <= repeatTimes; ++i) {
        // A delay of 3600 with repeatTimes 2 and repeatAfterSeconds 86400 gives 3600, 90000 and
        // 176400 before the window is applied.
        TablePtr record = applyWindow(entry, secondsFromNow + repeatAfterSeconds * i);
        if (!record->get("scheduled").truthy()) result.allScheduled = false;
        result.records->push(Value(record));
    }
    // The records still go back to the caller, whose `scheduled` fields show which occurrences
    // were refused.
    if (!result.allScheduled) return result;
    for (const auto& record : result.records->listValues()) {
        // Android plays its default sound when "default" is not handed on.
        if (platform().android && entry->get("sound") == Value("default")) entry->remove("sound");
        // The identifier is not kept, so unregisterAll is this class's way to cancel these
        // occurrences later.
        scheduler_.schedule(record.tableOr()->get("secondsFromNow"), entry);
    }
    return result;
}

std::optional<LocalNotificationRegistration>
QVLocalNotificationsModule::registerIfEnabled(const Value& entry, double secondsFromNow, int repeatTimes,
                                              double repeatAfterSeconds) {
    // Being switched off gives a filled result, which callers can tell from the empty optional
    // that stands for unusable input. Here `records` is a single table, not a list of occurrences.
    if (!getEnableLocalNotifications())
        return LocalNotificationRegistration{false, Table::of({{"disabled", true}})};
    return registerNotification(entry, secondsFromNow, repeatTimes, repeatAfterSeconds);
}

void QVLocalNotificationsModule::unregisterAll() {
    scheduler_.cancel(Value());
}

void QVLocalNotificationsModule::clearBadge() {
    if (getEnableLocalNotifications()) engine::LocalNotifications::shared().setBadge(0);
}

// The scheduler's identifier, or nil, is returned as it is. A null entry gives nil and schedules
// nothing; the entry's time window is not applied to the date.
Value QVLocalNotificationsModule::registerUTC(const TablePtr& entry, const TablePtr& utcDate) {
    if (!entry) return {};
    auto options = Table::of({{"alert", entry->get("alert")}, {"badge", entry->get("badge")}, {"sound", entry->get("sound")}});
    return scheduler_.schedule(Value(utcDate), options);
}

TablePtr QVLocalNotificationsModule::formatUTCDate(double seconds) {
    // Rounding down rather than towards zero keeps times before the epoch in the right second:
    // -0.5 becomes -1, not 0.
    return calendarTable(engine::wallclock::toUtc(static_cast<long long>(std::floor(seconds))));
}

TablePtr QVLocalNotificationsModule::getUTCDate() {
    return formatUTCDate(engine::wallclock::socketTime());
}

bool QVLocalNotificationsModule::initEnableLocalNotifications() {
    // The configuration only supplies the default; a value stored in the settings file takes
    // precedence over it.
    const bool byDefault = !config_->get("startsDisabled").truthy();
    isEnabled_ = QVSettingsFile::shared().read(kQVLocalNotificationsEnabledKey, byDefault).truthy();
    if (*isEnabled_) askForPermission();
    return *isEnabled_;
}

bool QVLocalNotificationsModule::getEnableLocalNotifications() {
    if (!isEnabled_) return initEnableLocalNotifications();
    return *isEnabled_;
}

void QVLocalNotificationsModule::setEnableLocalNotifications(bool enabled, bool force) {
    // An unchanged value causes no write, scheduler call or event. With `force` all of them are
    // repeated for the same value.
    if (isEnabled_ == enabled && !force) return;
    isEnabled_ = enabled;
    QVSettingsFile::shared().write(kQVLocalNotificationsEnabledKey, enabled);
    if (enabled)
        askForPermission();
    else
        scheduler_.cancel(Value());
    logEvent(kQVChangeLocalNotificationEvent, Table::of({{"qv_local_notification", enabled}}));
}

void QVLocalNotificationsModule::askForPermission() {
    if (!platform().ios) return;
    // The first scheduling is what makes the system ask; the probe itself is dropped at once.
    // The native adapter's cancel takes no identifier and so cancels every pending notification.
    const Value id = scheduler_.schedule(Value(60), Table::of({{"alert", ""}, {"badge", 0}}));
    // A nil identifier must not be passed on, because cancel(nil) means every pending
    // notification, not just the probe.
    if (!id.isNil()) scheduler_.cancel(id);
}

} // namespace qv
