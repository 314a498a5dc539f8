/*
 * Checks the smaller feature configurations: reminders, sharing, promotion, mail, high scores,
 * achievements and push. Texts and links are read straight from the functions that make them, once
 * with the default settings and once with a web host filled in. The high score and achievement
 * configurations are loaded through the game's own registration and handed to the library's
 * managers, which shows that the managers can run on them. Registration, published globals and the
 * push object are shared by the process, so the second fixture undoes them after each test.
 */
#include "game/QVConfig/QVFeatureConfigs.hpp"
#include "game/BuildSettings.hpp"
#include "game/QVConfig/QVLocalNotificationsConfig.hpp"

#include "qvlibrary/QVAchievementsManager.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVHighScoresManager.hpp"
#include "qvlibrary/QVPush.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "qvlibrary/QVVersion.hpp"
#include "tests/qvlibrary/AssertionText.hpp"
#include "tests/game/GameFixture.hpp"

#include <gtest/gtest.h>

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// For configurations made by calling their functions directly, with nothing registered beyond what
// the base fixture sets up.
class FeatureConfigsTest : public gametest::GameFixture {};

/// The feature configurations registered by the game's own registration, as the library finds them.
class RegisteredFeatureConfigsTest : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game::registerFeatureConfigModules(qv::ModuleRegistry::shared());
    }
    void TearDown() override {
        for (const char* name : {"QVFBConfig", "QVGameNetworkConfig", "QVMailConfig", "QVMoreGamesConfig",
                                 "QVPromoConfig", "QVHighScoresManagerConfig", "QVAchievementsManagerConfig",
                                 "QVPushConfig"}) {
            // The library looks its configurations up under a path prefix, so the same prefix is
            // needed to load, drop and unregister them.
            const std::string path = qv::configQV().libConfigPath + name;
            qv::unrequire(path);
            qv::ModuleRegistry::shared().unregisterModule(path);
        }
        // Loading the achievement module publishes these globals, and unregistering the module
        // does not take them back.
        qv::setGlobal(game::kAchievementEvent, Value());
        qv::setGlobal(game::kAchievementEvent2, Value());
        // Clears the shared push object, so an attempt to load it does not reach the next test.
        qv::QVPush::resetShared();
        GameFixture::TearDown();
    }
    // Loads a configuration by its short name as the library would. A module need not yield a
    // table, so callers assert the result before using it.
    static TablePtr config(const std::string& name) {
        return qv::require(qv::configQV().libConfigPath + name).tableOr();
    }
    // Turns a list into plain values that can be compared in one step, in list order. With a key
    // it takes that field of each entry, and with null the entry itself.
    static std::vector<Value> listOf(const TablePtr& list, const char* key) {
        std::vector<Value> values;
        for (const Value& entry : list->listValues())
            values.push_back(key ? entry[key] : entry);
        return values;
    }
};

TEST_F(FeatureConfigsTest, AFirstStartStoresDataVersionOne) {
    EXPECT_FALSE(qv::QVVersion::init()); // not versioned before
    EXPECT_EQ(qv::QVSettingsFile::shared().read("QVVersionNumber"), Value(1));
}

TEST_F(FeatureConfigsTest, TheRemindersAndTheSharedTexts) {
    const TablePtr reminders = game::makeQVLocalNotificationsConfig();
    EXPECT_EQ(reminders->get("NightNotification")["alert"], Value("Hey! I\u2019m hungry, can you cook for me?"));
    // The basic reminder is kept within a window from 7 to 20, while the night reminder has none
    // and so is not held to such hours.
    EXPECT_EQ(reminders->get("BasicLocalNotification")["timeWindow"]["from"], Value(7));
    EXPECT_EQ(reminders->get("BasicLocalNotification")["timeWindow"]["to"], Value(20));
    EXPECT_FALSE(reminders->get("NightNotification")["timeWindow"].truthy());

    const TablePtr share = game::makeQVFBConfig()->get("shareInfo").asTable();
    EXPECT_EQ(share->get("caption"), Value("Free Game for %{device_name}"));
    // Without the maker's web host (the default build) nothing links to it or is fetched from it.
    EXPECT_TRUE(share->get("link").isNil());
    EXPECT_TRUE(game::makeQVPromoConfig()->get("url").isNil());
    // Changes a copy, so the host exists for the two calls below and the default settings keep
    // none.
    game::BuildSettings deployed = game::buildSettings();
    deployed.webHost = "https://www.deployed.test";
    EXPECT_EQ(game::makeQVFBConfigFor(deployed)->get("shareInfo")["link"],
              Value("https://www.deployed.test/app/ladle-wick/"));
    EXPECT_EQ(game::makeQVPromoConfigFor(deployed)->get("url"),
              Value("https://www.deployed.test/promotions/promo-iap-pottlebrook.json"));
    // The address has to contain the game's own marker; the rest of it is left open.
    EXPECT_NE(game::makeQVMoreGamesConfig()->get("url").asString().find("?from=pottle-brook"), std::string::npos);
    const TablePtr mail = game::makeQVMailConfig()->get("Feedback").asTable();
    EXPECT_EQ(mail->get("subject"), Value("Pottlebrook - Feedback Mail"));
    EXPECT_NE(mail->get("body").asString().find("App name: Pottlebrook<br>"), std::string::npos);
}

TEST_F(RegisteredFeatureConfigsTest, TheHighScoreTemplateKeepsEachCategoryBestFirstForItsLeaderboard) {
    const TablePtr scores = config("QVHighScoresManagerConfig");
    ASSERT_TRUE(scores);
    // One manager serves both categories, so scores added to the first must not turn up in the
    // second, which has to hold exactly its own four.
    auto manager = qv::QVHighScoresManager::new_(scores);
    struct Case {
        const char* category;
        const char* leaderboard;
    };
    for (const Case& c : {Case{"kHighScoreCategoryClassic", "kLeaderboardClassicHighScores"},
                          Case{"kHighScoreCategoryTimeAttack", "kLeaderboardTimeAttackHighScores"}}) {
        SCOPED_TRACE(c.category);
        const TablePtr category = manager->getConfigForCategory(c.category);
        EXPECT_EQ(category->get("leaderboard"), Value(c.leaderboard));
        EXPECT_EQ(category->get("size"), Value(10));
        // The scores come in mixed order, so the sorted result is the manager's work and not the
        // order of adding. Four scores fit in the ten places, so none is dropped.
        for (double score : {30, 70, 10, 50})
            manager->addScoreToCategory(c.category, Value(score));
        EXPECT_EQ(listOf(manager->getHighScoresForCategory(c.category), nullptr),
                  (std::vector<Value>{Value(70), Value(50), Value(30), Value(10)}));
    }
}

TEST_F(RegisteredFeatureConfigsTest, TheAchievementTemplateRunsOnItsSampleEventsThreeAtATime) {
    const TablePtr achievements = config("QVAchievementsManagerConfig");
    // Loading has to come before the globals are read, because it is the loading that sets them.
    ASSERT_TRUE(achievements);
    // Loading the module publishes the sample events under their own names.
    EXPECT_EQ(qv::getGlobal("kAchievementEvent"), Value("kAchievementEvent"));
    EXPECT_EQ(qv::getGlobal("kAchievementEvent2"), Value("kAchievementEvent2"));
    const TablePtr list = achievements->get("achievements").asTable();
    // The titles are collected in order, which pins both the number of achievements and their
    // sequence. The manager hands them out in that sequence below.
    std::vector<Value> titles;
    for (const Value& entry : list->listValues())
        titles.push_back(entry["info"]["titleLabel"]);
    EXPECT_EQ(titles, (std::vector<Value>{Value("ACHIEVEMENT #1 FIX"), Value("ACHIEVEMENT #2"),
                                          Value("ACHIEVEMENT #3"), Value("ACHIEVEMENT #4"),
                                          Value("ACHIEVEMENT #5"), Value("ACHIEVEMENT #6"),
                                          Value("ACHIEVEMENT #7"), Value("ACHIEVEMENT #8")}));

    auto manager = qv::QVAchievementsManager::new_(Value(achievements));
    manager->init();
    // The second has no id of its own and takes its place in the list.
    EXPECT_EQ(listOf(manager->getCurrentAchievements().first, "id"),
              (std::vector<Value>{Value("myAchievementId1"), Value(2), Value("myAchievementId3")}));
    // The event carries a value of 1, which completes the first achievement and leaves the second
    // and third open.
    manager->postEvent("kAchievementEvent", Table::of({{"value", 1}}));
    EXPECT_EQ(listOf(manager->getCurrentCompletedAchievements(), "id"), (std::vector<Value>{Value("myAchievementId1")}));
    // Positions 2 and 3 move up and the fourth fills the free place, so there are still three at a
    // time.
    EXPECT_EQ(listOf(manager->getCurrentAchievements(true).first, "id"),
              (std::vector<Value>{Value(2), Value("myAchievementId3"), Value("myAchievementId4")}))
        << "the completed one makes room for the next";
}

TEST_F(RegisteredFeatureConfigsTest, PushHasNoConfigurationSoItsFeatureCannotLoad) {
    // A loader is registered, so the failure below comes from what the loader yields and not from
    // a missing registration.
    EXPECT_TRUE(qv::ModuleRegistry::shared().hasLoader(qv::configQV().libConfigPath + "QVPushConfig"));
    EXPECT_FALSE(qv::require(qv::configQV().libConfigPath + "QVPushConfig").isTable()) << "no table";
    // Loading push stops at an assertion. The helper catches its text so that the message can be
    // compared and the test goes on.
    EXPECT_EQ(qvtest::assertionOf([] { qv::QVPush::load(); }), "ERROR : QVPush : load - QVPushConfig not found");
    // The failed load must not leave a half-made object behind for later callers.
    EXPECT_EQ(qv::QVPush::loaded(), nullptr);
}

} // namespace
