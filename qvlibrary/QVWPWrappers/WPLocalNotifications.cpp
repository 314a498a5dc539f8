/*
 * Packs the arguments of a notification request into one table, hands it to the native side
 * through WPBridge and returns the bridge's answer unchanged.
 */
#include "qvlibrary/QVWPWrappers/WPLocalNotifications.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVWPWrappers/WPBridge.hpp"

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

Value WPLocalNotifications::scheduleNotification(const Value& firstArg, const TablePtr& options) {
    auto fields = Table::make();
    // The argument's type picks the field: 90 goes out as secondsFromNow = 90, a table as
    // coordinatedUniversalTime. Nil is neither and raises.
    if (firstArg.isNumber())
        fields->set("secondsFromNow", firstArg);
    else if (firstArg.isTable())
        fields->set("coordinatedUniversalTime", firstArg);
    else
        raiseAssertion("Invalid first argument to WPLocalNotifications.scheduleNotification: "
                       "expected either number or table, got " +
                       std::string(firstArg.typeName()));
    fields->set("alert", options ? options->get("alert") : Value());
    // Build settings that are no table leave the title nil instead of failing the request.
    const Value& settings = QVBuildSettingsInfo::get();
    fields->set("title", settings.isTable() ? settings.asTable()->get("appName") : Value());
    return WPBridge::call("WP8-scheduleNotification", fields);
}

Value WPLocalNotifications::cancelNotification(const Value& notificationId) {
    return WPBridge::call("WP8-cancelNotification", Table::of({{"notificationId", notificationId}}));
}

} // namespace qv
