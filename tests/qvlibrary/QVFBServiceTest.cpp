/*
 * Follows QVFBService from start to stop: what it restores, when it logs in, and how fetched data
 * reaches the store, the saved JSON and the listeners. The tests watch three places at once:
 * signals noted by a listener, calls recorded by the scripted backend, and the saved data read
 * directly from disk. The order of signals matters in most tests, so a listener is registered just
 * before the step under test and earlier signals stay out of the list.
 */
#include "qvlibrary/QVFBService.hpp"

#include "qvlibrary/QVAsyncData.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "engine/data/Network.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/QVFB.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/qvlibrary/QVFBFixture.hpp"
#include "tests/support/LocalHttpServer.hpp"

#include <filesystem>

namespace {

using engine::Table;
using engine::Value;
using qv::QVFB;
using qv::QVFBService;
using Strings = std::vector<std::string>;

class QVFBServiceTest : public qvtest::QVFBFixture {
protected:
    void SetUp() override {
        QVFBFixture::SetUp();
        listener = Value([this](const engine::Args& args) {
            // The second argument is the value and the third the key. A value of false counts as
            // "set" here; tests that must tell false from a table use listenToValues().
            const bool empty = args.size() < 2 || args[1].isNil();
            heard.push_back((args.size() > 2 ? args[2].toString() : std::string()) + (empty ? " empty" : " set"));
            return engine::Args{};
        });
    }
    void TearDown() override {
        // The listeners capture the fixture, so they have to be gone before it is destroyed.
        for (const auto& crumb : registered)
            qv::QVNotification::shared().deregisterAll(Value(crumb));
        QVFBFixture::TearDown();
    }
    void listen(const std::string& crumb) {
        registered.push_back(crumb);
        qv::QVNotification::shared().register_(Value(crumb), listener);
    }

    /// Records every signal of the service as "key=value" ("nil", "false", "true", "table").
    void listenToValues() {
        registered.push_back("kFacebookService");
        qv::QVNotification::shared().register_(Value("kFacebookService"), Value([this](const engine::Args& args) {
                                                   const Value v = args.size() > 1 ? args[1] : Value();
                                                   const std::string text =
                                                       v.isTable() ? "table" : (v.isNil() ? "nil" : v.toString());
                                                   values.push_back(args.at(2).toString() + "=" + text);
                                                   return engine::Args{};
                                               }));
    }
    // Reads the saved data from disk and not from a service's memory, so it shows what has really
    // been written. Without a key it returns the whole content.
    Value savedFile(const char* key = nullptr) {
        return qv::QVAsyncData::peekDataFile(key ? Value(key) : Value(), "qvfbservice.json");
    }
    /// A service whose player had logged in before, with a profile saved.
    std::shared_ptr<QVFBService> loggedInBefore() {
        auto first = QVFBService::new_();
        first->start();
        first->store().writeLocalDataAndSave("userInfo", Value(Table::of({{"id", "42"}, {"name", "Ann"}})));
        first->stop();
        qv::QVSettings().write(QVFB::kDidLoginKey, Value(true));
        return QVFBService::new_();
    }

    std::vector<std::string> heard;
    std::vector<std::string> registered;
    Strings values;
    Value listener;
};

TEST_F(QVFBServiceTest, StartRestoresTheCachedDataAndAnnouncesEveryKey) {
    auto first = QVFBService::new_();
    EXPECT_EQ(first->config()->get("filename"), Value("qvfbservice.json"));
    first->start();
    first->store().writeLocalDataAndSave("userInfo", Value(Table::of({{"id", "42"}, {"name", "Ann"}})));
    first->stop();
    // Stopping clears the memory only; the profile has to come back from disk below.
    EXPECT_TRUE(first->store().getLocalData("userInfo").isNil());

    restart();
    listen("kFacebookService");
    auto second = QVFBService::new_();
    second->start();
    EXPECT_EQ(second->store().getLocalData("userInfo")["name"], Value("Ann"));
    // Emptied (each key announced without value), then the saved key announced with its value.
    EXPECT_EQ(heard, (std::vector<std::string>{"userInfo empty", "inboundRequests empty", "pictures empty",
                                                "friendsList empty", "userInfo set"}));

    heard.clear();
    // A broadcast covers the four keys whether or not they hold a value, although only userInfo
    // has one here.
    second->broadcastCurrentState();
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(QVFBServiceTest, ACallersFileAndPrefixAreKeptAndOddOnesTakeTheDefaults) {
    listen("custom");
    auto custom = QVFBService::new_(Table::of({{"filename", "social.json"}, {"notificationsPrefix", "custom"}}));
    custom->start();
    custom->store().writeLocalDataAndSave("friendsList", Value(Table::list({"a"})));
    EXPECT_EQ(qv::QVAsyncData::peekDataFile(Value("friendsList"), "social.json").asTable()->length(), 1u);
    EXPECT_EQ(heard.back(), "friendsList set");

    // A number as file name and a boolean as prefix are not usable, so each falls back to its
    // default instead of being turned into text.
    auto odd = QVFBService::new_(Table::of({{"filename", 3}, {"notificationsPrefix", true}}));
    EXPECT_EQ(odd->config()->get("filename"), Value("qvfbservice.json"));
    EXPECT_EQ(odd->config()->get("notificationsPrefix"), Value("kFacebookService"));
}

// Without the flag of an earlier login a start stays offline: the four keys are announced as nil
// and the backend hears nothing.
TEST_F(QVFBServiceTest, AFirstStartAnnouncesEveryKeyEmptyAndDoesNotLogIn) {
    listenToValues();
    auto service = QVFBService::new_();
    service->start();
    EXPECT_EQ(values, (Strings{"userInfo=nil", "inboundRequests=nil", "pictures=nil", "friendsList=nil"}));
    EXPECT_TRUE(backend->calls.empty());
}

TEST_F(QVFBServiceTest, AStartAfterALoginRestoresTheDataThenLogsInAndFetchesTheProfile) {
    auto service = loggedInBefore();
    listenToValues();
    service->start();
    // The cached profile is announced before the login is answered, so listeners have data to show
    // while the network is still at work.
    EXPECT_EQ(values.back(), "userInfo=table");
    ASSERT_EQ(backend->what(), Strings{"login"});
    // Has to come before the answer, because from then on the backend hands out an access token.
    backend->loggedIn = true;
    values.clear();
    backend->answerLast({{"type", "session"}, {"phase", "login"}});
    EXPECT_EQ(values, Strings{"loggedIn=true"});
    // The login's answer triggers the profile request by itself. Its result replaces the cached
    // "Ann" with "Ann B.", in the store as well as on disk.
    ASSERT_EQ(backend->what(), (Strings{"login", "request GET me"}));
    backend->answerLast({{"type", "request"}, {"response", R"({"id":"42","name":"Ann B.","gender":"female"})"}});
    EXPECT_EQ(values, (Strings{"loggedIn=true", "userInfo=table"}));
    EXPECT_EQ(savedFile("userInfo")["name"], Value("Ann B."));
}

// The logout is left unanswered on purpose: the data must be gone from disk, and the signals sent,
// without waiting for the network. The four keys are emptied first and loggedIn=false follows.
TEST_F(QVFBServiceTest, ALogoutEmptiesTheFileAtOnceAndPostsLoggedInFalse) {
    auto service = loggedInBefore();
    service->start();
    backend->loggedIn = true;
    backend->answerLast({{"type", "session"}, {"phase", "login"}});
    backend->answerLast({{"type", "request"}, {"response", R"({"id":"42"})"}});
    listenToValues();
    service->disconnect();
    // Before the network's answer to the logout.
    EXPECT_EQ(backend->calls.back().what, "logout");
    EXPECT_TRUE(savedFile().asTable()->empty());
    EXPECT_EQ(values, (Strings{"userInfo=nil", "inboundRequests=nil", "pictures=nil", "friendsList=nil",
                               "loggedIn=false"}));
}

TEST_F(QVFBServiceTest, ACancelledReconnectLeadsToALogoutThatEmptiesTheStore) {
    auto service = loggedInBefore();
    service->start();
    listenToValues();
    backend->answerLast({{"type", "session"}, {"phase", "loginCancelled"}});
    EXPECT_EQ(backend->what(), (Strings{"login", "logout"}));
    // The failed login is announced first; the logout it leads to starts once the login is done.
    EXPECT_EQ(values, (Strings{"loggedIn=false", "userInfo=nil", "inboundRequests=nil", "pictures=nil",
                               "friendsList=nil", "loggedIn=false"}));
    // The mark of the earlier login is gone too, so a later start would not try to log in again.
    EXPECT_FALSE(QVFB::didLogin());
}

// A failed fetch stores false, which listeners can tell from nil, the value of a key that holds
// nothing. With disconnectOnFailure the failure also leads to a logout.
TEST_F(QVFBServiceTest, AFailedProfileFetchStoresFalseAndLogsOut) {
    backend->loggedIn = true;
    auto service = QVFBService::new_();
    service->start();
    listenToValues();
    service->fetchUserInfo(Table::of({{"disconnectOnFailure", true}}));
    backend->answerLast({{"type", "request"}, {"isError", true}, {"response", "expired"}});
    EXPECT_EQ(values.front(), "userInfo=false");
    EXPECT_EQ(backend->calls.back().what, "logout");
}

// Two requests are duplicates when sender and decoded data agree. r1 and r2 differ only in the
// order of the keys, so r2 goes. r3 holds another gift and r5 comes from another sender, so both
// stay. r4 is removed because it has no data.
TEST_F(QVFBServiceTest, InboundRequestsLoseDuplicatesAndRequestsWithoutData) {
    backend->loggedIn = true;
    auto service = QVFBService::new_();
    service->start();
    service->fetchInboundRequests(Table::of({{"filterDuplicatedRequests", true}}));
    backend->answerLast(
        {{"type", "request"},
         {"response", R"({"data":[
            {"id":"r1","from":{"id":"7"},"data":"{\"gift\":1,\"kind\":\"egg\"}"},
            {"id":"r2","from":{"id":"7"},"data":"{\"kind\":\"egg\",\"gift\":1}"},
            {"id":"r3","from":{"id":"7"},"data":"{\"gift\":2}"},
            {"id":"r4","from":{"id":"8"}},
            {"id":"r5","from":{"id":"9"},"data":"{\"gift\":1,\"kind\":\"egg\"}"}]})"}});
    // The duplicate r2 is deleted, then r4 without data; the deletions wait in the queue.
    ASSERT_EQ(backend->calls.back().what, "request POST r2");
    // The deletions go out one at a time: r4 follows only after r2 has been answered.
    backend->answerLast({{"type", "request"}, {"response", "true"}});
    ASSERT_EQ(backend->calls.back().what, "request POST r4");
    backend->answerLast({{"type", "request"}, {"response", "true"}});
    Strings stored;
    for (const Value& r : service->store().getLocalData("inboundRequests").asTable()->listValues())
        stored.push_back(r["id"].asString());
    EXPECT_EQ(stored, (Strings{"r1", "r3", "r5"}));

    // An empty answer leaves the stored list as it was.
    service->fetchInboundRequests();
    backend->answerLast({{"type", "request"}, {"response", R"({"data":[]})"}});
    EXPECT_EQ(service->store().getLocalData("inboundRequests").asTable()->length(), 3u);
}

// Unlike an empty answer for inbound requests, which changes nothing, an empty friends list is a
// result of its own: it is saved and announced as a table.
TEST_F(QVFBServiceTest, AnEmptyFriendsListIsStoredAndPosted) {
    backend->loggedIn = true;
    backend->granted = {"public_profile", "user_friends"};
    auto service = QVFBService::new_();
    service->start();
    listenToValues();
    service->fetchUserFriendsList(Table::make());
    backend->answerLast({{"type", "request"}, {"response", R"({"data":[]})"}});
    EXPECT_EQ(values, Strings{"friendsList=table"});
    EXPECT_TRUE(savedFile("friendsList").isTable());
}

TEST_F(QVFBServiceTest, APictureIsFetchedOncePerRunAndAVanishedFileIsDroppedOnBroadcast) {
    testsupport::LocalHttpServer server;
    QVFB::setLoopbackHttpAllowedForTesting(true);
    const std::string base = server.url("/graph/");
    const std::string pictureUrl = server.url("/pictures/p.png");
    setConfig("QVFBConfig", [base] { return Table::of({{"graphBaseUrl", base}}); });
    server.setHandler([&](const testsupport::LocalHttpServer::Request& r) {
        testsupport::LocalHttpServer::Response response;
        response.body = r.path.rfind("/graph/", 0) == 0 ? R"({"data":{"url":")" + pictureUrl + R"("}})" : "PNG";
        return response;
    });
    auto service = QVFBService::new_();
    service->start();
    // The picture is fetched for the user in the stored profile, so the id has to be there first;
    // the entry below is filed under "42".
    service->store().writeLocalDataAndSave("userInfo", Value(Table::of({{"id", "42"}})));
    listenToValues();
    service->fetchPicture();
    testsupport::runUntilIdle(engine::data::network());
    EXPECT_EQ(values, Strings{"pictures=table"});
    const Value entry = service->store().getLocalData("pictures")["42"];
    // The entry names the folder instead of holding its path, and the width is 40 although the
    // caller gave no size.
    EXPECT_EQ(entry["directory"], Value("TemporaryDirectory"));
    EXPECT_EQ(entry["width"], Value(40));
    EXPECT_EQ(server.requests().size(), 2u);

    values.clear();
    // The second fetch is answered from what is already there, without a request. Its signal comes
    // with the next runtime step and not inside the call.
    service->fetchPicture();
    EXPECT_TRUE(values.empty());
    runtime->step();
    EXPECT_EQ(values, Strings{"pictures=table"});
    EXPECT_EQ(server.requests().size(), 2u);

    // With the file gone the entry would point at nothing, so the broadcast removes it from the
    // store, leaving an empty table.
    std::filesystem::remove(engine::files::folderPath(engine::files::Folder::Temporary) + "/" +
                            entry["filename"].asString());
    service->broadcastCurrentState();
    EXPECT_TRUE(service->store().getLocalData("pictures").asTable()->empty());
}

// Neither stopping a service that was never started nor stopping one twice may write its empty
// memory over the saved data.
TEST_F(QVFBServiceTest, AServiceThatIsNotStartedLeavesTheSavedDataAlone) {
    auto first = QVFBService::new_();
    first->start();
    first->store().writeLocalDataAndSave("userInfo", Value(Table::of({{"id", "7"}})));
    first->stop();
    auto unstarted = QVFBService::new_();
    unstarted->stop();
    first->stop();
    EXPECT_EQ(savedFile("userInfo")["id"], Value("7"));
}

} // namespace
