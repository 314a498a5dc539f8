#pragma once
// Local notifications on Windows Phone over the bridge: "WP8-scheduleNotification" with
// `secondsFromNow` (a number) or `coordinatedUniversalTime` (a UTC calendar record {year, month,
// day, hour, min, sec}), the `alert` of the options and the app's display name as `title`;
// "WP8-cancelNotification" with `notificationId` (none: every scheduled one). Both give the
// native side's answer.

#include "engine/core/Value.hpp"

namespace qv {

struct WPLocalNotifications {
    /// Any first argument other than a number or a table raises "Invalid first argument to
    /// WPLocalNotifications.scheduleNotification: expected either number or table, got <kind>".
    static engine::Value scheduleNotification(const engine::Value& firstArg, const engine::TablePtr& options);
    static engine::Value cancelNotification(const engine::Value& notificationId = {});
};

} // namespace qv
