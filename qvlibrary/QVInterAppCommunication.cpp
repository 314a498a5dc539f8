/*
 * Resolves a sibling record, seals a message for it, tries its URL scheme and falls back to the
 * store. Control in redirectTo runs one way: resolve, seal, open, log, then leave if the app
 * opened or go on to the redirect. The helpers turn missing or wrongly typed values into null, nil
 * or nullopt, so the later steps need few checks of their own. isInstalled shares the same lookup
 * but opens and logs nothing.
 */
#include "qvlibrary/QVInterAppCommunication.hpp"

#include "engine/services/System.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVDataAuth.hpp"
#include "qvlibrary/QVNativeInfo.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVStoreRedirector.hpp"
#include "qvlibrary/QVURLSchemeHandler.hpp"

#include <exception>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

TablePtr siblingOf(const Value& idOrConfig) {
    if (idOrConfig.isTable()) return idOrConfig.asTable();
    return requireConfig("QVInterAppCommunicationConfig")->get(idOrConfig).tableOr();
}

// Accepts a null record, which lets isInstalled pass the result of siblingOf unchecked; a value
// that is not a string, such as a number, counts as missing.
std::optional<std::string> text(const TablePtr& record, const char* key) {
    Value v = record ? record->get(key) : Value();
    if (v.isString()) return v.asString();
    return std::nullopt;
}

Value buildSetting(const char* key) {
    const Value& settings = QVBuildSettingsInfo::get();
    return settings.isTable() ? settings.asTable()->get(key) : Value();
}

} // namespace

void QVInterAppCommunication::redirectTo(const Value& idOrConfig, const Value& data, const TablePtr& secureOptions) {
    TablePtr sibling = siblingOf(idOrConfig);
    if (!sibling) return;
    const std::string scheme = text(sibling, "scheme").value_or("");
    auto record = Table::of({{"bundleId", buildSetting("bundleId")}, {"appName", buildSetting("appName")}, {"data", data}});
    TablePtr options = secureOptions ? secureOptions : Table::of({{"types", Value(Table::make())}});
    Value sealed = QVDataAuth::shared().secureData(Value(record), options);

    // An exception from building or opening the URL counts as "not opened", so the event below is
    // still logged and the player still reaches the store redirect.
    bool opened = false;
    try {
        opened = engine::System::shared().openURL(QVURLSchemeHandler::buildURL(scheme, sealed));
    } catch (const std::exception&) {
        opened = false;
    }
    // Logged before the early return so that both outcomes are recorded.
    logEvent("qv_cross", Table::of({{"qv_cross_schema", scheme}, {"qv_cross_has_app", opened}}));
    if (opened) return;
    Value appName = buildSetting("appName");
    sendEventHit("QV-Cross Promotion", "Will open app : " + (appName.isString() ? appName.asString() : std::string()), "");
    QVStoreRedirector::redirect({text(sibling, "appleID"), text(sibling, "nookAppEAN"), text(sibling, "bundleID")});
}

bool QVInterAppCommunication::isInstalled(const Value& idOrConfig) {
    auto scheme = text(siblingOf(idOrConfig), "scheme");
    // Without a scheme the && stops here and the plug-in is not asked.
    return scheme && QVNativeInfo::shared().hasAppInstalled(*scheme);
}

} // namespace qv
