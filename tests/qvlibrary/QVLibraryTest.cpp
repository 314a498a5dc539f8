/*
 * Starts the whole library on a fresh runtime and checks what it leaves behind: published globals,
 * their order, loaded units and installed constructors. Modules are found through a program-wide
 * registry that remembers what it has loaded, so a test that needs a module to load again makes
 * the registry forget it first. The fixture registers a small rating configuration before the
 * start and afterwards resets the shared units. One test takes a module out of the registry to
 * show that the rest still load.
 */
#include "qvlibrary/QVLibrary.hpp"

#include "PersistenceFixture.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/services/Plugins.hpp"
#include "engine/widget/Control.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVAnalytics.hpp"
#include "qvlibrary/QVAudio/QVAudio.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVFB.hpp"
#include "qvlibrary/QVGameNetwork.hpp"
#include "qvlibrary/QVLogger.hpp"
#include "qvlibrary/QVMoreGames.hpp"
#include "qvlibrary/QVNatives/QVAppTracker.hpp"
#include "qvlibrary/QVNatives/QVFacebookAppEvents.hpp"
#include "qvlibrary/QVOmniata.hpp"
#include "qvlibrary/QVTagsManager.hpp"
#include "qvlibrary/QVMain.hpp"
#include "qvlibrary/QVInteractionManager.hpp"
#include "qvlibrary/QVProducts.hpp"
#include "qvlibrary/QVRating.hpp"
#include "qvlibrary/QVRegister.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVShop.hpp"
#include "qvlibrary/QVTableToDisk.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/RAZoz.hpp"

#include <gtest/gtest.h>
#include <memory>

namespace {

using engine::Value;

// A start touches a great deal of program-wide state, so most of this fixture is the undoing of
// it. A unit newly loaded by the start needs its reset in TearDown too, or its state carries over
// into later tests.
class QVLibraryTest : public qvtest::PersistenceFixture {
protected:
    void SetUp() override {
        PersistenceFixture::SetUp();
        useVersionConfig();
        // The rating scheduler, which the start loads, stops without the game's configuration.
        qv::ModuleRegistry::shared().registerModule(ratingConfigName(), [](const std::string&) {
            return Value(engine::Table::of({{"customEvents", Value(engine::Table::make())}}));
        });
        runtime = std::make_unique<engine::Runtime>(engine::RuntimeOptions{});
        // Installs an empty event dispatch and keeps the earlier one, so a test can set its own
        // and TearDown can still restore the first.
        previousDispatch_ = qv::setRuntimeEventDispatch({});
    }
    void TearDown() override {
        // Clears the globals by the list the start itself kept, so newly published names are
        // covered without a change here.
        for (const auto& name : qv::QVMain::publishedNames())
            qv::setGlobal(name, Value());
        qv::QVTimer::cancelAll();
        qv::setRuntimeEventDispatch(previousDispatch_);
        // The start told the store to alert the player of a failed save: no later test's store
        // may raise that alert.
        qv::QVTableToDisk::setSaveFailureListener(nullptr);
        qv::QVRatingModule::resetShared();
        qv::QVInteractionManager::resetShared();
        // The start loads the library's program-wide units: forget them, so the next test makes
        // its own (an analytics unit left here has settled whether it collects hits).
        qv::QVAnalytics::resetShared();
        qv::QVOmniata::resetShared();
        qv::QVTagsManager::resetShared();
        qv::QVFacebookAppEvents::resetShared();
        qv::QVGameNetwork::resetShared();
        qv::QVAppTracker::reset();
        qv::QVFB::reset();
        qv::QVMoreGames::reset();
        qv::QVLogger::resetShared();
        qv::RAZoz::reset();
        // Two separate things are dropped: the loaded configuration, then the loader that could
        // produce it again.
        qv::unrequire(ratingConfigName());
        qv::ModuleRegistry::shared().unregisterModule(ratingConfigName());
        // The runtime was handed to the start, so it is destroyed after the timers are cancelled
        // and the units are reset.
        runtime.reset();
        PersistenceFixture::TearDown();
    }
    static std::string ratingConfigName() { return qv::configQV().libConfigPath + "QVRatingConfig"; }
    // Finds the C++ unit behind a published global. A global that is absent or holds another type
    // gives null, so a comparison with the expected address fails cleanly instead of crashing.
    template <class T>
    static T* unitOf(const std::string& global) {
        auto module = qv::getGlobal(global).asObjectOf<qv::ModuleValue<T>>();
        return module ? module->unit() : nullptr;
    }
    std::unique_ptr<engine::Runtime> runtime;

private:
    qv::RuntimeEventDispatch previousDispatch_;
};

TEST_F(QVLibraryTest, StartPublishesTheSingletonsUnderBothNames) {
    // These counters run for the whole program, and other tests may have raised them, so the
    // checks below look for a rise of exactly one.
    const int razozBefore = qv::RAZoz::initCalls();
    const int registerBefore = qv::QVRegister::calls();
    qv::QVLibrary::start(*runtime);
    EXPECT_TRUE(qv::getGlobal("QVSettings").truthy());
    // Equal values show that the second name is an alias for the same module and not a second
    // instance.
    EXPECT_EQ(qv::getGlobal("QVSettings"), qv::getGlobal("QVSettingsFile"));
    // Comparing addresses proves that scripts and C++ code share one unit; a copy with equal
    // contents would fail.
    EXPECT_EQ(unitOf<qv::QVSettingsFile>("QVSettings"), &qv::QVSettings());
    EXPECT_TRUE(qv::getGlobal("QVProducts").truthy());
    EXPECT_EQ(qv::getGlobal("QVProducts"), qv::getGlobal("QVProductManager"));
    EXPECT_EQ(unitOf<qv::QVProductsModule>("QVProducts"), &qv::QVProducts());
    EXPECT_EQ(unitOf<qv::QVAudio>("QVAudio"), &qv::QVAudio::shared());
    EXPECT_EQ(qv::RAZoz::initCalls(), razozBefore + 1);
    EXPECT_EQ(qv::QVRegister::calls(), registerBefore + 1);
    EXPECT_TRUE(qv::QVTimer::timerFunctionsInstalled());
    // The order of publication.
    const std::vector<std::string> expected = {"QVStyle",
                                               "QVTimer",
                                               "QVTransition",
                                               "QVTransitionImproved",
                                               "QVUI",
                                               "QVSettings",
                                               "QVSettingsFile",
                                               "QVStateMachine",
                                               "QVCache",
                                               "QVDebug",
                                               "QVBackKeyListeners",
                                               "QVNotification",
                                               "QVLocalNotifications",
                                               "QVTableToFile",
                                               "QVLogger",
                                               "QVRating",
                                               "QVMoreGames",
                                               "RAZoz",
                                               "QVAudio",
                                               "QVCredits",
                                               "QVProducts",
                                               "QVProductManager",
                                               "QVShop"};
    // The vectors are compared in order, so moving a module in the start sequence fails here even
    // if the same names are published. An alias comes directly after its main name.
    EXPECT_EQ(qv::QVMain::publishedNames(), expected);
    // The rating scheduler is loaded and published, with the usage rules behind it.
    EXPECT_EQ(unitOf<qv::QVRatingModule>("QVRating"), &qv::QVRating());
    EXPECT_TRUE(qv::QVInteractionManager::sharedOrNull());
    EXPECT_TRUE(qv::getGlobal("QVMoreGames").truthy()); // published with its notification globals
    EXPECT_EQ(qv::getGlobal("kMoreGamesClosedNotification"), engine::Value("kMoreGamesClosedNotification"));
    EXPECT_TRUE(qv::getGlobal("QVUI").truthy()); // the legacy display constructors are built
}

TEST_F(QVLibraryTest, StartInstallsTheWidgetButtonAndTheStandInOfTheChosenStore) {
    const qv::StoreFlags saved = qv::QVStore();
    // All flags are cleared before one is set, so that Amazon is the one chosen store.
    qv::QVStore() = qv::StoreFlags{};
    qv::QVStore().amazon = true;
    // The selector is reloaded after the flags change, and again at the end once they are
    // restored, so that it follows the store in force.
    qv::QVConfigSelectorByStore::reload();
    // Emptied first, so that a constructor found after the start must have been installed by it.
    engine::widget::buttonConstructor() = nullptr;
    qv::QVShopModule::resetShared();
    // Loaded modules are remembered: forget the two, so their loading runs in this test.
    qv::ModuleRegistry::shared().forget("qvlibrary.QVStyle");
    qv::ModuleRegistry::shared().forget("qvlibrary.QVShop");
    qv::QVLibrary::start(*runtime);
    EXPECT_TRUE(static_cast<bool>(engine::widget::buttonConstructor()))
        << "the style factory's buttons can be made";
    EXPECT_TRUE(engine::plugins::isRegistered("QVNAmazonIAP")) << "the Amazon adapter finds its stand-in";
    // The shop unit and the plugin belong to the Amazon choice and are undone here, because the
    // fixture's TearDown resets neither.
    qv::QVShopModule::resetShared();
    engine::plugins::unregisterPlugin("QVNAmazonIAP");
    qv::QVStore() = saved;
    qv::QVConfigSelectorByStore::reload();
}

TEST_F(QVLibraryTest, AModuleMissingFromTheBuildIsAnAbsentGlobalAndNoError) {
    std::vector<std::string> errors;
    // Collects the unhandled errors alone; other events are passed over.
    qv::setRuntimeEventDispatch([&](const engine::TablePtr& event) {
        if (event->get("name") == Value("unhandledError"))
            errors.push_back(event->get("errorMessage").toString());
    });
    // Registers the full set first, so that QVAudio is the one module taken away below.
    qv::QVMain::registerModules();
    qv::setGlobal("QVAudio", Value());
    // Forgetting removes a value loaded earlier, and unregistering removes the loader. With either
    // left in place, the module could still be found. The global was cleared for the same reason,
    // as an old value would hide the absence.
    qv::ModuleRegistry::shared().forget("qvlibrary.QVAudio");
    qv::ModuleRegistry::shared().unregisterModule("qvlibrary.QVAudio");
    // Start without re-registering, so the module stays missing.
    EXPECT_NO_THROW(qv::QVMain::requireLegacy(*runtime));
    EXPECT_TRUE(qv::getGlobal("QVAudio").isNil());
    EXPECT_TRUE(qv::getGlobal("QVCredits").truthy()); // the modules after it still load
    EXPECT_TRUE(errors.empty());
    // The absence must not be reported through the recorded hits either, so each one is searched
    // for the module's name.
    for (const auto& hit : hits) // (the shop reports that this test enables no store)
        EXPECT_EQ(hit.find("QVAudio"), std::string::npos) << hit;
    // Puts the loader back in the program-wide registry for the tests that follow.
    qv::QVMain::registerModules();
}

} // namespace
