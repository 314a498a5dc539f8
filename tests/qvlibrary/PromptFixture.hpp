#pragma once
// A headless runtime for the prompt screens and the usage rules: temporary resource and data
// folders, build settings with a version code, the interaction manager and its usage document
// made afresh, a configuration module of usage rules given by the test, the screen metrics, the
// back key, the alerts and the system's records cleared, and the error hits, the event hits of
// "QV-General", logged events and usage events collected.

#include "engine/files/Files.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "engine/services/System.hpp"
#include "qvlibrary/ExternalLibraries/RecordStore.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVAnalytics.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVInteractionManager.hpp"
#include "qvlibrary/QVRating.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTableToDisk.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "tests/qvlibrary/QVTimeTestSupport.hpp"
#include "tests/support/TempDir.hpp"

#include <functional>
#include <string>
#include <vector>

namespace qvtest {

class PromptFixture : public qvtimetest::HeadlessTime {
protected:
    void SetUp() override {
        HeadlessTime::SetUp();
        engine::files::configure({(temp.path() / "resources").string(), (temp.path() / "data").string()});
        engine::files::makeDirectories(engine::files::folderPath(engine::files::Folder::Resource));
        engine::files::makeDirectories(engine::files::folderPath(engine::files::Folder::Documents));
        qv::QVScreenDimensions::load(*runtime);
        qv::QVBackKeyListeners::resetShared();
        qv::QVContentStack::registerModules();
        engine::System::shared().clearRecords();
        engine::System::shared().setNativePopupsShown(true);
        engine::NativeDialogs::shared().reset();
        // An analytics facade an earlier test left holds the library's hook functions; were it
        // dropped during this test (the remote tags load the facades afresh), it would clear the
        // recorders below and leave its own dead hook to be put back at the end.
        qv::QVAnalytics::resetShared();
        qv::setGlobal(qv::kQVSendErrorHit, engine::Value([this](const engine::Args& a) {
                          errorHits.push_back(a.empty() ? "" : a[0].toString());
                          return engine::Args{};
                      }));
        previousHits_ = qv::setEventHitFunction([this](const std::string& category, const std::string& action,
                                                       const std::string& label, const engine::Value& value) {
            if (category != "QV-General") return; // the prompts' own hits (not those of the sound)
            eventHits.push_back(category + "/" + action + "/" + label +
                                (value.isNil() ? std::string() : "/" + value.toString()));
        });
        previousLog_ = qv::setLogEventFunction([this](const std::string& name, const engine::TablePtr& parameters) {
            loggedEvents.emplace_back(name, parameters);
        });
        writeBuildSettings(R"({"appName":"Pottlebrook","version":"1.3","versionCode":13,"bundleId":"com.example.pottlebrook"})");
        restartRun();
    }

    void TearDown() override {
        for (const auto& stack : stacks) {
            stack->gameObject_stop();
            stack->removeSelf();
        }
        stacks.clear();
        if (!usageCentreListener_.isNil() && qv::QVInteractionManager::sharedOrNull())
            qv::QVInteractionManager::notificationCenter().deregister(engine::Value(usageCentreListener_));
        qv::QVRatingModule::resetShared();
        qv::QVInteractionManager::resetShared();
        useInteractions(nullptr);
        qv::setEventHitFunction(std::move(previousHits_));
        qv::setLogEventFunction(std::move(previousLog_));
        qv::setGlobal(qv::kQVSendErrorHit, engine::Value());
        engine::NativeDialogs::shared().reset();
        engine::System::shared().clearRecords();
        engine::System::shared().setNativePopupsShown(true);
        qv::QVBackKeyListeners::resetShared();
        qv::QVScreenDimensions::unload();
        qv::QVSettingsFile::resetShared();
        qv::QVTableToDisk::resetShared();
        qv::recordstore::closeAllConnections();
        HeadlessTime::TearDown();
        qv::QVBuildSettingsInfo::reload();
    }

    void writeBuildSettings(const std::string& text) {
        testsupport::writeFile(engine::files::pathFor("QVBuildSettings.json", engine::files::Folder::Resource), text);
        qv::QVBuildSettingsInfo::reload();
    }

    static std::string interactionConfigPath() { return qv::configQV().libConfigPath + "QVInteractionConfig"; }

    /// The configuration module of usage rules: a builder of {interactions = ...}, or none.
    void useInteractions(std::function<engine::TablePtr()> build) {
        qv::unrequire(interactionConfigPath());
        qv::ModuleRegistry::shared().unregisterModule(interactionConfigPath());
        if (!build) return;
        qv::ModuleRegistry::shared().registerModule(
            interactionConfigPath(), [build](const std::string&) { return engine::Value(build()); });
    }

    /// What a new start of the program does: the stores and the manager are made again from disk.
    void restartRun() {
        qv::QVRatingModule::resetShared();
        qv::QVInteractionManager::resetShared();
        qv::QVSettingsFile::resetShared();
        qv::QVTableToDisk::resetShared();
        qv::recordstore::closeAllConnections();
        usageCentreListener_ = engine::Value();
    }

    /// Records every usage event of the names given as "name" or "name=value".
    void recordUsageEvents(const std::vector<std::string>& names) {
        engine::TablePtr listeners = engine::Table::make();
        for (const std::string& name : names) {
            const std::string event = name;
            listeners->set(name, engine::Value([this, event](const engine::Args& a) {
                               usageEvents.push_back(a.size() > 1 && !a[1].isNil() ? event + "=" + a[1].toString() : event);
                               return engine::Args{};
                           }));
        }
        usageCentreListener_ = engine::Value(listeners);
        qv::QVInteractionManager::notificationCenter().register_(usageCentreListener_);
    }

    /// A started content stack on the stage.
    qv::QVContentStackPtr newStack() {
        auto stack = qv::QVContentStack::new_();
        runtime->stage().insert(stack);
        stack->gameObject_start();
        stacks.push_back(stack);
        return stack;
    }

    /// The labels of the alert on screen ({} without one).
    static std::vector<std::string> alertButtons() {
        auto alert = engine::NativeDialogs::shared().frontAlert();
        return alert ? alert->buttons : std::vector<std::string>{};
    }

    testsupport::TempDir temp;
    std::vector<qv::QVContentStackPtr> stacks;
    std::vector<std::string> errorHits;
    std::vector<std::string> eventHits;
    std::vector<std::pair<std::string, engine::TablePtr>> loggedEvents;
    std::vector<std::string> usageEvents;

private:
    qv::EventHitFunction previousHits_;
    qv::LogEventFunction previousLog_;
    engine::Value usageCentreListener_;
};

} // namespace qvtest
