/*
 * Requires the game-start module and checks what the load leaves behind: four globals, a started
 * fbService, the achievements and leaderboards the game declares, and a pending login for a player
 * who had logged in before. Set-up only registers modules and requires the config; each test
 * writes its saved state first and requires the module afterwards. The globals, the network object
 * and the module registry are shared between tests, so tear-down undoes them.
 */
#include "game/Start/QVGameStart.hpp"

#include "game/QVConfig.hpp"
#include "game/QVConfig/QVFeatureConfigs.hpp"
#include "qvlibrary/QVAsyncData.hpp"
#include "qvlibrary/QVFB.hpp"
#include "qvlibrary/QVFBService.hpp"
#include "qvlibrary/QVGameNetwork.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/game/GameConfigFixture.hpp"

namespace {

using engine::Table;
using engine::Value;

class QVGameStartTest : public gametest::GameConfigFixture {
protected:
    void SetUp() override {
        GameConfigFixture::SetUp();
        game::QVGameStart::registerModule(registry());
        game::registerFeatureConfigModules(registry());
        qv::require(game::kQVConfigModule);
        // The library's analytics module as the library start leaves it.
        registry().registerModule(kAnalyticsModule, [](const std::string&) {
            return Value(std::make_shared<qv::LibraryModule>("QVAnalytics"));
        });
    }
    static constexpr const char* kAnalyticsModule = "qvlibrary.QVAnalytics";
    void TearDown() override {
        // An empty Value replaces each global, so that a truthy one in the next test comes from
        // that test's own load.
        for (const char* global : {"QVAnalytics", "QVGameNetwork", "QVTrialsManager", "fbService"})
            qv::setGlobal(global, Value());
        if (auto service = game::QVGameStart::fbService()) service->stop();
        qv::QVFB::reset();
        qv::unrequire(game::kQVGameStartModule);
        registry().unregisterModule(game::kQVGameStartModule);
        for (const char* name : {kAnalyticsModule, "QVConfig.QVFBConfig", "QVConfig.QVGameNetworkConfig",
                                 "QVConfig.QVMailConfig", "QVConfig.QVMoreGamesConfig", "QVConfig.QVPromoConfig"}) {
            qv::unrequire(name);
            registry().unregisterModule(name);
        }
        qv::QVGameNetwork::resetShared();
        GameConfigFixture::TearDown();
    }
};

TEST_F(QVGameStartTest, LoadingQVPublishesTheLibraryServicesAndStartsTheSocialDataService) {
    // The player's cached profile from an earlier run.
    qv::QVAsyncData::new_(Table::of({{"filename", "qvfbservice.json"}}))
        ->writeLocalDataAndSave("userInfo", Value(Table::of({{"id", "7"}})));

    // Required only now, with the profile already written, because the service's store must come
    // up with it.
    qv::require(game::kQVGameStartModule);
    for (const char* global : {"QVAnalytics", "QVGameNetwork", "QVTrialsManager", "fbService"})
        EXPECT_TRUE(qv::getGlobal(global).truthy()) << global;

    auto service = game::QVGameStart::fbService();
    ASSERT_TRUE(service);
    EXPECT_TRUE(service->started());
    // The test hands the service no profile, so the "7" shows that its store reads the same
    // qvfbservice.json that was written above.
    EXPECT_EQ(service->store().getLocalData("userInfo")["id"], Value("7"));

    // The game's declared achievement and leaderboards are the network's.
    auto achievements = qv::QVSettings().read(qv::kGameNetworkAchievementsKey).asTable();
    EXPECT_TRUE(achievements->get("myAchievement")["gameCenterId"].isString());
    EXPECT_TRUE(qv::QVGameNetwork::shared().leaderboards()->get("kLeaderboardTimeAttackHighScores").isTable());
}

TEST_F(QVGameStartTest, APlayerWhoHadLoggedInIsLoggedInAgainAtStart) {
    qv::QVSettings().write(qv::QVFB::kDidLoginKey, Value(true));
    qv::require(game::kQVGameStartModule);
    // The test makes no login call itself: the request must come from loading the module with the
    // flag set.
    auto login = qv::QVFB::currentRequest();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->type, qv::QVFB::FB_LOGIN);
}

} // namespace
