#include "engine/services/GameNetwork.hpp"

#include "engine/core/Log.hpp"
#include "tests/support/QuietConsoleTest.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

class GameNetworkTest : public testsupport::RecordingQuietTest {
protected:
    TablePtr last() const { return answers.back(); }

    testsupport::TempDir dir;
};

TEST_F(GameNetworkTest, SignInThenScoresAchievementsAndCloudData) {
    GameNetwork network(dir.path().string());
    network.init("google", recorder());
    network.update(0);
    EXPECT_EQ(last()->get("type"), Value("init"));
    EXPECT_EQ(last()->get("isError"), Value(false));
    EXPECT_FALSE(network.isConnected()) << "this network signs in with login";

    network.login(recorder());
    EXPECT_FALSE(network.isConnected());
    network.update(16);
    EXPECT_TRUE(network.isConnected());
    EXPECT_EQ(last()->get("type"), Value("login"));
    EXPECT_EQ(last()->get("data"), Value(true));

    network.submitScore("classic", 1200, recorder());
    network.unlockAchievement("firstPie", 100, true, recorder());
    network.saveCloudData("archive-text", recorder());
    network.update(32);
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_EQ(answers[2]->get("type"), Value("setHighScore"));
    EXPECT_EQ(answers[3]->get("data").asTable()->get("isCompleted"), Value(true));
    EXPECT_EQ(answers[4]->get("isError"), Value(false));

    network.loadAchievements(recorder());
    network.loadCloudData(recorder());
    network.update(48);
    TablePtr list = answers[5]->get("data").asTable();
    ASSERT_EQ(list->length(), 1u);
    EXPECT_EQ(list->get(1).asTable()->get("identifier"), Value("firstPie"));
    EXPECT_EQ(answers[6]->get("data"), Value("archive-text"));

    // Kept in the data folder for the next run.
    GameNetwork again(dir.path().string());
    EXPECT_EQ(again.cloudData(), "archive-text");
    EXPECT_EQ(again.scores()["classic"], std::vector<double>{1200});
    EXPECT_EQ(again.achievements()["firstPie"], 100);

    ASSERT_GE(network.requests().size(), 7u);
    EXPECT_EQ(network.requests()[2].type, "setHighScore");
    EXPECT_EQ(network.requests()[2].data->get("value"), Value(1200));
}

TEST_F(GameNetworkTest, FailuresAnswerWithAnError) {
    GameNetwork network(dir.path().string());
    network.submitScore("classic", 1, recorder()); // before init
    network.init("gamecenter", recorder());
    network.update(0);
    EXPECT_TRUE(network.isConnected()) << "Game Center signs in with its init";
    network.setFailing("unlockAchievement", true);
    network.unlockAchievement("firstPie", 100, false, recorder());
    network.submitScore("classic", 10, recorder());
    network.update(16);
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0]->get("isError"), Value(true));
    EXPECT_TRUE(answers[0]->get("errorMessage").isString());
    EXPECT_EQ(answers[2]->get("type"), Value("unlockAchievement"));
    EXPECT_EQ(answers[2]->get("isError"), Value(true));
    EXPECT_EQ(answers[3]->get("isError"), Value(false));
    EXPECT_TRUE(network.achievements().empty());

    network.setFailing(true);
    network.saveCloudData("x", recorder());
    network.update(32);
    EXPECT_EQ(last()->get("isError"), Value(true));
    EXPECT_EQ(network.cloudData(), "");
}

TEST_F(GameNetworkTest, CancelledSignInLeavesThePlayerSignedOut) {
    GameNetwork network(dir.path().string());
    network.init("google");
    network.setLoginCancelled(true);
    network.login(recorder());
    network.update(0);
    EXPECT_FALSE(network.isConnected());
    EXPECT_EQ(last()->get("isError"), Value(true));
    network.submitScore("classic", 5, recorder());
    network.update(16);
    EXPECT_EQ(last()->get("isError"), Value(true)) << "not signed in";
    EXPECT_TRUE(network.scores().empty());
}

TEST_F(GameNetworkTest, CorruptFileStartsEmpty) {
    testsupport::writeFile(dir.path() / "game-network.json", "{\"scores\": [");
    GameNetwork network(dir.path().string());
    EXPECT_EQ(network.cloudData(), "");
    EXPECT_TRUE(network.scores().empty());
}

TEST_F(GameNetworkTest, SocialLoginAnswersLoginRequestsAndDialogs) {
    SocialLogin social;
    social.setListener(recorder());
    EXPECT_FALSE(social.getCurrentAccessToken());
    social.request("me");
    social.login({"public_profile"});
    social.update(0);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0]->get("isError"), Value(true)) << "a request before the login fails";
    EXPECT_EQ(answers[1]->get("type"), Value("session"));
    EXPECT_EQ(answers[1]->get("phase"), Value("login"));
    TablePtr token = social.getCurrentAccessToken();
    ASSERT_TRUE(token);
    EXPECT_EQ(token->get("token"), answers[1]->get("token"));

    social.request("me");
    social.showDialog("feed", Table::of({{"name", "My pie"}}));
    social.update(16);
    EXPECT_EQ(answers[2]->get("type"), Value("request"));
    EXPECT_NE(answers[2]->get("response").asString().find("\"id\""), std::string::npos);
    EXPECT_EQ(answers[3]->get("type"), Value("dialog"));
    EXPECT_EQ(answers[3]->get("didComplete"), Value(true));

    for (auto [answer, phase] : {std::pair{SocialLogin::LoginAnswer::Cancel, "loginCancelled"},
                                 std::pair{SocialLogin::LoginAnswer::Fail, "loginFailed"}}) {
        social.logout();
        social.setLoginAnswer(answer);
        social.login();
        social.update(32);
        EXPECT_EQ(last()->get("phase"), Value(phase));
        EXPECT_FALSE(social.isLoggedIn());
    }
    EXPECT_EQ(social.requests().size(), 8u);
}

TEST_F(GameNetworkTest, SocialLoginEchoesTheSequenceNumberOfEveryCall) {
    SocialLogin social;
    social.setListener(recorder());
    social.login({"public_profile"}, 7);
    social.update(0);
    social.request("me", "GET", nullptr, 8);
    social.showDialog("feed", nullptr, {}, 9);
    social.logout(10);
    social.request("me"); // without a number: none in the answer
    social.update(16);
    ASSERT_EQ(answers.size(), 5u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(answers[i]->get("sequence"), Value(7 + i)) << i;
    EXPECT_TRUE(answers[4]->get("sequence").isNil());
}

} // namespace
} // namespace engine

namespace engine {
namespace {

TEST_F(GameNetworkTest, SettingsFileMakesRequestsFail) {
    testsupport::writeFile(dir.path() / "game-network-substitute.json",
                           R"({"fail": ["setHighScore"], "social": {"login": "cancel"}})");
    GameNetwork network(dir.path().string());
    network.init("gamecenter", recorder());
    network.update(0);
    network.submitScore("classic", 3, recorder());
    network.unlockAchievement("firstPie", 100, false, recorder());
    network.update(0);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[1]->get("isError"), Value(true));
    EXPECT_EQ(answers[2]->get("isError"), Value(false));

    SocialLogin social(dir.path().string());
    social.setListener(recorder());
    social.login();
    social.update(0);
    EXPECT_EQ(last()->get("phase"), Value("loginCancelled"));

    testsupport::writeFile(dir.path() / "game-network-substitute.json", "{oops");
    GameNetwork broken(dir.path().string());
    broken.init("gamecenter");
    broken.update(0);
    broken.submitScore("classic", 3, recorder());
    broken.update(0);
    EXPECT_EQ(last()->get("isError"), Value(false)) << "a malformed file changes nothing";
}

TEST_F(GameNetworkTest, UnansweredRequestsAreRecordedButNeverAnsweredNorCarriedOut) {
    testsupport::writeFile(dir.path() / "game-network-substitute.json", R"({"unanswered": ["unlockAchievement"]})");
    GameNetwork network(dir.path().string());
    network.init("gamecenter", recorder());
    network.update(0);
    network.unlockAchievement("firstPie", 100, false, recorder());
    network.submitScore("classic", 3, recorder());
    network.update(0);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(last()->get("type"), Value("setHighScore"));
    EXPECT_EQ(network.requests()[1].type, "unlockAchievement");
    EXPECT_TRUE(network.achievements().empty());

    network.setUnanswered("unlockAchievement", false);
    network.unlockAchievement("firstPie", 100, false, recorder());
    network.update(0);
    EXPECT_EQ(last()->get("type"), Value("unlockAchievement"));
    EXPECT_EQ(network.achievements()["firstPie"], 100);
}

} // namespace
} // namespace engine
