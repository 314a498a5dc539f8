#pragma once
// Program-wide signals posted at wall-clock instants, kept across restarts.
//
// The schedule is a list of alarms {notification, time} (time: fractional epoch seconds of the
// socket clock) in ascending order of time, alarms of one instant in the order they were added. It
// is saved whole as a JSON array of {"notification", "time"} objects, the table-to-disk document
// named by the configuration ("qvrealworldalarms.json" by default).
//
// While the instance runs (a game object), its named timer "kAlarm" waits for the next alarm; its
// firing announces, in order, every alarm due since the instant it waited for, posting the
// alarm's notification with its time. Announced alarms stay until the caller cleans them; alarms
// already past when they are added or when the instance starts are announced only by
// notifyPastAlarmsOf.
//
// The stored document is read on first use (any operation, or the start), so a save or a new
// alarm before the start keeps the stored alarms instead of replacing them with what is in
// memory. Stopping saves the schedule and empties the memory; the next use reads it again.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVGameObject.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

inline constexpr const char* kQVRealWorldAlarmsDefaultFileName = "qvrealworldalarms.json";
/// The name of the instance's alarm timer.
inline constexpr const char* kQVRealWorldAlarmsTimer = "kAlarm";

/// `RealWorldAlarm`.
struct RealWorldAlarm {
    engine::Value notification; ///< a string, or a list of crumbs
    double time = 0;
};

class QVRealWorldAlarms : public engine::Object, public GameObject {
public:
    /// A new, unstarted instance. Config {filename, gameObjectNotifications} is deep-copied; a
    /// filename that is not a string is replaced by the default.
    static std::shared_ptr<QVRealWorldAlarms> new_(const engine::TablePtr& config = nullptr);

    std::string_view typeName() const override { return "QVRealWorldAlarms"; }

    /// Writes the schedule as the document.
    void save();
    /// Reads the document (missing or unreadable: an empty schedule) and reschedules from now.
    void load();
    /// Inserts the alarm after every alarm of the same or an earlier instant, reschedules, saves.
    void newAbsoluteAlarm(const engine::Value& notification, double absoluteTime);
    /// newAbsoluteAlarm at now + deltaTime ms.
    void newAlarm(const engine::Value& notification, double deltaTimeMs);
    /// Removes that notification's alarms with time < upTo, reschedules, saves.
    void cleanAlarmsOfUpTo(const engine::Value& notification, double upTo);
    /// Removes that notification's alarms up to now.
    void cleanAlarmsOf(const engine::Value& notification);
    /// Removes every alarm of that notification.
    void cancelAllAlarmsOf(const engine::Value& notification);
    /// Empties the schedule, stops the alarm timer, saves.
    void cancelAllAlarms();
    /// Announces again, in schedule order, every alarm of that notification due by now.
    void notifyPastAlarmsOf(const engine::Value& notification);

    /// The schedule (read on first use).
    const std::vector<RealWorldAlarm>& schedule();
    /// The instant the alarm timer waits for, if one waits.
    std::optional<double> pendingInstant() const { return pending_; }
    const engine::TablePtr& config() const { return config_; }

    /// Same value, or two lists with equal members.
    static bool sameNotification(const engine::Value& a, const engine::Value& b);

private:
    void ensureLoaded();
    void readDocument();
    void reschedule(std::optional<double> from = {});
    void fire(double instant);
    void announce(const RealWorldAlarm& alarm);
    void onStart();
    void onStop();

    engine::TablePtr config_;
    std::vector<RealWorldAlarm> schedule_;
    std::optional<double> pending_;
    bool loaded_ = false;
};

} // namespace qv
