#pragma once
// Local notifications on a desktop: what the game schedules is kept in "notifications.json" in
// the data folder, with the time each one is due, so tests and the scenario runner can see what
// was scheduled and when. Nothing pops up on a desktop.
//
// Listing for tests and the scenario runner (`notifications`): LocalNotifications::list() here.
//
// The file: {"badge": 0, "nextId": 3, "notifications": [{"id": "1", "fireTime": <epoch s>,
// "fireDate": "2026-12-27T13:05:00Z", "scheduledAt": <epoch s>, "alert": "...", "badge": 1,
// "sound": "...", "custom": {...}}]}. A file that cannot be read as such gives an empty list and
// a warning; the next change writes a sound file again.

#include "engine/core/Value.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct ScheduledNotification {
    std::string id;
    double fireTime = 0;    // epoch seconds
    double scheduledAt = 0; // epoch seconds
    std::string alert;
    std::optional<double> badge;
    std::string sound;
    TablePtr custom; // nil when none was given
};

class LocalNotifications {
public:
    /// Wall-clock epoch seconds; tests give a fixed one.
    using Clock = std::function<double()>;

    /// `folder` holds "notifications.json"; empty means the data folder. `clock` defaults to the
    /// system's wall clock.
    explicit LocalNotifications(std::string folder = {}, Clock clock = {});

    static LocalNotifications& shared();

    /// Options: alert (text, or a table with "body"), badge, sound, custom (a JSON-able table).
    /// The answer is the notification's id.
    std::string scheduleAfter(double secondsFromNow, const TablePtr& options);
    std::string scheduleAtEpoch(double epochSeconds, const TablePtr& options);
    /// A UTC calendar record {year, month, day, hour, min (or minute), sec (or second)}; nullopt
    /// when it is not one.
    std::optional<std::string> scheduleAtUtc(const TablePtr& utcCalendar, const TablePtr& options);
    /// The device call by its argument: a number of seconds from now, or a UTC calendar record.
    std::optional<std::string> schedule(const Value& when, const TablePtr& options);

    bool cancel(const std::string& id);
    void cancelAll();

    void setBadge(int badge);
    int badge() const;

    /// Every scheduled notification, soonest first (then in scheduling order).
    std::vector<ScheduledNotification> list() const;
    std::optional<ScheduledNotification> find(const std::string& id) const;

    /// Reads the file again (what another run left there).
    void reload();
    std::string filePath() const;

private:
    std::string add(double fireTime, const TablePtr& options);
    void ensureLoaded() const;
    void save() const;

    std::string folder_;
    Clock clock_;
    mutable bool loaded_ = false;
    mutable std::vector<ScheduledNotification> items_;
    mutable int badge_ = 0;
    mutable long nextId_ = 1;
};

/// Epoch seconds of a UTC calendar record; nullopt when fields are missing or not numbers.
std::optional<double> utcCalendarToEpoch(const TablePtr& calendar);

} // namespace engine
