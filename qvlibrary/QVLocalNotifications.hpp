#pragma once
// The app's local notifications (reminders the system shows while the game is not running), over
// a scheduler: the native plug-in's adapter where it is available, else the engine's local
// notifications. On top of the scheduler: an optional daily time window that each occurrence is
// moved into ({from, to, dontReschedule}, local hours, from inclusive, to exclusive), repeated
// occurrences scheduled all or none, the on/off switch kept under "kQVLocalNotificationsEnabled",
// and the app badge cleared.
//
// Published as the global `QVLocalNotifications` (the typed accessor below), made on first use.
// Making it reads the configuration module "QVLocalNotificationsConfig" (each table entry gets a
// `custom` table with `pretty` = its name), chooses the scheduler and reads the switch.

#include "engine/core/Value.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qv {

inline constexpr const char* kQVLocalNotificationsEnabledKey = "kQVLocalNotificationsEnabled";
inline constexpr const char* kQVLocalNotificationsConfigName = "QVLocalNotificationsConfig";
inline constexpr const char* kQVChangeLocalNotificationEvent = "qv_change_local_notification";

/// What the module schedules through: schedule(first, options) gives an identifier or nil (first
/// is seconds from now or a UTC date table); cancel(identifier) cancels that one, cancel(nil)
/// every pending notification of the app.
struct LocalNotificationScheduler {
    std::function<engine::Value(const engine::Value& first, const engine::TablePtr& options)> schedule;
    std::function<void(const engine::Value& identifier)> cancel;
    /// True when cancel ignores its identifier (the native adapter).
    bool cancelsAllOnly = false;

    /// The engine's local notifications.
    static LocalNotificationScheduler engineScheduler();
    /// The native plug-in's adapter.
    static LocalNotificationScheduler nativeScheduler();
};

/// What register gives: whether every occurrence was scheduled, and `records`: one
/// {scheduled, rescheduled (only when moved), secondsFromNow} per occurrence, or {disabled = true}
/// from registerIfEnabled while switched off.
struct LocalNotificationRegistration {
    bool allScheduled = false;
    engine::TablePtr records;
};

class QVLocalNotificationsModule {
public:
    /// Loads as the module does when first required; `scheduler` replaces the chosen one (tests).
    explicit QVLocalNotificationsModule(std::optional<LocalNotificationScheduler> scheduler = std::nullopt);

    static QVLocalNotificationsModule& shared();
    /// Drops the program's unit (tests, a restarted library).
    static void resetShared();

    /// Schedules repeatTimes + 1 occurrences, secondsFromNow + repeatAfterSeconds * i ahead, each
    /// moved into the entry's time window; none when one may not be moved. Nothing for an infinite
    /// delay (an error hit) or an entry that is not a table (an error in a debug build).
    std::optional<LocalNotificationRegistration> registerNotification(const engine::Value& entry, double secondsFromNow,
                                                                      int repeatTimes = 0,
                                                                      double repeatAfterSeconds = 0);
    /// registerNotification while switched on; otherwise false with {disabled = true}.
    std::optional<LocalNotificationRegistration> registerIfEnabled(const engine::Value& entry, double secondsFromNow,
                                                                   int repeatTimes = 0,
                                                                   double repeatAfterSeconds = 0);
    void unregisterAll();
    /// Sets the app badge to 0 while switched on.
    void clearBadge();
    /// One notification at a UTC calendar date, with only the entry's alert, badge and sound.
    engine::Value registerUTC(const engine::TablePtr& entry, const engine::TablePtr& utcDate);
    static engine::TablePtr formatUTCDate(double seconds);
    static engine::TablePtr getUTCDate();

    bool initEnableLocalNotifications();
    bool getEnableLocalNotifications();
    void setEnableLocalNotifications(bool enabled, bool force = false);

    /// The configuration as loaded (entries with their `custom.pretty`).
    const engine::TablePtr& config() const { return config_; }
    /// A configured entry by name; nil when there is none.
    engine::TablePtr entry(const std::string& name) const;

private:
    void askForPermission();

    engine::TablePtr config_;
    LocalNotificationScheduler scheduler_;
    std::optional<bool> isEnabled_;
};

QVLocalNotificationsModule& QVLocalNotifications();

} // namespace qv
