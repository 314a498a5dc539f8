/*
 * Drives the game network against a substitute library that records its requests, and checks which
 * identifiers, scores and flags go out and what ends up in the saved settings. A test usually
 * writes a configuration, calls start() with a store name, runs operations and then calls settle()
 * so that pending answers arrive. The configuration has to be in place before start(), because
 * loading merges it with the stored achievements. Requests are read back through sent() and saved
 * achievements through record(). Settings survive start(), so calling it twice in one test plays
 * two runs of the program.
 */
#include "qvlibrary/QVGameNetwork.hpp"

#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/qvlibrary/AssertionText.hpp"
#include "tests/qvlibrary/GameNetworkFixture.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Args;
using engine::Table;
using engine::Value;
using qv::QVGameNetwork;

class QVGameNetworkTest : public qvtest::GameNetworkFixture {
protected:
    /// Two achievements and three leaderboards with identifiers for both networks (or one).
    static void configureBoth() {
        // The gaps matter: appleOnly has no gpgsID, so a Google run has nowhere to post its score,
        // and just classic carries a multiplier.
        configure(Table::of(
            {{"achievements", Table::of({{"chef", Table::of({{"gamecenterID", "gc.chef"}, {"gpgsID", "gp.chef"}})},
                                         {"baker", Table::of({{"gamecenterID", "gc.baker"}, {"gpgsID", "gp.baker"}})}})},
             {"leaderboards",
              Table::of({{"classic", Table::of({{"gamecenterID", "gc.classic"}, {"gpgsID", "gp.classic"}, {"multiplier", 1000}})},
                         {"appleOnly", Table::of({{"gamecenterID", "gc.apple"}})}})}}));
    }
    /// A new program run: the game network loaded over a fresh substitute, its set-up answered.
    QVGameNetwork& start(const std::string& store) {
        // The store is chosen before loading, since the network picks its identifiers by store.
        // The new library starts with an empty request list, so sent() shows what this run alone
        // has asked for.
        useStore(store);
        QVGameNetwork::resetShared();
        restart();
        newLibrary();
        auto& network = QVGameNetwork::load(library.get());
        settle();
        // This refers to the shared object, which the next start() resets. A test that plays two
        // runs must take the new reference.
        return network;
    }
    /// The requests of one type as "identifier" or "category=value".
    std::vector<std::string> sent(const std::string& type) const {
        std::vector<std::string> out;
        for (const auto& r : library->requests()) {
            if (r.type != type) continue;
            if (type == "setHighScore")
                out.push_back(r.data->get("category").toString() + "=" + r.data->get("value").toString());
            else if (type == "showLeaderboards")
                out.push_back(r.data->get("category").stringOr("*") + "/" + r.data->get("timeScope").stringOr(""));
            else
                out.push_back(r.data->get("identifier").toString());
        }
        return out;
    }
    // Reads through a new settings object on each call, so the result is what was saved and not
    // what the network holds in memory.
    engine::TablePtr record(const std::string& key) const {
        return qv::QVSettings().read(qv::kGameNetworkAchievementsKey)[key].tableOr();
    }
};

TEST_F(QVGameNetworkTest, LoadingKeepsTheLeaderboardsAndMergesTheAchievementsKeepingStoredOnes) {
    // Stands for an earlier run: one achievement that the configuration also names with another
    // identifier, and one that it no longer names.
    qv::QVSettings().write(qv::kGameNetworkAchievementsKey,
                           Value(Table::of({{"myAchievement", Table::of({{"gameCenterId", "old"}, {"unlocked", true}})},
                                            {"retired", Table::of({{"gameCenterId", "gone"}})}})));
    configure(Table::of({{"achievements", Table::of({{"myAchievement", Table::of({{"gameCenterId", "new"}})},
                                                     {"second", Table::of({{"gameCenterId", "two"}})}})},
                         {"leaderboards", Table::of({{"kLeaderboardClassicHighScores",
                                                      Table::of({{"gamecenterID", "classic"}})}})}}));
    auto& network = QVGameNetwork::load();
    EXPECT_EQ(network.leaderboards()->get("kLeaderboardClassicHighScores")["gamecenterID"], Value("classic"));

    restart(); // what was merged was saved
    auto stored = qv::QVSettings().read(qv::kGameNetworkAchievementsKey).asTable();
    // For an achievement known to both sides the stored record wins whole: "old" is not replaced
    // by "new" and the unlocked flag survives. "second" is added, and "retired" stays although the
    // configuration lacks it.
    EXPECT_EQ(stored->get("myAchievement")["gameCenterId"], Value("old"));
    EXPECT_EQ(stored->get("myAchievement")["unlocked"], Value(true));
    EXPECT_EQ(stored->get("second")["gameCenterId"], Value("two"));
    EXPECT_EQ(stored->get("retired")["gameCenterId"], Value("gone"));
}

TEST_F(QVGameNetworkTest, WithoutAConfigurationThereIsNothingToKeepOrStore) {
    auto& network = QVGameNetwork::shared();
    EXPECT_TRUE(network.leaderboards()->empty());
    EXPECT_TRUE(qv::QVSettings().read(qv::kGameNetworkAchievementsKey).isNil());
    EXPECT_TRUE(network.achievements()->empty());
}

TEST_F(QVGameNetworkTest, AnUnlockNotYetAnsweredIsSentAgainAfterTheNextSuccessfulSignIn) {
    configureBoth();
    auto* network = &start("google");
    EXPECT_EQ(network->networkInUse(), "google");
    EXPECT_EQ(network->isConnected(), Value(true)); // the set-up asked for a sign-in

    // The request is still recorded, but its answer never comes, which is how a run that ends too
    // early is played.
    library->setUnanswered("unlockAchievement", true);
    int answered = 0;
    network->unlockAchievement("chef", Value([&](const Args&) -> Args { ++answered; return {}; }), true);
    settle();
    library->setUnanswered("unlockAchievement", false);
    network->unlockAchievement("baker");
    settle();
    EXPECT_EQ(sent("unlockAchievement"), (std::vector<std::string>{"gp.chef", "gp.baker"}));
    EXPECT_EQ(answered, 0);
    // Two flags are kept apart: "unlocked" is saved as soon as the player earns it, "sent" once
    // the network has answered. The pair unlocked without sent marks what the next sign-in must
    // repeat.
    EXPECT_EQ(record("chef")->get("unlocked"), Value(true));
    EXPECT_FALSE(record("chef")->get("sent").truthy());
    EXPECT_EQ(record("baker")->get("sent"), Value(true));
    EXPECT_EQ(network->isAchievementUnlocked("chef"), Value(true));
    // An achievement without a record gives nil, not false.
    EXPECT_TRUE(network->isAchievUnlocked("unknown").isNil());

    network = &start("google"); // next run: only the unanswered unlock goes out, with its banner flag
    EXPECT_EQ(sent("unlockAchievement"), (std::vector<std::string>{"gp.chef"}));
    // The banner flag was passed in the first run, so it must have been saved with the record to
    // appear here.
    EXPECT_EQ(library->requests().back().data->get("showsCompletionBanner"), Value(true));
    EXPECT_EQ(record("chef")->get("sent"), Value(true));
    network->unlockAchievement("chef"); // answered: nothing more is sent
    settle();
    EXPECT_EQ(sent("unlockAchievement").size(), 1u);
}

TEST_F(QVGameNetworkTest, AFailedSignInSkipsTheSynchronisationAndKeepsTheFlags) {
    configureBoth();
    // Unlocked but without "sent", so a successful sign-in would send it. That makes the empty
    // list below meaningful.
    qv::QVSettings().write(qv::kGameNetworkAchievementsKey,
                           Value(Table::of({{"chef", Table::of({{"gpgsID", "gp.chef"}, {"unlocked", true}})}})));
    // The file must exist before start() creates the library, so that the very first sign-in is
    // already cancelled.
    std::filesystem::create_directories(temp.path() / "network");
    testsupport::writeFile(temp.path() / "network" / "game-network-substitute.json", R"({"loginCancelled": true})");
    auto& network = start("google");
    EXPECT_EQ(sent("login").size(), 1u);
    EXPECT_TRUE(sent("unlockAchievement").empty());
    EXPECT_EQ(record("chef")->get("unlocked"), Value(true));

    // The same run can recover: a later sign-in that succeeds calls back with type "login" and
    // sends the unlock left over.
    library->setLoginCancelled(false);
    Value answer;
    network.login(Value([&](const Args& args) -> Args { answer = args.at(0); return {}; }));
    settle();
    EXPECT_EQ(answer["type"], Value("login"));
    EXPECT_EQ(sent("unlockAchievement"), (std::vector<std::string>{"gp.chef"}));
}

TEST_F(QVGameNetworkTest, ScoresGoToTheStoresNetworkWithTheMultiplierOnGoogleOnly) {
    struct Case {
        const char* store;
        std::vector<std::string> scores;
        std::string shown;
    };
    // Score 7 on classic becomes 7 * 1000 = 7000 on Google and stays 7 on Apple. On Google,
    // appleOnly is dropped for want of an identifier. Asking for classic opens that board on Apple
    // but the general list on Google.
    const Case cases[] = {
        {"google", {"gp.classic=7000"}, "*/"},
        {"apple", {"gc.classic=7", "gc.apple=7"}, "gc.classic/Week"},
        {"amazon", {}, "*/"},
    };
    for (const auto& c : cases) {
        configureBoth();
        auto& network = start(c.store);
        network.postHighScore("classic", 7);
        network.postHighScore("appleOnly", 7);
        network.showLeaderboard("classic");
        EXPECT_EQ(sent("setHighScore"), c.scores) << c.store;
        if (std::string(c.store) != "amazon") {
            EXPECT_EQ(sent("showLeaderboards"), std::vector<std::string>{c.shown}) << c.store;
        }
    }
    // Without a board name Apple falls back to the general list too.
    auto& network = start("apple");
    network.showLeaderboard();
    EXPECT_EQ(sent("showLeaderboards"), std::vector<std::string>{"*/"});
}

TEST_F(QVGameNetworkTest, PostingWithoutABoardOrScoreIsRefused) {
    configureBoth();
    auto& network = start("google");
    // A missing or unknown board raises an assertion, whereas a missing score is just logged. None
    // of the three calls may leave a request behind.
    EXPECT_EQ(qvtest::assertionOf([&] { network.postHighScore(Value(), 3); }),
              "ERROR : QVGameNetwork : postHighScore - boardID cannot be nil");
    EXPECT_EQ(qvtest::assertionOf([&] { network.postHighScore("nope", 3); }),
              "ERROR : QVGameNetwork : postHighScore - No leaderboard was found with boardID nope");
    network.postHighScore("classic", Value());
    EXPECT_TRUE(log.contains("WARNING : QVGameNetwork : trying to post nil score to Game Center"));
    EXPECT_TRUE(sent("setHighScore").empty());
}

TEST_F(QVGameNetworkTest, ResettingOnGameCenterForgetsUnlocksOnceTheNetworkAgrees) {
    configureBoth();
    auto& network = start("apple");
    network.unlockAchievement("chef");
    settle();
    EXPECT_EQ(sent("unlockAchievement"), (std::vector<std::string>{"gc.chef"}));
    network.resetAchievements();
    // Resetting works in two steps: "sent" is cleared at once, but "unlocked" waits for the
    // network's answer, which settle() delivers.
    EXPECT_FALSE(record("chef")->get("sent").truthy());
    EXPECT_EQ(record("chef")->get("unlocked"), Value(true));
    settle();
    EXPECT_FALSE(record("chef")->get("unlocked").truthy());
}

TEST_F(QVGameNetworkTest, LogoutCallsBackAfterOneMillisecondWithoutWaitingForTheLibrary) {
    configureBoth();
    auto& network = start("google");
    Value answer;
    network.logout(Value([&](const Args& args) -> Args { answer = args.at(0); return {}; }));
    // The callback must not run inside logout() itself; it needs the clock to move, and 20 is well
    // past the one millisecond.
    EXPECT_TRUE(answer.isNil());
    runtime->advance(20);
    ASSERT_TRUE(answer.isTable());
    EXPECT_TRUE(answer.asTable()->empty());
}

TEST_F(QVGameNetworkTest, InTheSimulatorEveryOperationIsInert) {
    configureBoth();
    setSimulator(true);
    useStore("google");
    // Built by hand because this test does not go through start().
    library = std::make_unique<engine::GameNetwork>((temp.path() / "network").string());
    auto& network = QVGameNetwork::load(library.get());
    network.unlockAchievement("chef");
    // With a nil board this call would raise an assertion on a device, so it also shows that the
    // simulator check comes before the argument checks.
    network.postHighScore(Value(), Value());
    network.showLeaderboard("classic");
    network.login();
    settle();
    EXPECT_TRUE(network.isInert());
    EXPECT_TRUE(network.isConnected().isNil());
    EXPECT_TRUE(network.isAchievementUnlocked("chef").isNil());
    EXPECT_TRUE(library->requests().empty());
    // Even the merge at loading is skipped: the configuration names two achievements, yet nothing
    // was saved.
    EXPECT_TRUE(qv::QVSettings().read(qv::kGameNetworkAchievementsKey).isNil());
}

} // namespace
