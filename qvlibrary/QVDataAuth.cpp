#include "qvlibrary/QVDataAuth.hpp"

#include "engine/core/Json.hpp"
#include "engine/data/Digest.hpp"
#include "engine/services/Device.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVGlobals.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

namespace qv {

namespace {

std::unique_ptr<QVDataAuth>& sharedSlot() {
    static std::unique_ptr<QVDataAuth> slot;
    return slot;
}

} // namespace

bool QVDataAuth::isValidKey(const std::string& key) {
    return key.size() == 31 && std::all_of(key.begin(), key.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c));
           });
}

QVDataAuth::QVDataAuth(std::optional<std::string> key) {
    if (key && isValidKey(*key)) key_ = std::move(key);
}

std::optional<std::string> QVDataAuth::keyFromSettings() {
    if (const char* env = std::getenv(kKeyVariable); env && *env) return std::string(env);
    const engine::Value& settings = QVBuildSettingsInfo::get();
    if (settings.isTable()) {
        const engine::Value member = settings.asTable()->get(kKeyMember);
        if (member.isString()) return member.asString();
    }
    return std::nullopt;
}

QVDataAuth& QVDataAuth::shared() {
    auto& slot = sharedSlot();
    if (!slot) {
        auto key = keyFromSettings();
        // The report names where the key is looked for, never the key itself.
        if (key && !isValidKey(*key))
            sendErrorHit("QVDataAuth: the data-authentication key is not 31 letters and digits");
        else if (!key)
            sendErrorHit(std::string("QVDataAuth: no data-authentication key is set (") + kKeyVariable +
                         " or the build setting " + kKeyMember + ")");
        slot = std::make_unique<QVDataAuth>(key);
    }
    return *slot;
}

void QVDataAuth::reloadShared() {
    sharedSlot().reset();
}

std::optional<std::string> QVDataAuth::sealOf(const engine::TablePtr& contents) const {
    if (!key_) return std::nullopt;
    engine::json::EncodeOptions canonical;
    canonical.indent = -1;
    canonical.sortKeys = true;
    auto json = engine::json::encode(engine::Value(contents), canonical);
    if (!json) return std::nullopt;
    std::string text = *key_ + *json;
    if (engine::TablePtr types = contents->get("types").tableOr(); types && types->get("deviceID").truthy())
        text += engine::device::deviceId();
    return engine::data::digest::sha1Hex(text);
}

engine::Value QVDataAuth::secureData(const engine::Value& data, const engine::TablePtr& options) const {
    auto contents = engine::Table::make();
    contents->set("data", data);
    if (options) contents->set("options", options->get("types"));
    auto seal = sealOf(contents);
    if (!seal) {
        sendErrorHit(key_ ? "QVDataAuth: secureData - the data cannot be encoded as JSON"
                          : "QVDataAuth: secureData - no data-authentication key");
        return {};
    }
    return engine::Value(engine::Table::of({{"contents", contents}, {"__hash", *seal}}));
}

std::pair<bool, engine::Value> QVDataAuth::authenticateData(const engine::Value& sealed) const {
    engine::TablePtr record = sealed.tableOr();
    engine::TablePtr contents = record ? record->get("contents").tableOr() : nullptr;
    if (!contents) return {false, {}};
    const engine::Value data = contents->get("data");
    auto seal = sealOf(contents);
    const engine::Value hash = record->get("__hash");
    return {seal && hash.isString() && hash.asString() == *seal, data};
}

} // namespace qv
