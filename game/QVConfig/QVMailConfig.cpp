/*
 * Prepares the feedback mail: the address from the build settings, a fixed subject and an HTML
 * body that ends in a list of app and device facts. The facts are read when the table is made.
 */
#include "game/QVConfig/QVFeatureConfigs.hpp"

#include "game/BuildSettings.hpp"

#include "engine/services/Device.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"

#include <string>

namespace game {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// An unknown fact shows as a dash, so its line in the mail is not left blank.
std::string orDash(const std::string& fact) {
    return fact.empty() ? "-" : fact;
}

} // namespace

TablePtr makeQVMailConfig() {
    // The last two facts have no source here and are always a dash.
    const std::pair<const char*, std::string> facts[] = {
        {"App name: %s", "Pottlebrook"},
        {"App Version: %s", orDash(qv::QVBuildSettingsInfo::get()["version"].stringOr(""))},
        {"Device Model: %s", orDash(engine::device::model())},
        {"Device Architecture: %s", orDash(engine::device::architecture())},
        {"Platform Name: %s", orDash(engine::device::platformName())},
        {"Platform Version: %s", orDash(engine::device::platformVersion())},
        {"App Version Code: %s", "-"},
        {"Display Density Name: %s", "-"},
    };
    std::string body = "<html><body>Help us by sending your feedback.<br><br><br><br><br>System Info<br><br>";
    for (const auto& [format, value] : facts) {
        std::string line = format;
        // Each format must contain "%s": without it find gives npos and replace throws
        // std::out_of_range. With the value "X", "Platform Name: %s" becomes "Platform Name: X".
        line.replace(line.find("%s"), 2, value);
        body += line + "<br>";
    }
    body += "<br></body></html>";
    return Table::of({{"Feedback", Value(Table::of({{"to", buildSettings().feedbackAddress},
                                                    {"subject", "Pottlebrook - Feedback Mail"},
                                                    {"body", body},
                                                    {"isBodyHtml", true}}))}});
}

} // namespace game
