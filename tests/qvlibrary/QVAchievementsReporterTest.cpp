#include "qvlibrary/QVAchievementsReporter.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/services/GameNetwork.hpp"
#include "qvlibrary/QVAchievementsManager.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVFB.hpp"
#include "qvlibrary/QVGameNetwork.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/old/QVFB-v1.hpp"
#include "tests/qvlibrary/PersistenceFixture.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

class QVAchievementsReporterTest : public qvtest::PersistenceFixture {
protected:
    void SetUp() override {
        PersistenceFixture::SetUp();
        runtime = std::make_unique<engine::Runtime>();
        engine::Runtime* rt = runtime.get();
        // The dispatch function holds a raw pointer to the runtime, so it must be replaced before
        // the runtime is destroyed. The earlier function is kept for that purpose.
        previousDispatch_ = qv::setRuntimeEventDispatch([rt](const TablePtr& e) { rt->dispatchEvent(e); });
        savedStore_ = qv::QVStore();
        // The flags are emptied before one is set, so no store left from elsewhere is active
        // beside it; the reload comes after the change.
        qv::QVStore() = qv::StoreFlags{};
        qv::QVStore().apple = true;
        qv::QVConfigSelectorByStore::reload();
        // Maps the achievement name "pie" to "gc.pie". Because the two differ, a test can tell
        // that the identifier was looked up and not passed through.
        qv::ModuleRegistry::shared().registerModule(kNetworkConfig, [](const std::string&) {
            return Value(Table::of({{"achievements", Table::of({{"pie", Table::of({{"gamecenterID", "gc.pie"}})}})}}));
        });
        std::filesystem::create_directories(temp.path() / "network");
        library = std::make_unique<engine::GameNetwork>((temp.path() / "network").string());
        qv::QVGameNetwork::load(library.get());
        library->update(0);
        // Started last, when the dispatch, the configuration and the network library that a report
        // passes through are in place.
        qv::QVAchievementsReporter::init();
    }
    void TearDown() override {
        // The reporter stops first, so that it no longer listens while the things it reports to
        // are taken down.
        qv::QVAchievementsReporter::shutdown();
        useLegacyClient(false);
        qv::QVFBv1::registerModule(qv::ModuleRegistry::shared()); // the library's own loader again
        qv::setGlobal("AchievementsManager", Value());
        qv::QVGameNetwork::resetShared();
        qv::unrequire(kNetworkConfig);
        qv::ModuleRegistry::shared().unregisterModule(kNetworkConfig);
        qv::QVStore() = savedStore_;
        qv::QVConfigSelectorByStore::reload();
        // Must come before runtime.reset(), since the function installed by SetUp points into that
        // runtime.
        qv::setRuntimeEventDispatch(previousDispatch_);
        runtime.reset();
        PersistenceFixture::TearDown();
    }
    static constexpr const char* kNetworkConfig = "QVConfig.QVGameNetworkConfig";
    static constexpr const char* kLegacyModule = "qvlibrary.old.QVFB-v1";

    /// A stand-in of the older social-network client that records the URLs it is given (or, with
    /// false, no such client).
    void useLegacyClient(bool present) {
        // Any earlier client is removed whichever value is passed, so a call with true starts from
        // a clean registration and a call with false simply stops after the removal.
        auto& registry = qv::ModuleRegistry::shared();
        qv::unrequire(qv::kLegacySocialClientModule);
        registry.unregisterModule(kLegacyModule);
        registry.forget(kLegacyModule);
        if (!present) return;
        // The loader and the function it returns capture the fixture, so they must not stay
        // registered after the test; TearDown removes them with useLegacyClient(false).
        registry.registerModule(kLegacyModule, [this](const std::string&) {
            return Value(Table::of({{"completeAchievement", Value([this](const Args& args) -> Args {
                                         completed.push_back(args.at(0).toString());
                                         return {};
                                     })}}));
        });
    }
    /// A manager whose one achievement carries both reports.
    qv::QVAchievementsManagerPtr manager(const TablePtr& extra = nullptr) {
        auto achievement = Table::of({{"id", "a"},
                                      {"achievementID", "pie"},
                                      {"facebookURL", "https://x.example/pie"},
                                      {"conditions", Table::of({{"bake", Table::of({{"value", 1}})}})}});
        // The extra table replaces the default achievement as a whole; no field is merged in.
        if (extra) achievement = extra;
        return qv::QVAchievementsManager::new_(
            Table::of({{"achievements", Table::list({achievement})}, {"achievementsBufferSize", 1}}));
    }
    // Reads the library's full request list on each call, so the result grows during a test and an
    // unchanged size means that nothing new was sent. A request that shows the banner gets the
    // suffix, as in "gc.pie+banner".
    std::vector<std::string> unlocks() const {
        std::vector<std::string> out;
        for (const auto& r : library->requests())
            if (r.type == "unlockAchievement")
                out.push_back(r.data->get("identifier").toString() + (r.data->get("showsCompletionBanner").truthy() ? "+banner" : ""));
        return out;
    }

    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::GameNetwork> library;
    std::vector<std::string> completed;
    qv::RuntimeEventDispatch previousDispatch_;
    qv::StoreFlags savedStore_;
};

TEST_F(QVAchievementsReporterTest, ACompletionIsUnlockedOnTheGameNetworkWithTheManagersBannerFlag) {
    EXPECT_TRUE(qv::QVAchievementsReporter::isListening());
    auto achievements = manager();
    // The condition asks for a value of 1 and the event brings 1, so this single post completes
    // the achievement.
    achievements->postEvent("bake", Table::of({{"value", 1}}));
    EXPECT_EQ(unlocks(), (std::vector<std::string>{"gc.pie+banner"}));
    EXPECT_TRUE(completed.empty()); // not logged in to the social network

    auto quiet = manager(Table::of({{"id", "b"}, {"info", Table::make()}})); // no achievementID
    quiet->setShowBanner(false);
    // Lists count from 1, so get(1) is the first and sole achievement.
    quiet->forceCompleteAchievement(quiet->loadedAchievements()->get(1).asTable());
    EXPECT_EQ(unlocks().size(), 1u);

    qv::QVAchievementsReporter::shutdown();
    // The manager still completes the achievement, but the count stays at 1 because the reporter
    // no longer listens.
    achievements->forceCompleteAchievement(achievements->loadedAchievements()->get(1).asTable());
    EXPECT_EQ(unlocks().size(), 1u);
}

TEST_F(QVAchievementsReporterTest, TheSocialReportGoesToTheOlderClientOnlyWhileLoggedInAndWhenItIsPresent) {
    qv::QVSettings().write(qv::QVFB::kDidLoginKey, Value(true));
    auto achievements = manager();
    const TablePtr a = achievements->loadedAchievements()->get(1).asTable();
    useLegacyClient(false);
    achievements->forceCompleteAchievement(a); // no older client: skipped
    EXPECT_TRUE(completed.empty());

    useLegacyClient(true);
    // The client was registered after init() and after a skipped report, so it has to be looked up
    // at the time of the report. Forcing the same achievement again also reports it again.
    achievements->forceCompleteAchievement(a);
    EXPECT_EQ(completed, (std::vector<std::string>{"https://x.example/pie"}));

    // The client is still present here, so the login flag alone holds the report back and the
    // count stays at 1.
    qv::QVSettings().write(qv::QVFB::kDidLoginKey, Value(false));
    achievements->forceCompleteAchievement(a);
    EXPECT_EQ(completed.size(), 1u);
}

} // namespace
