/*
 * Reads and writes the native key store through one plug-in value, which the first call loads and
 * later calls share until reset() drops it. New impression ids are written there, and a tap is
 * logged as an event before the store is asked for its click mark.
 */
#include "qvlibrary/RAZoz/AdImpressions.hpp"

#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVNativePluginLoader.hpp"
#include "qvlibrary/QVUtil.hpp"

#include <optional>

namespace qv {

namespace {

std::optional<engine::Value>& loadedStore() {
    static std::optional<engine::Value> store;
    return store;
}

const engine::Value& keyStore() {
    auto& store = loadedStore();
    if (!store)
        store = QVNativePluginLoader::loadPlugin(
                    PluginRequest{kNativeKeyStorePlugin, {"retrieveKey", "storeKey"}})
                    .first;
    return *store;
}

} // namespace

engine::Value AdImpressions::retrieveKey(const std::string& key) {
    const engine::Args answer = QVNativePluginLoader::call(keyStore(), "retrieveKey", {engine::Value(key)});
    // A call that returns no values reads as nil, so the first element is never taken from an
    // empty list.
    return answer.empty() ? engine::Value() : answer[0];
}

void AdImpressions::storeKey(const std::string& key, const engine::Value& value) {
    QVNativePluginLoader::call(keyStore(), "storeKey", {engine::Value(key), value});
}

std::string AdImpressions::newImpressionId() {
    std::string id = QVUtil::generateUniqueString();
    storeKey(kImpressionUniqueIdKey, engine::Value(id));
    return id;
}

void AdImpressions::reportClick(const std::string& lastImpressionId) {
    engine::TablePtr parameters = engine::Table::make();
    // With an empty id the field is left out, and the event still goes out with an empty table.
    if (!lastImpressionId.empty()) parameters->set("qv_impression_id", lastImpressionId);
    logEvent("qv_ads_impression_clicked", parameters);
    retrieveKey(kImpressionClickedKey);
}

void AdImpressions::reset() {
    loadedStore().reset();
}

} // namespace qv
