// The task-based start: the slow steps run as scheduler tasks, one slice a frame, behind the
// loading content, and the game module is created and started once every task has ended.

#include "qvlibrary/QVMain.hpp"

#include "PersistenceFixture.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/services/Device.hpp"
#include "engine/services/System.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVContents/QVContentLoading/QVContentLoading.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVInternals/ContentStackSingleton.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVVersionChecker.hpp"
#include "qvlibrary/RAZoz.hpp"
#include "tests/qvlibrary/RemoteTags.hpp"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVMain;

// Registers small modules for the configurations and the game, then lets a test run the start by
// stepping a runtime. The configuration loader and the game's operations write to one trace, so
// their order can be read from a single list.
class QVMainTest : public qvtest::PersistenceFixture {
protected:
    void SetUp() override {
        PersistenceFixture::SetUp();
        runtime = std::make_unique<engine::Runtime>(engine::RuntimeOptions{});
        // The dispatch is shared by the whole process. It is emptied here and the earlier one is
        // put back in TearDown.
        previousDispatch_ = qv::setRuntimeEventDispatch({});
        loadingConfig = Value(Table::of({{"image", "splash.png"}}));
        auto& registry = qv::ModuleRegistry::shared();
        // A fresh record each time: the library's require remembers a value only while it lives.
        registry.registerModule("QVConfig", [this](const std::string&) {
            trace.push_back("QVConfig");
            return Value(Table::make());
        });
        // The loader reads the member when it is called, and the member keeps the record alive, so
        // a test can still look at the game's own table after the start has used it.
        registry.registerModule(loadingConfigName(), [this](const std::string&) { return loadingConfig; });
        registry.registerModule("GameMain", [this](const std::string&) { return Value(gameModule()); });
        registry.registerModule(versionConfigName(), [](const std::string&) {
            return Value(Table::of({{"version", 1}, {"fixtures", Value(Table::make())}}));
        });
        qv::ContentStackSingleton::reset();
        // Tests run as on a device unless they say otherwise, which means the 3000 ms hold and not
        // the 500 ms one.
        setSimulator(false);
    }
    void TearDown() override {
        // The start state goes first, while the runtime and the modules it worked with still
        // exist.
        QVMain::resetTaskStart();
        auto& registry = qv::ModuleRegistry::shared();
        for (const std::string& name :
             {std::string("QVConfig"), loadingConfigName(), std::string("GameMain"), versionConfigName()}) {
            // Both calls are needed: one drops the remembered value, the other the loader, whose
            // captured fixture pointer would dangle once this test object is gone.
            registry.forget(name);
            registry.unregisterModule(name);
        }
        qv::ContentStackSingleton::reset();
        for (const auto& name : QVMain::publishedNames())
            qv::setGlobal(name, Value());
        qv::QVTimer::cancelAll();
        qv::setRuntimeEventDispatch(previousDispatch_);
        // Destroyed after the timers are cancelled and the dispatch is restored, so neither is
        // left working with a dead runtime.
        runtime.reset();
        setSimulator(false);
        PersistenceFixture::TearDown();
        // Comes after the base teardown, so that settings read from a test's own file, such as
        // versionCode 10, do not stay cached for the next test.
        qv::QVBuildSettingsInfo::reload();
    }
    static std::string loadingConfigName() { return qv::configQV().libConfigPath + "QVLoadingConfig"; }
    static std::string versionConfigName() { return qv::configQV().libConfigPath + "QVVersionConfig"; }
    static void setSimulator(bool on) {
        engine::device::DeviceSettings settings;
        settings.simulator = on;
        engine::device::configure(settings);
        // QVDevices has to read the device again, or its answers would still describe the previous
        // setting.
        qv::QVDevices::reload();
    }
    // The game module: notes its operations with the time they ran.
    TablePtr gameModule() {
        auto note = [this](const std::string& name) {
            // The closure holds the fixture pointer, so the game table must not be called after
            // the test. For "start" it also notes the runtime clock, in milliseconds, and for
            // "createInstance" the display group it was handed.
            return Value([this, name](const Args& a) {
                trace.push_back(name);
                if (name == "start") startedAt = runtime->clock().now();
                if (name == "createInstance" && !a.empty() && a[0].isTable())
                    createdWith = a[0].tableOr()->get("displayGroup");
                return Args{};
            });
        };
        return Table::of({{"createInstance", note("createInstance")},
                          {"start", note("start")},
                          {"applicationSuspend", note("applicationSuspend")},
                          {"applicationResume", note("applicationResume")}});
    }
    // Steps frames until the game has started, at most `limit` of them.
    void runUntilStarted(int limit = 600) {
        // The empty optional is the loop condition, so stepping ends with the frame in which the
        // game starts. At 60 frames a second the default 600 steps cover 10 seconds, well beyond
        // the longest hold. Reaching the limit is not a failure here; callers check startedAt
        // themselves.
        for (int i = 0; i < limit && !startedAt; ++i)
            runtime->step();
    }
    bool loadingContentOnStack() const {
        // The start lets go of its content once the game runs, so a null pointer here simply means
        // that nothing is on the stack.
        auto content = QVMain::taskStart().contentLoading;
        return content && qv::ContentStackSingleton::get()->getIndexOfContent(content).has_value();
    }
    int count(const std::string& name) const {
        return static_cast<int>(std::count(trace.begin(), trace.end(), name));
    }

    qvtest::RemoteTags tags;
    std::unique_ptr<engine::Runtime> runtime;
    Value loadingConfig;
    std::vector<std::string> trace;
    // Empty until the game's start operation has run.
    std::optional<double> startedAt;
    Value createdWith;

private:
    qv::RuntimeEventDispatch previousDispatch_;
};

TEST_F(QVMainTest, TasksRunBehindTheLoadingContentAndTheGameStartsWhenAllHaveEnded) {
    // The counter runs on across tests, so only the difference is meaningful.
    const int razozBefore = qv::RAZoz::initCalls();
    QVMain::main(*runtime);
    // Before the first frame the general configuration is loaded, but the game module has not been
    // created.
    EXPECT_EQ(trace, std::vector<std::string>{"QVConfig"});
    EXPECT_EQ(engine::System::shared().statusBar(), "hidden");
    auto& start = QVMain::taskStart();
    ASSERT_TRUE(loadingContentOnStack());
    // This local pointer keeps the content alive after the start has dropped its own, which lets
    // the end of the test ask the stack about it.
    auto loading = std::dynamic_pointer_cast<qv::QVContentLoading>(start.contentLoading);
    ASSERT_TRUE(loading);
    // The shown configuration is a copy with the two fields the start imposes.
    EXPECT_EQ(loading->params->get("loadingTime"), Value(false));
    EXPECT_EQ(loading->params->get("dontLoadExtraContent"), Value(true));
    EXPECT_EQ(loading->params->get("image"), Value("splash.png"));
    EXPECT_TRUE(loadingConfig.tableOr()->get("loadingTime").isNil()) << "the game's record is unchanged";
    EXPECT_FALSE(loading->active) << "pushed, not started";

    // Step 1 builds the extra content, which gives up the turn; step 2 gives it up once more;
    // step 3 starts the loading content.
    runtime->step();
    EXPECT_TRUE(loading->extraContentLoaded);
    runtime->step();
    EXPECT_FALSE(loading->active);
    runtime->step();
    EXPECT_TRUE(loading->active);

    runUntilStarted();
    ASSERT_TRUE(startedAt);
    // On a device, the ad unit holds the start for 3000 ms.
    EXPECT_GE(*startedAt, 3000);
    // The margin of 200 ms is about twelve frames, room for the tasks to take their turns around
    // the hold.
    EXPECT_LT(*startedAt, 3200);
    EXPECT_EQ(qv::RAZoz::initCalls(), razozBefore + 1);
    EXPECT_EQ(trace, (std::vector<std::string>{"QVConfig", "createInstance", "start"}));
    // The game's group, at the back of the display; the loading content is gone; the scheduler too.
    ASSERT_TRUE(start.gameDisplayGroup);
    EXPECT_EQ(createdWith, Value(start.gameDisplayGroup));
    // Children are numbered from 1, so child 1 is the one drawn first.
    EXPECT_EQ(runtime->stage().child(1), start.gameDisplayGroup);
    EXPECT_FALSE(start.contentLoading);
    EXPECT_FALSE(qv::ContentStackSingleton::get()->getIndexOfContent(loading).has_value());
    EXPECT_FALSE(start.nonPreemptionManager);
    // Ten more frames would show a second start if a task or timer were still running.
    for (int i = 0; i < 10; ++i)
        runtime->step();
    EXPECT_EQ(count("start"), 1);
}

TEST_F(QVMainTest, InTheSimulatorTheAdUnitHoldsTheStartForHalfASecond) {
    // Set before main, so that the whole start sees the simulator.
    setSimulator(true);
    QVMain::main(*runtime);
    runUntilStarted();
    ASSERT_TRUE(startedAt);
    EXPECT_GE(*startedAt, 500);
    EXPECT_LT(*startedAt, 700);
}

TEST_F(QVMainTest, SystemEventsReachTheGameOnlyOnceItExists) {
    QVMain::main(*runtime);
    // No frame has run yet, so there is no game to receive this and the event must pass without a
    // trace.
    runtime->injectSystem("applicationSuspend");
    EXPECT_EQ(count("applicationSuspend"), 0);
    runUntilStarted();
    runtime->injectSystem("applicationSuspend");
    runtime->injectSystem("applicationResume");
    // The game table has no operation of this name; the event must get through without one.
    runtime->injectSystem("applicationStart");
    EXPECT_EQ(count("applicationSuspend"), 1);
    EXPECT_EQ(count("applicationResume"), 1);
}

TEST_F(QVMainTest, StartAndResumptionAreTheAnalyticsServicesLoadEventsOnceTheGameExists) {
    const std::string config = qv::configQV().libConfigPath + "QVAnalyticsConfig";
    qv::ModuleRegistry::shared().registerModule(config, [](const std::string&) {
        return Value(Table::of(
            {{"omniataApiKey", Value(Table::of({{"production", Value(Table::of({{"google", "om-key"}}))}}))}}));
    });
    setSimulator(true); // the service's user id is "SIMULATOR"
    // The recorded calls are shared between tests, so earlier ones are cleared before counting.
    qv::QVAnalyticsPluginSubstitutes::clearCalls();
    auto loads = [] {
        int n = 0;
        for (const auto& call : qv::QVAnalyticsPluginSubstitutes::callsOf(qv::kOmniataPluginName))
            n += call.function == "trackLoad";
        return n;
    };
    QVMain::main(*runtime);
    // Too early to count: the game does not exist, so this start must not be reported as a load.
    runtime->injectSystem("applicationStart");
    EXPECT_EQ(loads(), 0);
    runUntilStarted();
    runtime->injectSystem("applicationStart");
    runtime->injectSystem("applicationResume");
    runtime->injectSystem("applicationSuspend");
    // One load for the start and one for the resumption; the suspension adds none.
    EXPECT_EQ(loads(), 2);
    EXPECT_EQ(count("applicationResume"), 1);
    // This module belongs to the test alone and TearDown does not know its name, so its value and
    // its loader are removed here.
    qv::unrequire(config);
    qv::ModuleRegistry::shared().unregisterModule(config);
}

TEST_F(QVMainTest, ALaunchNotificationIsDispatched) {
    std::vector<std::string> seen;
    // The listener has to be in place before main, because the notification is sent during that
    // call: the list is checked before any frame has run.
    runtime->addEventListener("notification", Value([&](const Args& a) {
                                  seen.push_back(a[0].tableOr()->get("alert").toString());
                                  return Args{};
                              }));
    QVMain::main(*runtime,
                 Table::of({{"notification",
                             Value(Table::of({{"name", "notification"}, {"alert", "Your pie is ready"}}))}}));
    EXPECT_EQ(seen, std::vector<std::string>{"Your pie is ready"});
    runUntilStarted(); // no task is left suspended when the test ends
}

TEST_F(QVMainTest, ABlockedVersionHoldsTheGameUntilTheScreenLetsItGoOn) {
    // A minimum of 1e9 is far above the versionCode 10 written below, so the version counts as
    // blocked.
    tags.set("MinimumVersionCode", 1e9);
    testsupport::writeFile(engine::files::pathFor("QVBuildSettings.json", engine::files::Folder::Resource),
                           R"({"version":"1.0","versionCode":10})");
    // The file is new, so the settings must be read again before the start compares versions.
    qv::QVBuildSettingsInfo::reload();
    const int requestsBefore = qv::QVVersionChecker::blockedPopupRequests();
    QVMain::main(*runtime);
    // About 6.7 seconds of frames, more than twice the 3000 ms hold, so a missing start can only
    // come from the blocked version.
    runUntilStarted(400);
    EXPECT_FALSE(startedAt);
    EXPECT_EQ(count("createInstance"), 0);
    EXPECT_EQ(qv::QVVersionChecker::blockedPopupRequests(), requestsBefore + 1);
    // The waiting task runs on at once inside the screen's callback, up to its next yield.
    qv::QVVersionChecker::continueFromBlockedVersionPopup();
    EXPECT_EQ(count("createInstance"), 1);
    // Creation happened inside the callback, but the start operation still needs further frames.
    runUntilStarted();
    EXPECT_TRUE(startedAt);
}

TEST_F(QVMainTest, AFaultyLoadingConfigurationStopsTheStart) {
    // The loader makes each case's record anew: the library's require remembers a module's value
    // as long as something holds it.
    struct Case {
        // An empty function stands for a module that is not registered at all.
        std::function<Value()> config;
        const char* message;
    };
    const Case cases[] = {
        {nullptr, "QVLoadingConfig missing or is not a table"},
        {[] {
             return Value(Table::of({{"loadingTime", 1000}}));
         },
         "QVLoadingConfig must not have a loadingTime field"},
        {[] {
             return Value(Table::of({{"callback", Value([](const Args&) { return Args{}; })}}));
         },
         "QVLoadingConfig.callback is never called with QVMain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Without this, a record remembered from the previous case could be returned in place of
        // the new one.
        qv::ModuleRegistry::shared().forget(loadingConfigName());
        if (!c.config)
            qv::ModuleRegistry::shared().unregisterModule(loadingConfigName());
        else
            qv::ModuleRegistry::shared().registerModule(
                loadingConfigName(), [make = c.config](const std::string&) { return make(); });
        try {
            QVMain::main(*runtime);
            // ADD_FAILURE records the failure without leaving the test, so the remaining cases
            // still run.
            ADD_FAILURE() << "the start went on";
        } catch (const qv::AssertionError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // The configuration is checked before the scheduler is made, so a refused start leaves no
        // tasks behind.
        EXPECT_FALSE(QVMain::taskStart().nonPreemptionManager) << "no task was prepared";
        // Clears what the stopped start left, so the next case begins from nothing.
        QVMain::resetTaskStart();
    }
}

} // namespace
