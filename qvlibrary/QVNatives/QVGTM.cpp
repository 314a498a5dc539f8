/*
 * Answers configuration lookups from a plug-in, checking the type of an answer before passing it
 * on. initGTM must have succeeded before a getter can reach the plug-in, as ask gives nil until
 * loaded_ is set; pushValue needs just the plug-in. Decoded tables are remembered through weak
 * pointers, so the callers' references alone decide how long one lives.
 */
#include "qvlibrary/QVNatives/QVGTM.hpp"

#include "engine/core/Json.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNativePluginLoader.hpp"
#include "qvlibrary/QVPluginWrappers/QVBackEndPluginSubstitutes.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVTimer.hpp"

#include <cmath>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

QVGTM::QVGTM() {
    plugin_ = QVNativePluginLoader::findPlugin(kTagsManagerPluginName, true);
}

void QVGTM::initGTM() {
    if (plugin_.isNil()) return;
    const TablePtr config = requireConfig("QVTagsManagerConfig");
    const TablePtr mapping = QVConfigSelectorByStore::defaultMappings()->get(kStoreMappingGtm).tableOr();
    const Value containerId = QVConfigSelectorByStore::shared().indexTable(config, mapping);
    if (containerId.isString() && !containerId.asString().empty()) {
        const Args answer = QVNativePluginLoader::call(plugin_, "init", {containerId});
        // An init that gives no result counts as a failed load, like one that answers false.
        loaded_ = !answer.empty() && answer[0].truthy();
        return;
    }
    const TablePtr files = config ? config->get("fileList").tableOr() : nullptr;
    if (files && files->length() > 0)
        sendErrorHit("Missing GTM id for store '" + QVConfigSelectorByStore::shared().getCurrentStore().value_or("") +
                     "'.");
}

Value QVGTM::ask(const char* function, const std::string& key) const {
    if (!loaded_) return {};
    const Args answer = QVNativePluginLoader::call(plugin_, function, {Value(key)});
    return answer.empty() ? Value() : answer[0];
}

Value QVGTM::getString(const std::string& key) {
    const Value value = ask("getString", key);
    return value.isString() && !value.asString().empty() ? value : Value();
}

Value QVGTM::getNumber(const std::string& key) {
    const Value value = ask("getNumber", key);
    return value.isNumber() && std::isfinite(value.asNumber()) ? value : Value();
}

Value QVGTM::getBoolean(const std::string& key) {
    const Value value = ask("getBoolean", key);
    return value.isBoolean() ? value : Value();
}

Value QVGTM::getTable(const std::string& key) {
    // A table still held by a caller is returned without asking the plug-in, so its holders share
    // one object and see each other's changes. An entry whose table is gone is erased, and the
    // text is fetched and decoded anew.
    if (auto it = tables_.find(key); it != tables_.end()) {
        if (auto held = it->second.lock()) return Value(held);
        tables_.erase(it);
    }
    const Value text = ask("getTable", key);
    if (!text.isString()) return {};
    const auto decoded = engine::json::decode(text.asString());
    // Text that does not decode, or decodes to something other than a table, gives nil and is not
    // remembered, so the next lookup asks again.
    const TablePtr table = decoded.ok() ? decoded.value.tableOr() : nullptr;
    if (!table) return {};
    tables_[key] = table;
    return Value(table);
}

// Going through a timer, even with no delay, lets fetch return before the callback runs, so a
// caller can finish its own setup first.
void QVGTM::fetch(std::function<void(bool)> callback) {
    QVTimer::start(0, Value([callback](const Args&) -> Args {
                       if (callback) callback(true);
                       return {};
                   }));
}

Value QVGTM::apply() {
    return Value(Table::make());
}

bool QVGTM::isPushableValue(const Value& value) {
    return value.isString() || (value.isNumber() && std::isfinite(value.asNumber()));
}

void QVGTM::pushValue(const std::string& key, const Value& value) {
    // Checked before the plug-in test, so a wrong type also stops a caller in a build without the
    // plug-in.
    assertThat(isPushableValue(value), "Trying to push an invalid value type to GTM");
    if (!plugin_.isNil()) QVNativePluginLoader::call(plugin_, "pushValue", {Value(key), value});
}

} // namespace qv
