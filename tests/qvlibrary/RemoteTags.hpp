#pragma once
// Remote tags for tests of their readers: the tag manager's desktop substitute with a container
// id for every store, whose values the test sets, the program acting as the Google store; the tags manager, the analytics service and the
// facade are loaded afresh over it and forgotten again when the helper goes.

#include "engine/services/Plugins.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVAnalytics.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVOmniata.hpp"
#include "qvlibrary/QVPluginWrappers/QVAnalyticsPluginSubstitutes.hpp"
#include "qvlibrary/QVPluginWrappers/QVBackEndPluginSubstitutes.hpp"
#include "qvlibrary/QVTagsManager.hpp"
#include "qvlibrary/QVUnrequire.hpp"

#include <string>

namespace qvtest {

class RemoteTags {
public:
    RemoteTags() {
        qv::ModuleRegistry::shared().registerModule(configName(), [](const std::string&) {
            return engine::Value(engine::Table::of({{"appleId", "GTM-APPLE"},
                                                    {"googleId", "GTM-GOOGLE"},
                                                    {"amazonId", "GTM-AMAZON"},
                                                    {"microsoft", "GTM-MICROSOFT"}}));
        });
        qv::QVBackEndPluginSubstitutes::registerAll();
        qv::QVBackEndPluginSubstitutes::reset();
        // The container id is picked by store: the program acts as the Google store.
        savedStore_ = qv::QVStore();
        qv::QVStore() = qv::StoreFlags{};
        qv::QVStore().google = true;
        qv::QVConfigSelectorByStore::reload();
        forget();
    }
    ~RemoteTags() {
        forget();
        qv::QVBackEndPluginSubstitutes::reset();
        qv::QVAnalyticsPluginSubstitutes::unregisterAll();
        qv::unrequire(configName());
        qv::ModuleRegistry::shared().unregisterModule(configName());
        qv::QVStore() = savedStore_;
        qv::QVConfigSelectorByStore::reload();
    }
    RemoteTags(const RemoteTags&) = delete;
    RemoteTags& operator=(const RemoteTags&) = delete;

    /// The container's value of a tag (nil removes it).
    void set(const std::string& key, const engine::Value& value) {
        qv::QVBackEndPluginSubstitutes::tagValues()->set(key, value);
    }
    void clear() { qv::QVBackEndPluginSubstitutes::tagValues() = engine::Table::make(); }

private:
    qv::StoreFlags savedStore_;
    static std::string configName() { return qv::configQV().libConfigPath + "QVTagsManagerConfig"; }
    static void forget() {
        qv::QVTagsManager::resetShared();
        qv::QVOmniata::resetShared();
        qv::QVAnalytics::resetShared();
    }
};

} // namespace qvtest
