/*
 * Runs the QVFBv2 client against a scripted plugin, with a local HTTP server for picture downloads
 * and a runtime whose clock the tests move for timeouts. A request made while logged out starts a
 * basic login, then a permissions read, and goes out after that; if it needs permissions that were
 * not granted, one more login and read come in between. Tests must play these answers in that
 * order, which firstLogin() and grant() do. Many tests begin with a user request, a first login
 * and an empty answer, which leaves a logged-in client with known permissions and an empty queue.
 */
#include "qvlibrary/old/QVFB-v2.hpp"

#include "engine/core/Json.hpp"
#include "engine/data/Digest.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/QVAnalytics.hpp"
#include "qvlibrary/QVMain.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "tests/qvlibrary/LogCapture.hpp"
#include "tests/qvlibrary/old/LegacySocialFixture.hpp"

#include <filesystem>
#include <gtest/gtest.h>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVFBv2;

namespace {

// The first login asks for the basic permission alone; wider lists are asked for in a later login.
const char* kFirstLogin = "login basic_info";
const char* kPermissionsRead = "request GET me/permissions";

class QVFBv2Test : public qvtest::LegacySocialFixture {
protected:
    void SetUp() override {
        LegacySocialFixture::SetUp();
        client = std::make_unique<QVFBv2>(plugin, &network);
    }
    void TearDown() override {
        client.reset();
        LegacySocialFixture::TearDown();
    }
    /// The answer to a permissions read granting `names`.
    void grant(std::initializer_list<const char*> names) {
        // Builds the answer as one object inside the data list, for example
        // {"data":[{"basic_info":1,"publish_stream":1}]}. The comma is put before each name except
        // the first.
        std::string granted;
        for (const char* n : names)
            granted += std::string(granted.empty() ? "" : ",") + "\"" + n + "\":1";
        plugin->answer(R"({"data":[{)" + granted + "}]}");
    }
    /// The first login and its permissions read.
    void firstLogin(std::initializer_list<const char*> names = {"basic_info"}) {
        // The order matters: the permissions read is sent in response to the login's success, so
        // there is nothing to grant before it.
        plugin->loginSucceeds("user-token-1");
        grant(names);
    }
    /// A callback value recording the JSON of each result (sorted keys).
    Value recorder(std::vector<std::string>& into) {
        // Holds a reference to the vector, which must therefore outlive any request that may still
        // call back.
        return Value([&into](const Args& args) {
            // A call without arguments is recorded as "nil", the same as a call with a nil value.
            // A test that must tell them apart needs its own callback.
            const Value v = args.empty() ? Value() : args[0];
            engine::json::EncodeOptions sorted;
            sorted.sortKeys = true;
            into.push_back(v.isTable() ? engine::json::encode(v, sorted).value_or("?") : v.toString());
            return Args{};
        });
    }
    TablePtr withCallback(std::vector<std::string>& into, std::initializer_list<std::pair<Value, Value>> more = {}) {
        auto params = Table::of(more);
        // Set last, so it replaces any "callback" entry passed in with the other parameters.
        params->set("callback", recorder(into));
        return params;
    }

    std::unique_ptr<QVFBv2> client;
};

TEST_F(QVFBv2Test, ARequestWhileLoggedOutRunsAfterAFirstLoginAndAFreshPermissionsRead) {
    std::vector<std::string> results;
    client->getUserInfo(withCallback(results));
    EXPECT_EQ(plugin->what(), std::vector<std::string>{kFirstLogin});
    EXPECT_EQ(plugin->lastAppId, "app-1");
    firstLogin();
    EXPECT_TRUE(client->isLoggedIn());
    EXPECT_TRUE(client->didLogin());
    EXPECT_EQ(client->userAccessToken(), std::optional<std::string>("user-token-1"));
    // The permissions read sits between the login and the request, so the request runs against
    // what was really granted.
    EXPECT_EQ(plugin->what(), (std::vector<std::string>{kFirstLogin, kPermissionsRead, "request GET me"}));
    plugin->answer(R"({"id":"7","name":"Ann"})");
    EXPECT_EQ(results, std::vector<std::string>{R"({"id":"7","name":"Ann"})"});
}

TEST_F(QVFBv2Test, LoginWhileLoggedOutLogsInTwiceAndHandsOverThePermissionsReadAfterTheSecond) {
    std::vector<std::string> results;
    client->login(withCallback(results));
    firstLogin();
    // login() itself starts with the basic login and follows it at once with a second one for the
    // full list.
    EXPECT_EQ(plugin->what().back(), "login basic_info,user_likes,friends_likes,publish_stream,publish_actions");
    // The read after the first login is not handed over; the callback waits for the one after the
    // second.
    EXPECT_TRUE(results.empty());
    plugin->loginSucceeds("user-token-2");
    grant({"basic_info", "publish_stream"});
    EXPECT_EQ(results, std::vector<std::string>{R"([{"basic_info":1,"publish_stream":1}])"});
    // publish_stream is enough for a wall post, while a score needs publish_actions, which this
    // grant leaves out.
    EXPECT_TRUE(client->hasPermissionsForRequest("postToWall"));
    EXPECT_FALSE(client->hasPermissionsForRequest("setScore"));

    // Logging out while logged out logs in first, then out.
    QVFBv2 fresh(plugin, &network);
    plugin->calls.clear();
    std::vector<std::string> loggedOut;
    fresh.logout(withCallback(loggedOut));
    plugin->loginSucceeds();
    grant({"basic_info"});
    EXPECT_EQ(plugin->what(), (std::vector<std::string>{kFirstLogin, kPermissionsRead, "logout"}));
    // The callback gets the session event itself, unlike the empty table of the v1 client.
    plugin->send({{"type", "session"}, {"phase", "logout"}, {"isError", false}});
    EXPECT_EQ(loggedOut, std::vector<std::string>{R"({"isError":false,"phase":"logout","type":"session"})"});
    EXPECT_FALSE(fresh.didLogin());
}

TEST_F(QVFBv2Test, AQueuePushRequestRunsBeforeTheWaitingOnes) {
    // This request stays in flight after the login, so the three graph requests below all have to
    // queue.
    client->getUserInfo(nullptr);
    firstLogin();
    std::vector<std::string> order;
    auto graph = [&](const std::string& path, bool push) {
        auto request = std::make_shared<QVFBv2::Request>();
        request->path = path;
        // queuePush puts the request at the front of the waiting ones. It does not interrupt the
        // one in flight.
        request->queuePush = push;
        request->callback = [&order, path](const Value&) { order.push_back(path); };
        client->makeRequest(request);
    };
    graph("a", false);
    graph("b", false);
    graph("pushed", true);
    // Four answers for three recorded paths: the first finishes the user request, the others
    // "pushed", "a" and "b".
    for (int i = 0; i < 4; ++i)
        plugin->answer("{}");
    EXPECT_EQ(order, (std::vector<std::string>{"pushed", "a", "b"}));
    EXPECT_EQ(plugin->what().back(), "request GET b");
}

TEST_F(QVFBv2Test, MissingPermissionsAskForOneMoreLoginAndADeclineFailsWithoutAThird) {
    std::vector<std::string> results;
    client->setScore(withCallback(results, {{"score", 120}}));
    firstLogin();
    // The basic login did not grant publish_actions, so the client logs in again, asking for the
    // basic permission plus the missing one.
    EXPECT_EQ(plugin->what().back(), "login basic_info,publish_actions");
    plugin->loginSucceeds();
    // After the second login the permission is still absent. The request fails here instead of
    // asking again, which would trap a user who declines in a loop of logins.
    grant({"basic_info"}); // publish_actions declined
    EXPECT_EQ(results, std::vector<std::string>{R"({"isError":true})"});
    EXPECT_EQ(plugin->what(), (std::vector<std::string>{kFirstLogin, kPermissionsRead,
                                                        "login basic_info,publish_actions", kPermissionsRead}));

    // Granted: the score goes out with the token in its path.
    results.clear();
    // The earlier decline is not remembered against new requests: this one asks for the permission
    // again.
    client->setScore(withCallback(results, {{"score", 130}}));
    plugin->loginSucceeds("user-token-3");
    grant({"basic_info", "publish_actions"});
    EXPECT_EQ(plugin->what().back(), "request POST me/scores?score=130&access_token=user-token-3&");
    plugin->answer("true");
    ASSERT_EQ(results.size(), 1u);
    // A bare true is no table, so the callback gets a table that carries the text under
    // "response".
    EXPECT_NE(results[0].find(R"("response":"true")"), std::string::npos);
}

TEST_F(QVFBv2Test, ACancelledFirstLoginFailsTheWaitingAndTheQueuedRequests) {
    std::vector<std::string> results;
    client->getUserInfo(withCallback(results));
    client->getScore(withCallback(results));
    client->getReceivedRequests(withCallback(results));
    // Fails the request that started the login and the two queued behind it. Each gets false, and
    // the queued ones do not start logins of their own.
    plugin->send({{"type", "session"}, {"phase", "loginCancelled"}, {"isError", false}});
    EXPECT_EQ(results, (std::vector<std::string>{"false", "false", "false"}));
    EXPECT_FALSE(client->currentRequest());
    EXPECT_EQ(plugin->what(), std::vector<std::string>{kFirstLogin});
    EXPECT_FALSE(client->didLogin());

    // A failed permissions read after a first login fails the request that waited for it.
    results.clear();
    client->getUserInfo(withCallback(results));
    plugin->loginSucceeds();
    // The login succeeded but its permissions are unknown, so the waiting request fails just as
    // after a cancelled login.
    plugin->send({{"type", "request"}, {"isError", true}, {"response", "no permissions"}});
    EXPECT_EQ(results, std::vector<std::string>{"false"});
    // This is the whole list for the test, so the cancelled login above added no error hit.
    EXPECT_EQ(hits, std::vector<std::string>{"FB-Error: no permissions"});
}

TEST_F(QVFBv2Test, CachedPermissionsAnswerAtOnceAndInvalidatingAsksAgain) {
    client->getUserInfo(nullptr);
    firstLogin({"basic_info", "user_friends"});
    plugin->answer("{}");
    plugin->calls.clear();
    std::vector<std::string> results;
    client->getPermissions(withCallback(results));
    // The callback has run by the time getPermissions returns, from the permissions read during
    // the login and with no plugin call.
    EXPECT_EQ(results, std::vector<std::string>{R"([{"basic_info":1,"user_friends":1}])"});
    EXPECT_TRUE(plugin->calls.empty());
    client->getPermissions(withCallback(results, {{"invalidateCache", true}}));
    EXPECT_EQ(plugin->what(), std::vector<std::string>{kPermissionsRead});
}

TEST_F(QVFBv2Test, ARaisingCallbackIsPrintedAndTheQueueGoesOn) {
    client->getUserInfo(nullptr);
    firstLogin();
    plugin->answer("{}");
    qvtest::LogCapture log;
    std::vector<std::string> results;
    // This request is in flight when the next is made, so its throwing callback runs while another
    // request is still waiting.
    client->getScore(Table::of({{"callback", Value([](const Args&) -> Args { throw std::runtime_error("broken"); })}}));
    client->getScore(withCallback(results));
    plugin->answer(R"({"data":[]})");
    // The exception is caught and logged. If it escaped, the second score request would never be
    // sent or answered.
    EXPECT_TRUE(log.contains("Failed on request callback: broken"));
    plugin->answer(R"({"data":[{"score":3}]})");
    // The callback gets the data list itself, without the object around it.
    EXPECT_EQ(results, std::vector<std::string>{R"([{"score":3}])"});
}

TEST_F(QVFBv2Test, FriendPagesAreAppendedInOrderAndFilteredEntriesLeaveNoGap) {
    client->getUserInfo(nullptr);
    firstLogin({"basic_info", "user_friends"});
    plugin->answer("{}");
    plugin->calls.clear();
    std::vector<std::string> results;
    client->getUserFriends(withCallback(results));
    const std::string first = "me/friends?access_token=user-token-1&";
    EXPECT_EQ(plugin->what(), std::vector<std::string>{"request GET " + first});
    // Page one holds ids 1 to 25 and page two ids 26 to 35, so the joined list must have 35
    // entries with each id at its own position.
    std::string page1 = R"({"data":[)", page2 = R"({"data":[)";
    for (int i = 1; i <= 25; ++i)
        page1 += (i > 1 ? "," : "") + std::string(R"({"id":")") + std::to_string(i) + "\"}";
    for (int i = 26; i <= 35; ++i)
        page2 += (i > 26 ? "," : "") + std::string(R"({"id":")") + std::to_string(i) + "\"}";
    plugin->answer(page1 + R"(],"paging":{"next":")" + server.url("/") + R"(me/friends?after=X"}})");
    // The base address is cut from the next link and the rest is used as it stands apart from a
    // closing "&"; the token is not added to it.
    EXPECT_EQ(plugin->what().back(), "request GET me/friends?after=X&");
    plugin->answer(page2 + "]}");
    ASSERT_EQ(results.size(), 1u);
    const TablePtr list = engine::json::decode(results[0]).value.tableOr();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->length(), 35u);
    // Positions count from 1, so the first and the last entry show that page two was placed behind
    // page one and not over it.
    EXPECT_EQ(list->get(Value(1)).tableOr()->get("id"), Value("1"));
    EXPECT_EQ(list->get(Value(35)).tableOr()->get("id"), Value("35"));

    results.clear();
    plugin->calls.clear();
    // The keys of the fields table are added to the installed and name fields that this call needs
    // itself.
    client->getUserFriendsWithApp(withCallback(results, {{"fields", Value(Table::of({{"picture", true}}))}}));
    EXPECT_EQ(plugin->what(),
              std::vector<std::string>{"request GET me/friends?fields=installed,name,picture&access_token=user-token-1&"});
    plugin->answer(R"({"data":[{"id":"1","installed":true},{"id":"2"},{"id":"3","installed":true}]})");
    // Dropping entry 2 moves entry 3 up to position 2. A hole would keep the result from being a
    // plain list.
    EXPECT_EQ(results, std::vector<std::string>{R"([{"id":"1","installed":true},{"id":"3","installed":true}])"});
}

TEST_F(QVFBv2Test, AFirstLoginThatTimesOutFailsTheWaitingRequestOnceWithoutAnotherLogin) {
    std::vector<std::string> results;
    client->getUserInfo(withCallback(results));
    // Stops 100 short of the limit, and the next step of 200 goes 100 past it, so the timeout is
    // pinned from both sides.
    runtime->advance(QVFBv2::kDefaultTimeoutTime - 100);
    EXPECT_TRUE(results.empty());
    runtime->advance(200);
    EXPECT_EQ(results, std::vector<std::string>{"false"});
    // Three more periods show that the timeout neither retries the login nor calls the callback a
    // second time.
    runtime->advance(3 * QVFBv2::kDefaultTimeoutTime);
    EXPECT_EQ(plugin->what(), std::vector<std::string>{kFirstLogin});
    EXPECT_EQ(results.size(), 1u);

    // A Graph request that times out hands its caller nothing; a login asked for directly gets
    // the empty event.
    client->getUserInfo(nullptr);
    firstLogin();
    plugin->answer("{}");
    results.clear();
    client->getUserInfo(withCallback(results));
    runtime->advance(QVFBv2::kDefaultTimeoutTime + 100);
    client->login(withCallback(results));
    runtime->advance(QVFBv2::kDefaultTimeoutTime + 100);
    // The request's "nil" comes first and the login's "{}" second, matching the order in which
    // they timed out.
    EXPECT_EQ(results, (std::vector<std::string>{"nil", "{}"}));
}

TEST_F(QVFBv2Test, APostSendsItsSocialHitFirstAndCountsOnlyAPostedAnswer) {
    qv::QVAnalytics& analytics = qv::QVAnalytics::load(&network);
    std::vector<std::size_t> hitsAtCall;
    // The hook runs while the client is calling the plugin, so the hit count is taken at the
    // moment the dialog opens. Reading it afterwards could not prove that the hit was queued
    // first.
    plugin->onCall = [&](const std::string& what) {
        if (what.rfind("dialog", 0) == 0) hitsAtCall.push_back(analytics.pendingHitCount());
    };
    client->getUserInfo(nullptr);
    firstLogin({"basic_info", "publish_stream"});
    plugin->answer("{}");
    const std::size_t before = analytics.pendingHitCount();
    std::vector<std::string> results;
    client->postToWall(withCallback(results, {{"requestParams", Value(Table::of({{"message", "Cooked!"}}))}}));
    // Exactly one hit more than before the post, already pending when the dialog call is made.
    EXPECT_EQ(hitsAtCall, std::vector<std::size_t>{before + 1});
    EXPECT_EQ(plugin->calls.back().params->get("message"), Value("Cooked!"));
    // The post_id in the response marks a real post, and the callback gets the event without its
    // response member.
    plugin->send({{"type", "dialog"}, {"response", "fbconnect://success?post_id=1_2"}, {"isError", false}});
    client->showMessageDialog(withCallback(results));
    // Reports success and no error but has no post_id, so the client turns it into an error with
    // "User cancelled".
    plugin->send({{"type", "dialog"}, {"response", "fbconnect://success"}, {"isError", false}});
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], R"({"isError":false,"type":"dialog"})");
    EXPECT_EQ(results[1], R"({"isError":true,"response":"User cancelled","type":"dialog"})");
    // The shared analytics was loaded with this fixture's network and must not keep using it after
    // the test.
    qv::QVAnalytics::resetShared();
}

TEST_F(QVFBv2Test, DeletingAnAppRequestWithoutAnIdSendsNothing) {
    client->getUserInfo(nullptr);
    firstLogin({"basic_info", "publish_actions"});
    plugin->answer("{}");
    plugin->calls.clear();
    int calls = 0;
    Value counted([&](const Args& args) {
        ++calls;
        // The callback is called with no arguments at all here. The recorder would show that as
        // "nil", so this test counts and checks by hand.
        EXPECT_TRUE(args.empty());
        return Args{};
    });
    // The request table has no id, so there is no path to build: the callback runs once and the
    // plugin is not called.
    client->deleteRequest(Table::of({{"request", Value(Table::make())}, {"callback", counted}}));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(plugin->calls.empty());
    std::vector<std::string> results;
    client->deleteRequest(withCallback(results, {{"request", Value(Table::of({{"id", "55_66"}}))}}));
    // The deletion is sent as a POST with method=delete in the query, not as an HTTP DELETE.
    EXPECT_EQ(plugin->what(), std::vector<std::string>{"request POST 55_66?method=delete&access_token=user-token-1&"});
    client->deleteRequest(withCallback(results, {{"request", Value(Table::of({{"id", "../me"}}))}}));
    // The unsafe id is refused at once, while the deletion before it is still unanswered; that is
    // why there is a single result.
    EXPECT_EQ(results, std::vector<std::string>{"false"});
}

class QVFBv2PictureTest : public QVFBv2Test {
protected:
    void SetUp() override {
        QVFBv2Test::SetUp();
        // Content units at half a device pixel each.
        client.reset();
        // The old runtime is destroyed before the new one is built. A plain assignment would
        // construct the second while the first still existed.
        runtime.reset();
        engine::RuntimeOptions options;
        options.pixelWidth = 640;
        options.pixelHeight = 960;
        runtime = std::make_unique<engine::Runtime>(options);
        client = std::make_unique<QVFBv2>(plugin, &network);
        // The new client starts logged out, so it is logged in here and its calls are cleared; the
        // picture tests then see picture requests alone.
        client->getUserInfo(nullptr);
        firstLogin();
        plugin->answer("{}");
        plugin->calls.clear();
    }
    void answerPicture(const std::string& url) { plugin->answer(R"({"data":{"url":")" + url + R"(","is_silhouette":false}})"); }
    // Without a user the userId is nil and the request goes to "me". The 50 by 50 asked for here
    // is in content units.
    TablePtr sized(std::vector<std::string>& into, const Value& user = Value()) {
        return withCallback(into, {{"userId", user}, {"requestParams", Value(Table::of({{"width", 50}, {"height", 50}}))}});
    }
};

TEST_F(QVFBv2PictureTest, APictureIsAskedInDevicePixelsAndServedFromTheCachesWhileItsFileExists) {
    server.answer(200, "PNG");
    // The dots in this path must not influence where the file lands: the name is the SHA-256 of
    // the whole address plus its extension.
    const std::string url = server.url("/a/b/../../x.png");
    std::vector<std::string> results;
    client->getPicture(sized(results));
    // With this runtime 50 content units are 100 device pixels, and the device size is what the
    // service is asked for.
    EXPECT_EQ(plugin->what(), std::vector<std::string>{"request GET me/picture?redirect=false&width=100&height=100&"});
    answerPicture(url);
    settle();
    ASSERT_EQ(results.size(), 1u);
    const std::string name = engine::data::digest::sha256Hex(url) + ".png";
    const std::string temp = engine::files::folderPath(engine::files::Folder::Temporary);
    EXPECT_EQ(results[0], R"({"baseDirectory":")" + temp + R"(","filename":")" + name + "\"}");
    EXPECT_TRUE(engine::files::exists(temp + "/" + name));
    // The cache key uses the requested size in content units, 50x50, not the 100x100 that was
    // sent.
    EXPECT_EQ(client->getCacheForId("me")->get("pictureURL_50x50").tableOr()->get("url"), Value(url));

    // Again: nothing is sent.
    client->getPicture(sized(results));
    settle();
    EXPECT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1], results[0]);
    // Neither a second picture request nor a second download was made, so both the address and the
    // file were reused.
    EXPECT_EQ(plugin->calls.size(), 1u);
    EXPECT_EQ(server.requests().size(), 1u);

    // The file gone: downloaded again.
    std::filesystem::remove(temp + "/" + name);
    // No picture answer is played this time: the address still comes from the cache, and the file
    // alone is fetched again.
    client->getPicture(sized(results));
    settle();
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_TRUE(engine::files::exists(temp + "/" + name));
}

TEST_F(QVFBv2PictureTest, AFailedDownloadIsNotKept) {
    server.answer(404, "missing");
    const std::string url = server.url("/missing.jpg");
    std::vector<std::string> results;
    client->getPicture(sized(results));
    answerPicture(url);
    settle();
    // The address is still cached but there is no file, so the download is tried again and yields
    // nil once more.
    client->getPicture(sized(results));
    settle();
    EXPECT_EQ(results, (std::vector<std::string>{"nil", "nil"}));
    EXPECT_EQ(server.requests().size(), 2u);
    // The body of the 404 must not be stored under the picture's name, or later calls would take
    // it for a finished download.
    EXPECT_FALSE(engine::files::exists(engine::files::folderPath(engine::files::Folder::Temporary) + "/" +
                                       engine::data::digest::sha256Hex(url) + ".jpg"));
}

TEST_F(QVFBv2PictureTest, PicturesOfAListOfUsersKeepTheListOrder) {
    server.answer(200, "PNG");
    auto users = Table::list({Value(Table::of({{"id", "1"}})), Value(Table::of({{"id", "2"}})),
                              Value(Table::of({{"id", "3"}}))});
    std::vector<std::string> results;
    client->getUserListPictures(withCallback(results, {{"userList", Value(users)},
                                                      {"requestParams", Value(Table::of({{"width", 50}, {"height", 50}}))}}));
    for (const char* id : {"1", "2", "3"}) {
        // Pictures are fetched one user at a time, so the latest call must be for the current id
        // before its answer is played.
        ASSERT_EQ(plugin->what().back(), std::string("request GET ") + id + "/picture?redirect=false&width=100&height=100&");
        // The second user fails on purpose, to show that one error neither stops the rest nor
        // shifts the list.
        if (std::string(id) == "2")
            plugin->send({{"type", "request"}, {"isError", true}, {"response", "no picture"}});
        else
            answerPicture(server.url(std::string("/") + id + ".png"));
        settle();
        // After the download has settled, one more runtime step is taken before the next user's
        // request is expected.
        runtime->step();
    }
    ASSERT_EQ(results.size(), 1u);
    const TablePtr list = engine::json::decode(results[0]).value.tableOr();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->length(), 3u);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(list->get(Value(i)).tableOr()->get("user").tableOr()->get("id"), Value(std::to_string(i)));
    // The failed user keeps its place with no picture, so the list still has three entries in the
    // order given.
    EXPECT_TRUE(list->get(Value(2)).tableOr()->get("picture").isNil());
    EXPECT_FALSE(list->get(Value(3)).tableOr()->get("picture").isNil());
}

TEST_F(QVFBv2Test, TheModuleIsLoadedByItsVersionedNameWithItsOperations) {
    qv::QVMain::registerModules();
    const TablePtr module = qv::require("qvlibrary.QVFB-v2").tableOr();
    ASSERT_TRUE(module);
    for (const char* name : {"login", "logout", "getPermissions", "isLoggedIn", "didLogin", "getUserFriends",
                             "getPicture", "getUserListPictures", "deleteRequest", "showRequestDialog"})
        EXPECT_TRUE(module->get(name).isFunction()) << name;
    EXPECT_EQ(module->get("isLoggedIn").call1(), Value(false));
    // Drops the shared client and the loaded module so that neither carries over into another
    // test.
    QVFBv2::resetShared();
    qv::unrequire(qv::kQVFBv2ModuleName);
}

} // namespace
