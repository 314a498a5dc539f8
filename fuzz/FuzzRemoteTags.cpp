// The remote tags of any content, read by the tags manager: the input is a JSON object whose
// members become the tag manager's values (a table member reaches the manager as the JSON text of
// the table, as the native tag manager hands it over). Every member is then asked for in every
// type, as a table without a default and as the remote table's pairs. Whatever the values, a
// lookup answers a value, or stops with the defaults' assertion for a key the defaults lack.

#include "engine/core/Json.hpp"
#include "fuzz/FuzzSupport.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVAnalytics.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVOmniata.hpp"
#include "qvlibrary/QVPluginWrappers/QVBackEndPluginSubstitutes.hpp"
#include "qvlibrary/QVTagsManager.hpp"

#include <string>
#include <vector>

using engine::Table;
using engine::Value;

namespace {

template <class Lookup>
void ask(Lookup lookup) {
    try {
        lookup();
    } catch (const qv::AssertionError&) {
        // The defaults lack the key or give it another type: the documented stop.
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietConsole();
    fuzzsupport::useTemporaryFolders();
    qv::setGlobal(qv::kQVSendErrorHit, Value([](const engine::Args&) { return engine::Args{}; }));
    qv::ModuleRegistry::shared().registerModule(qv::configQV().libConfigPath + "QVTagsManagerConfig",
                                                [](const std::string&) {
                                                    return Value(Table::of({{"googleId", "GTM-FUZZ"}}));
                                                });
    qv::QVBackEndPluginSubstitutes::registerAll();
    qv::QVStore() = qv::StoreFlags{};
    qv::QVStore().google = true;
    qv::QVConfigSelectorByStore::reload();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const engine::json::DecodeResult decoded = engine::json::decode(fuzzsupport::text(data, size));
    const engine::TablePtr document = decoded.ok() ? decoded.value.tableOr() : nullptr;
    if (!document) return 0;

    qv::QVBackEndPluginSubstitutes::reset();
    qv::QVTagsManager::resetShared();
    qv::QVOmniata::resetShared();
    qv::QVAnalytics::resetShared();
    std::vector<std::string> keys;
    for (const auto& [key, value] : *document) {
        if (!key.isString()) continue;
        keys.push_back(key.asString());
        qv::QVBackEndPluginSubstitutes::tagValues()->set(key, value);
    }

    qv::QVTagsManager& tags = qv::QVTagsManager::shared();
    for (const std::string& key : keys) {
        ask([&] { tags.getNumber(key); });
        ask([&] { tags.getBoolean(key); });
        ask([&] { tags.getString(key); });
        ask([&] { tags.getTableWithoutDefault(key); });
        ask([&] { tags.remotePairs(key); });
    }
    qv::QVTagsManager::resetShared();
    qv::QVOmniata::resetShared();
    qv::QVAnalytics::resetShared();
    return 0;
}
