/*
 * Runs the QVFBv1 client against a scripted plugin and a local HTTP server and checks what is
 * sent, in which order, and what each callback receives. A client call shows up in the plugin's
 * recorded calls, the test then plays the login, answer or event, and the client passes the result
 * to the callback and moves on to the next waiting request. Scores and achievements take another
 * path: they are posted over HTTP, so those tests script the server and call settle() before
 * looking at results. Dialogs, settings, the debug flag and the engine's social login outlive a
 * single client, which is why several tests reset them by hand.
 */
#include "qvlibrary/old/QVFB-v1.hpp"

#include "engine/core/Json.hpp"
#include "engine/services/GameNetwork.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVMain.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "tests/qvlibrary/LogCapture.hpp"
#include "tests/qvlibrary/old/LegacySocialFixture.hpp"

#include <gtest/gtest.h>

using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVFBv1;

namespace {

class QVFBv1Test : public qvtest::LegacySocialFixture {
protected:
    // The base is set up before the client, which is built from the fixture's plugin and network,
    // and TearDown goes the other way round.
    void SetUp() override {
        LegacySocialFixture::SetUp();
        client = std::make_unique<QVFBv1>(plugin, &network);
    }
    void TearDown() override {
        client.reset();
        LegacySocialFixture::TearDown();
    }
    // Clears the recorded login so that later comparisons of the whole call list start from empty.
    void logIn() {
        client->login();
        plugin->loginSucceeds();
        plugin->calls.clear();
    }
    /// A callback that records the result's JSON text.
    QVFBv1::Callback record(std::vector<std::string>& into) {
        // The lambda keeps a reference to the vector, so the vector must live until the last
        // callback has run. Sorted keys give tables one fixed text to compare, and other values
        // are recorded with toString, so a boolean arrives as "true" or "false".
        return [&into](const Value& result) {
            engine::json::EncodeOptions sorted;
            sorted.sortKeys = true;
            into.push_back(result.isTable() ? engine::json::encode(result, sorted).value_or("?") : result.toString());
        };
    }

    std::unique_ptr<QVFBv1> client;
};

TEST_F(QVFBv1Test, ARequestOrALogoutWhileLoggedOutLogsInWithTheDefaultPermissionsFirst) {
    const std::string login = "login basic_info,publish_stream,user_likes,friends_likes,publish_actions";
    std::vector<std::string> results;
    client->getUserInfo(record(results));
    // The user request is held back here: just the login has reached the plugin, and "request GET
    // me" follows once the login succeeds.
    EXPECT_EQ(plugin->what(), std::vector<std::string>{login});
    EXPECT_EQ(plugin->lastAppId, "app-1");
    plugin->loginSucceeds();
    EXPECT_EQ(plugin->what(), (std::vector<std::string>{login, "request GET me"}));
    EXPECT_TRUE(client->didLogin());
    plugin->answer(R"({"id":"1234","name":"Ann"})");
    EXPECT_EQ(results, std::vector<std::string>{R"({"id":"1234","name":"Ann"})"});
    EXPECT_EQ(client->userId(), "1234");

    QVFBv1 fresh(plugin, &network);
    plugin->calls.clear();
    std::vector<std::string> loggedOut;
    fresh.logout(record(loggedOut));
    plugin->loginSucceeds();
    EXPECT_EQ(plugin->what(), (std::vector<std::string>{login, "logout"}));
    // The logout callback waits for this session event. It then gets an empty table, not the event
    // itself.
    plugin->send({{"type", "session"}, {"phase", "logout"}, {"isError", false}});
    EXPECT_EQ(loggedOut, std::vector<std::string>{"{}"});
    EXPECT_FALSE(fresh.loggedIn());
    EXPECT_FALSE(fresh.didLogin());
}

TEST_F(QVFBv1Test, WaitingRequestsRunInTheOrderTheyWereMade) {
    logIn();
    std::vector<std::string> order;
    client->likeObject("1", [&](const Value&) { order.push_back("first"); });
    client->likeObject("2", [&](const Value&) { order.push_back("second"); });
    client->likeObject("3", [&](const Value&) { order.push_back("third"); });
    // One of the three requests is in flight and two wait. Each answer finishes the current
    // request and sends the next, so three answers drain the queue.
    EXPECT_EQ(client->waitingCount(), 2u);
    for (int i = 0; i < 3; ++i)
        plugin->answer("{}");
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(plugin->what(),
              (std::vector<std::string>{"request POST 1/likes", "request POST 2/likes", "request POST 3/likes"}));
}

TEST_F(QVFBv1Test, FriendPagesReachTheCallbackAsOneListAndTheInstalledFilterKeepsOnlyInstalled) {
    logIn();
    const std::string base = server.url("/");
    std::vector<std::string> results;
    client->getUserFriendsWithApp(record(results));
    // The next link starts with the server's base address. The client cuts that off and requests
    // the rest as a path, here "me/friends?fields=name,installed&after=A".
    plugin->answer(R"({"data":[{"id":"1","installed":true},{"id":"2"}],"paging":{"next":")" + base +
                   R"(me/friends?fields=name,installed&after=A"}})");
    // Entry 3 says installed is false and entry 2 has no such member; both are dropped, so the
    // three pages end as 1, 4 and 5.
    plugin->answer(R"({"data":[{"id":"3","installed":false},{"id":"4","installed":true}],"paging":{"next":")" + base +
                   R"(me/friends?fields=name,installed&after=B"}})");
    plugin->answer(R"({"data":[{"id":"5","installed":true}]})");
    EXPECT_EQ(plugin->what(), (std::vector<std::string>{"request GET me/friends?fields=name,installed",
                                                        "request GET me/friends?fields=name,installed&after=A",
                                                        "request GET me/friends?fields=name,installed&after=B"}));
    EXPECT_EQ(results, std::vector<std::string>{
                           R"([{"id":"1","installed":true},{"id":"4","installed":true},{"id":"5","installed":true}])"});

    // Without filters every entry of every page is kept; a next page elsewhere ends the list.
    results.clear();
    plugin->calls.clear();
    client->getUserFriends(record(results));
    plugin->answer(R"({"data":[{"id":"1"},{"id":"2"}],"paging":{"next":")" + base + R"(me/friends?after=A"}})");
    // This next link points to another host. It is not followed, and the three entries gathered so
    // far are delivered as the complete list.
    plugin->answer(R"({"data":[{"id":"3"}],"paging":{"next":"https://elsewhere.example/me/friends?after=B"}})");
    EXPECT_EQ(plugin->what(), (std::vector<std::string>{"request GET me/friends", "request GET me/friends?after=A"}));
    EXPECT_EQ(results, std::vector<std::string>{R"([{"id":"1"},{"id":"2"},{"id":"3"}])"});
}

TEST_F(QVFBv1Test, AnErrorEventShowsTheErrorAndFailsEveryRequest) {
    logIn();
    std::vector<std::string> results;
    client->likeObject("1", record(results));
    client->likeObject("2", record(results));
    client->likeObject("3", record(results));
    // One event fails the request in flight and both waiting ones. Each callback gets the event
    // table, but the alert is shown once.
    plugin->send({{"type", "request"}, {"isError", true}, {"response", "The request failed."}});
    EXPECT_EQ(alerts(), std::vector<std::string>{"FB-Error: The request failed."});
    const std::string failed = R"({"isError":true,"response":"The request failed.","type":"request"})";
    EXPECT_EQ(results, (std::vector<std::string>{failed, failed, failed}));
    EXPECT_FALSE(client->currentRequest());
    EXPECT_EQ(client->waitingCount(), 0u);
    // An event while nothing is in flight is ignored, error or not.
    plugin->send({{"type", "request"}, {"isError", true}, {"response", "late"}});
    // Still the one alert from before, so the late event showed nothing.
    EXPECT_EQ(alerts().size(), 1u);
}

TEST_F(QVFBv1Test, AFailedOrCancelledLoginHandsEachWaitingCallbackTheLoginStateEvent) {
    struct Case {
        const char* phase;
        bool isError;
    };
    // A cancelled login carries isError false and a failed one true, yet both must end the login
    // and empty the queue.
    for (const Case c : {Case{"loginCancelled", false}, Case{"loginFailed", true}}) {
        QVFBv1 fresh(plugin, &network);
        std::vector<std::string> results;
        fresh.getUserInfo(record(results));
        fresh.likeObject("7", record(results));
        plugin->send({{"type", "session"}, {"phase", c.phase}, {"isError", c.isError}});
        ASSERT_EQ(results.size(), 2u) << c.phase;
        // The callbacks get the session event, so its phase must appear in each recorded text.
        for (const auto& r : results)
            EXPECT_NE(r.find(c.phase), std::string::npos) << r;
        EXPECT_FALSE(fresh.currentRequest()) << c.phase;
        EXPECT_FALSE(fresh.didLogin()) << c.phase;
        // The dialogs are shared between clients, so alerts from one case are cleared before the
        // next.
        engine::NativeDialogs::shared().reset();
    }
}

TEST_F(QVFBv1Test, PostToWallWithoutACallbackSaysMessagePostedOnlyOnSuccess) {
    logIn();
    client->postToWall(Table::of({{"message", "Cooked!"}}));
    EXPECT_EQ(plugin->what(), std::vector<std::string>{"request POST me/feed"});
    EXPECT_EQ(plugin->calls[0].params->get("message"), Value("Cooked!"));
    plugin->answer(R"({"id":"1_2"})");
    EXPECT_EQ(alerts(), std::vector<std::string>{"Share on Facebook: Message posted!"});

    engine::NativeDialogs::shared().reset();
    client->postToWall(Table::of({{"message", "Cooked!"}}));
    // The event itself is no error, but its body holds an error object. That is enough to suppress
    // "Message posted!", and no error alert appears either.
    plugin->answer(R"({"error":{"code":506,"message":"Duplicate status message"}})");
    EXPECT_TRUE(alerts().empty());
    client->postToWall(Table::of({{"message", "Cooked!"}}));
    // An error event does raise an alert, and again without the success message.
    plugin->send({{"type", "request"}, {"isError", true}, {"response", "offline"}});
    EXPECT_EQ(alerts(), std::vector<std::string>{"FB-Error: offline"});
}

TEST_F(QVFBv1Test, IdsFromOutsideGoIntoPathsOnlyWhenTheyAreSafe) {
    logIn();
    std::vector<std::string> results;
    // The first id would climb out of its path, the second would add a path part and a query, and
    // the third is empty. Each one fails at once, before anything reaches the plugin.
    for (const char* id : {"../me", "1/likes?x", ""})
        client->likeObject(id, record(results));
    EXPECT_TRUE(plugin->calls.empty());
    EXPECT_EQ(results, (std::vector<std::string>(3, R"({"isError":true})")));
}

TEST_F(QVFBv1Test, AchievementsCountAsCompletedOnSuccessOrTheAlreadyCompletedCode) {
    struct Case {
        int status;
        const char* body;
        bool didComplete;
    };
    // The body decides as well as the status: code 3501 counts as completed despite the 400, code
    // 100 does not, and a body that is not JSON with a 500 is a plain failure.
    const Case cases[] = {
        {200, "true", true},
        {400, R"({"error":{"code":3501,"message":"already completed"}})", true},
        {400, R"({"error":{"code":100,"message":"bad achievement"}})", false},
        {500, "down", false},
    };
    logIn();
    // The achievement path begins with the user's id, so the client has to learn it from a user
    // answer first.
    client->getUserInfo([](const Value&) {});
    plugin->answer(R"({"id":"1234"})");
    for (const auto& c : cases) {
        server.answer(c.status, c.body);
        std::vector<std::string> results;
        client->completeAchievement("https://example.test/ach/first pot", record(results));
        // The post goes over HTTP and not through the plugin, so the callback's result is there to
        // check after settling.
        settle();
        EXPECT_EQ(results, std::vector<std::string>{std::string(R"({"didComplete":)") +
                                                    (c.didComplete ? "true" : "false") + "}"})
            << c.body;
    }
    // The achievement address is escaped as a single query value: its slashes become %2F and the
    // space in "first pot" becomes %20.
    EXPECT_EQ(served().at(0),
              "POST /1234/achievements?achievement=https%3A%2F%2Fexample.test%2Fach%2Ffirst%20pot"
              "&access_token=app-secret-token");
}

TEST_F(QVFBv1Test, ScoresArePostedForTheLearnedUserAndNotWithoutOne) {
    logIn();
    std::vector<std::string> results;
    // No user id is known yet, so the client asks for the user before it can build the score path.
    client->setScore(Value(120), record(results));
    EXPECT_EQ(plugin->what(), std::vector<std::string>{"request GET me"});
    // An answer without an id ends the attempt quietly: nothing is posted and the callback is not
    // called.
    plugin->answer(R"({"name":"no id"})");
    settle();
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(served().empty());

    // The failed lookup left no id behind, so this call asks for the user again and posts after
    // the answer.
    client->setScore(Value(120), record(results));
    plugin->answer(R"({"id":"1234"})");
    server.answer(200, "true");
    settle();
    // A 200 whose body holds an error object still counts as a failure, hence the second result
    // "false".
    server.answer(200, R"({"error":{"code":200,"message":"no permission"}})");
    // The id is known by now, so this score is posted without another user request to answer.
    client->setScore(Value(130), record(results));
    settle();
    EXPECT_EQ(served(), (std::vector<std::string>{"POST /1234/scores?score=120&access_token=app-secret-token",
                                                  "POST /1234/scores?score=130&access_token=app-secret-token"}));
    EXPECT_EQ(results, (std::vector<std::string>{"true", "false"}));

    // A user id from the answer that cannot go into a path: no request, a failure.
    QVFBv1 other(plugin, &network);
    other.login();
    plugin->loginSucceeds();
    other.setScore(Value(1), record(results));
    plugin->answer(R"({"id":"12/../../x"})");
    settle();
    EXPECT_EQ(results.back(), "false");
    // The count stays at the two earlier posts: the bad id was refused before a request was made.
    EXPECT_EQ(served().size(), 2u);
}

TEST_F(QVFBv1Test, DebugDumpsHideTokens) {
    // The flag is global, so it is switched off again before the checks.
    qv::configQV().debug = true;
    qvtest::LogCapture log;
    client->getUserInfo([](const Value&) {});
    plugin->loginSucceeds("user-token-42");
    plugin->answer(R"({"id":"1","access_token":"tok-in-answer"})");
    qv::configQV().debug = false;
    // These three checks prove that the dumps were written. Without them the search for tokens
    // below would also pass on an empty log.
    EXPECT_TRUE(log.contains("MAKING REQUEST OLD"));
    EXPECT_TRUE(log.contains("FB LISTENER"));
    EXPECT_TRUE(log.contains("FINISH currentRequest"));
    for (const auto& line : log.lines) {
        EXPECT_EQ(line.find("user-token-42"), std::string::npos) << line;
        EXPECT_EQ(line.find("tok-in-answer"), std::string::npos) << line;
    }
}

TEST_F(QVFBv1Test, TheModuleIsLoadedByItsVersionedNameWithItsOperations) {
    qv::QVMain::registerModules();
    const TablePtr module = qv::require("qvlibrary.QVFB-v1").tableOr();
    ASSERT_TRUE(module);
    for (const char* name : {"login", "logout", "postToWall", "getUserFriendsWithApp", "setScore",
                             "completeAchievement", "didLogin"})
        EXPECT_TRUE(module->get(name).isFunction()) << name;
    // The module's didLogin reads the stored setting: it answers true here although no login took
    // place.
    qv::QVSettings().write(qv::QVFB::kDidLoginKey, Value(true));
    EXPECT_EQ(module->get("didLogin").call1(), Value(true));
    // Drops the shared client and the loaded module so that neither carries over into another
    // test.
    QVFBv1::resetShared();
    qv::unrequire(qv::kQVFBv1ModuleName);
}

} // namespace

namespace {

TEST_F(QVFBv1Test, TheProgramsPluginIsTheEnginesSocialLoginWhoseLateAnswersAreDropped) {
    auto& social = engine::SocialLogin::shared();
    // The engine's social login is shared, so its answers are set explicitly instead of relying on
    // what an earlier test left.
    social.setLoginAnswer(engine::SocialLogin::LoginAnswer::Approve);
    social.setRequestsFailing(false);
    QVFBv1 real(qv::LegacySocialPlugin::engineSocialLogin(), &network);
    std::vector<std::string> results;
    real.getUserInfo(record(results));
    // One update delivers one answer. The login's answer releases the held user request, which
    // needs the second update.
    social.update(0); // the login's answer
    social.update(0); // the request's answer
    EXPECT_EQ(results, std::vector<std::string>{R"({"id":"100000000000001","name":"Player"})"});
    EXPECT_EQ(real.userId(), "100000000000001");

    // An answer to an earlier call that arrives after a later call was made is not delivered.
    auto plugin = qv::LegacySocialPlugin::engineSocialLogin();
    std::vector<std::string> events;
    // Both calls are made before any update, so the request supersedes the login and the login's
    // answer finds no listener. The one event recorded is the request's.
    plugin->login("app-1", [&](const TablePtr& e) { events.push_back(e->get("type").toString()); }, {"basic_info"});
    plugin->request("me", "", nullptr);
    social.update(0);
    EXPECT_EQ(events, std::vector<std::string>{"request"});
    social.logout();
    social.update(0);
}

} // namespace
