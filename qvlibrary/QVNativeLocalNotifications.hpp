#pragma once
// The adapter over the maker's native local-notification plug-in "QVNNativeLocalNotifications".
// Its cancel takes no identifier: it always removes every pending notification of the app.
// Without the plug-in, on Windows Phone the bridge's scheduler (WPLocalNotifications) serves in its
// place; elsewhere it has no back end, and every call gives nothing.

#include "engine/core/Value.hpp"

namespace qv {

struct QVNativeLocalNotifications {
    /// Loads the plug-in again (tests, a restarted library): on Windows Phone the bridge stands in
    /// for a missing one; elsewhere a missing one is said in a console line.
    static void reload();
    /// The plug-in's answer to scheduling `options` at `first` (seconds from now or a UTC date
    /// table); nil without plug-in.
    static engine::Value scheduleNotification(const engine::Value& first, const engine::TablePtr& options);
    /// Cancels every pending notification; nil without plug-in.
    static engine::Value cancelNotification();
    /// False without back end; on Android only from API level 21; elsewhere true.
    static bool isAvailable();
};

} // namespace qv
