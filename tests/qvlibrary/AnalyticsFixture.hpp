#pragma once
// A test fixture for the analytics units: the economy fixture's folders, configuration modules
// and fixed clock, a runtime whose program-wide events reach its listeners, the desktop analytics
// and back-end plug-in substitutes recording their calls, the Google Play store, a seeded shared
// generator, a network of the test's own and the local HTTP server serving the remote
// configuration. The event back-ends, the attribution adapters and the remote tags are loaded
// afresh in every test.

#include "engine/data/Network.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/services/Plugins.hpp"
#include "qvlibrary/QVAnalytics.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVCrashlytics.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNativeInfo.hpp"
#include "qvlibrary/QVNatives/QVAppTracker.hpp"
#include "qvlibrary/QVNatives/QVFBInstall.hpp"
#include "qvlibrary/QVNatives/QVFacebookAppEvents.hpp"
#include "qvlibrary/QVOmniata.hpp"
#include "qvlibrary/QVPluginWrappers/QVAnalyticsPluginSubstitutes.hpp"
#include "qvlibrary/QVPluginWrappers/QVBackEndPluginSubstitutes.hpp"
#include "qvlibrary/QVTagsManager.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"
#include "tests/support/LocalHttpServer.hpp"

#include <memory>
#include <string>
#include <vector>

namespace qvtest {

class AnalyticsFixture : public EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        runtime = std::make_unique<engine::Runtime>();
        engine::Runtime* rt = runtime.get();
        previousDispatch_ = qv::setRuntimeEventDispatch([rt](const engine::TablePtr& e) { rt->dispatchEvent(e); });
        engine::plugins::clear();
        qv::QVAnalyticsPluginSubstitutes::registerAll();
        qv::QVBackEndPluginSubstitutes::registerAll();
        qv::QVAnalyticsPluginSubstitutes::clearCalls();
        resetBackEnds();
        qv::QVAnalytics::resetShared();
        qv::QVCrashlytics::resetShared();
        savedStore_ = qv::QVStore();
        qv::QVStore() = qv::StoreFlags{};
        qv::QVStore().google = true;
        qv::QVConfigSelectorByStore::reload();
        qv::seedSharedRandom(20261227);
        savedDebug_ = qv::configQV().debug;
        qv::configQV().debug = false;
    }

    void TearDown() override {
        resetBackEnds();
        qv::QVAnalytics::resetShared();
        qv::QVCrashlytics::resetShared();
        qv::QVAnalyticsPluginSubstitutes::unregisterAll();
        qv::QVAnalyticsPluginSubstitutes::clearCalls();
        engine::plugins::clear();
        qv::QVStore() = savedStore_;
        qv::QVConfigSelectorByStore::reload();
        qv::configQV().debug = savedDebug_;
        qv::setRuntimeEventDispatch(previousDispatch_);
        EconomyFixture::TearDown();
        runtime.reset();
    }

    /// Forgets the event back-ends, the attribution adapters, the remote tags and what the
    /// back-end substitutes were given.
    static void resetBackEnds() {
        qv::QVTagsManager::resetShared();
        qv::QVOmniata::resetShared();
        qv::QVOmniata::setLastIAPRequestIdSource(nullptr);
        qv::QVFacebookAppEvents::resetShared();
        qv::QVAppTracker::reset();
        qv::QVFBInstall::reset();
        qv::QVBackEndPluginSubstitutes::reset();
        qv::QVNativeInfo::reload();
    }

    /// The configuration module with a tracking id for every store and the server's address.
    void configure(const std::string& url) {
        setConfig("QVAnalyticsConfig", [url] {
            return engine::Table::of(
                {{"propertyId", engine::Value(engine::Table::of({{"iOS", "UA-40517293-11"},
                                                                 {"android", "UA-40517293-12"},
                                                                 {"amazon", "UA-40517293-13"},
                                                                 {"microsoft", "UA-40517293-14"}}))},
                 {"flurry", engine::Value(engine::Table::of({{"android", "HJT5QXWB8LRZ2MC7PDKN"}}))},
                 {"url", url}});
        });
    }
    /// Serves `body` as the remote configuration.
    void serve(const std::string& body, int status = 200) {
        server.answer(status, body, "Content-Type: application/json\r\n");
    }
    std::string configUrl() const { return server.url("/json/pottlebrook.json"); }

    /// Loads the program's facade over the test's network.
    qv::QVAnalytics& load() { return qv::QVAnalytics::load(&network); }
    /// Lets the transfers run to their end (waiting on the sockets, never sleeping).
    void settle() { testsupport::runUntilIdle(network); }

    /// The calls of one plug-in substitute as "function(arg|arg|...)".
    static std::vector<std::string> callsOf(const std::string& plugin) {
        std::vector<std::string> out;
        for (const auto& call : qv::QVAnalyticsPluginSubstitutes::callsOf(plugin)) {
            std::string line = call.function + "(";
            for (std::size_t i = 0; i < call.args.size(); ++i)
                line += (i ? "|" : "") + call.args[i].toString();
            out.push_back(line + ")");
        }
        return out;
    }
    /// The names of the functions called on one plug-in substitute, in order.
    static std::vector<std::string> functionsOf(const std::string& plugin) {
        std::vector<std::string> out;
        for (const auto& call : qv::QVAnalyticsPluginSubstitutes::callsOf(plugin))
            out.push_back(call.function);
        return out;
    }
    static std::vector<std::string> trackerCalls() { return callsOf(qv::kGoogleAnalyticsPluginName); }
    /// Only the tracker's event hits.
    static std::vector<std::string> trackerEventHits() {
        std::vector<std::string> out;
        for (const auto& line : trackerCalls())
            if (line.rfind("sendEventHit(", 0) == 0) out.push_back(line);
        return out;
    }
    /// The messages the crash reporter received.
    static std::vector<std::string> crashReports() {
        std::vector<std::string> out;
        for (const auto& call : qv::QVAnalyticsPluginSubstitutes::callsOf(qv::kCrashlyticsPluginName))
            if (call.function == "logScriptException") out.push_back(call.args.at(0).toString());
        return out;
    }

    std::unique_ptr<engine::Runtime> runtime;
    engine::data::Network network;
    testsupport::LocalHttpServer server;

private:
    qv::RuntimeEventDispatch previousDispatch_;
    qv::StoreFlags savedStore_;
    bool savedDebug_ = false;
};

} // namespace qvtest
