/*
 * Drives the old Twitter module and the OAuth client beneath it against a local HTTP server that
 * plays the service. A web sign-in asks for a request token, opens the pop-up on the authorize
 * page, waits for the callback address and exchanges its verifier for an access token, which is
 * saved to disk. login() tries that saved token first unless skipRestore is set, and tweet() signs
 * in first when nobody is logged in. Requests, pop-up and callbacks move on when the tests call
 * settleAll(); after that they compare the recorded requests, alerts and callback results.
 */
#include "qvlibrary/old/QVTwitter-v1.hpp"

#include "engine/core/Json.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "engine/services/System.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVMain.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVTableToDisk.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "qvlibrary/old/ExternalLibraries/Twitter-v1.hpp"
#include "qvlibrary/old/QVLegacyNetwork.hpp"
#include "tests/qvlibrary/AssertionText.hpp"
#include "tests/qvlibrary/LogCapture.hpp"
#include "tests/qvlibrary/old/LegacySocialFixture.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVTwitterv1;
using testsupport::LocalHttpServer;

namespace {

const char* kCallbackUrl = "https://pottlebrook.example/oauth-callback";

// Adds the server's answers, the Twitter configuration and a fresh client to the legacy social
// fixture. The switches set in SetUp are program-wide and are put back in TearDown.
class QVTwitterv1Test : public qvtest::LegacySocialFixture {
protected:
    void SetUp() override {
        LegacySocialFixture::SetUp();
        setSimulator(true); // the token record is a file of its own
        // The test server speaks plain HTTP on the local machine, which the OAuth client accepts
        // when this switch is on.
        qv::TwitterOAuthv1::setLoopbackHttpAllowedForTesting(true);
        engine::System::shared().cancelEngineWebPopup();
        const std::string base = server.url("");
        // apiBaseUrl points the client at the local server, so the addresses it builds and signs
        // start with that base.
        setConfig("QVTwitterConfig", [base] {
            return Table::of({{"key", "consumer-key"}, {"secret", "consumer-secret"}, {"webURL", kCallbackUrl},
                              {"apiBaseUrl", base}});
        });
        server.setHandler([this](const LocalHttpServer::Request& r) { return answer(r); });
        oauth = std::make_unique<qv::TwitterOAuthv1>(&network);
        // The client keeps a plain pointer to the OAuth object, so that object is made first here
        // and destroyed last in TearDown.
        client = std::make_unique<QVTwitterv1>(oauth.get());
    }
    void TearDown() override {
        client.reset();
        oauth.reset();
        engine::System::shared().cancelEngineWebPopup();
        qv::TwitterOAuthv1::setLoopbackHttpAllowedForTesting(false);
        LegacySocialFixture::TearDown();
    }

    LocalHttpServer::Response answer(const LocalHttpServer::Request& r) {
        // The test body changes updateBody under the same mutex, so an answer sees either the old
        // text or the new one in full.
        std::lock_guard lock(mutex);
        // The query is cut off before the comparison, since signed GET requests carry their
        // parameters there. An unknown path gets a 404.
        const std::string path = r.path.substr(0, r.path.find('?'));
        LocalHttpServer::Response response;
        if (path == "/oauth/request_token")
            response.body = "oauth_token=req-tok&oauth_token_secret=req-sec&oauth_callback_confirmed=true";
        else if (path == "/oauth/access_token")
            response.body = "oauth_token=acc-tok&oauth_token_secret=acc-sec&user_id=42&screen_name=Ann%20B";
        else if (path == "/1.1/account/verify_credentials.json")
            response.body = verifyBody;
        else if (path == "/1.1/statuses/update.json")
            response.body = updateBody;
        else
            response.status = 404;
        return response;
    }

    /// Runs the network and the system services until nothing is left to do.
    void settleAll() {
        // One round can start the work of the next, for instance a reply that opens the pop-up or
        // a pop-up address that triggers another request. Four rounds cover the chains used here.
        for (int i = 0; i < 4; ++i) {
            settle();
            engine::System::shared().update(0);
            runtime->step();
        }
    }
    TablePtr savedToken() {
        // Null when the file holds no table. After a logout it gives an empty table, not null.
        return qv::QVTableToDisk::shared().read(qv::kQVTwitterTokenFile, engine::files::Folder::Documents).tableOr();
    }
    Value recorder(std::vector<std::string>& into) {
        // The callback writes into the caller's vector by reference, so the vector has to live as
        // long as the callback can still be called.
        return Value([&into](const Args& args) {
            engine::json::EncodeOptions sorted;
            // Sorted keys make the JSON text comparable as a string whatever order the table was
            // filled in. A call without arguments is recorded as "nil".
            sorted.sortKeys = true;
            into.push_back(args.empty() ? "nil" : engine::json::encode(args[0], sorted).value_or("?"));
            return Args{};
        });
    }
    std::vector<std::string> paths() {
        std::vector<std::string> out;
        for (const auto& r : server.requests())
            out.push_back(r.method + " " + r.path.substr(0, r.path.find('?')));
        return out;
    }
    /// Signs in through the web pop-up.
    void signIn() {
        std::vector<std::string> results;
        client->login(Table::of({{"skipRestore", true}, {"callback", recorder(results)}}));
        settleAll();
        // The address stands for the redirect after the user agrees: it returns the request token
        // and a verifier, which starts the exchange for the access token.
        engine::System::shared().navigateWebPopup(std::string(kCallbackUrl) + "?oauth_token=req-tok&oauth_verifier=v1");
        settleAll();
        // A web sign-in reports an empty table, whereas a restored token reports isError as false.
        // The texts differ, so tests can tell which path was taken.
        ASSERT_EQ(results, std::vector<std::string>{"{}"});
    }

    std::mutex mutex;
    // The name here is "Ann", while the token exchange answers "Ann B", so the screen name shows
    // whether a login came from a saved token or from the pop-up.
    std::string verifyBody = R"({"screen_name":"Ann","id_str":"42"})";
    std::string updateBody = R"({"id_str":"1"})";
    std::unique_ptr<qv::TwitterOAuthv1> oauth;
    std::unique_ptr<QVTwitterv1> client;
};

TEST_F(QVTwitterv1Test, TheWebSignInExchangesSignedTokensAndKeepsTheAccessToken) {
    // With debug on the module has reason to log more, which makes the search for secrets at the
    // end of the test a stricter one.
    qv::configQV().debug = true;
    qvtest::LogCapture log;
    std::vector<std::string> results;
    client->login(Table::of({{"skipRestore", true}, {"callback", recorder(results)}}));
    settleAll();
    auto& system = engine::System::shared();
    ASSERT_TRUE(system.webPopupOpen());
    EXPECT_EQ(system.webPopupUrl(), server.url("/oauth/authenticate?oauth_token=req-tok"));
    // The request token's form carries the callback and a signature over its own fields.
    const auto requests = server.requests();
    // Up to the opening of the pop-up there has been one request, the one for the request token.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    qv::OAuth1Client::Params fields;
    std::string signature;
    // The signature is taken out of the form because it covers the other fields and cannot cover
    // itself.
    for (auto& pair : qv::QVLegacyNetwork::parsePairs(requests[0].body))
        if (pair.first == "oauth_signature")
            signature = pair.second;
        else
            fields.push_back(pair);
    EXPECT_NE(std::find(fields.begin(), fields.end(), std::pair<std::string, std::string>{"oauth_callback", kCallbackUrl}),
              fields.end());
    // The expected value is computed again from the fields as received. The last argument, the
    // token secret, is empty because no token has been issued at this step.
    EXPECT_EQ(signature, qv::OAuth1Client::signature(qv::OAuth1Client::signatureBaseString(
                                                         "POST", server.url("/oauth/request_token"), fields),
                                                     "consumer-secret", ""));

    // The service's own sign-in pages keep the pop-up open.
    system.navigateWebPopup(server.url("/oauth/authorize?step=2"));
    settleAll();
    EXPECT_TRUE(system.webPopupOpen());
    // The verifier arrives percent-encoded: "ver%2B1" has to be decoded once to "ver+1" before it
    // goes into the next form.
    system.navigateWebPopup(std::string(kCallbackUrl) + "?oauth_token=req-tok&oauth_verifier=ver%2B1");
    settleAll();
    EXPECT_FALSE(system.webPopupOpen());
    EXPECT_EQ(results, std::vector<std::string>{"{}"});
    EXPECT_TRUE(client->isLoggedIn());
    // The name comes from the token reply, where "Ann%20B" is decoded to "Ann B".
    EXPECT_EQ(client->getScreenName(), std::optional<std::string>("Ann B"));
    // Request 0 asked for the request token, so request 1 is the exchange that must carry the
    // verifier.
    const auto body = qv::QVLegacyNetwork::parsePairs(server.requests().at(1).body);
    EXPECT_NE(std::find(body.begin(), body.end(), std::pair<std::string, std::string>{"oauth_verifier", "ver+1"}),
              body.end());
    const TablePtr saved = savedToken();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->get("token"), Value("acc-tok"));
    EXPECT_EQ(saved->get("secret"), Value("acc-sec"));
    const auto file = std::filesystem::path(engine::files::folderPath(engine::files::Folder::Documents)) /
                      qv::kQVTwitterTokenFile;
    ASSERT_TRUE(std::filesystem::exists(file));
    // Masked to the permission bits, the token file may be read and written by its owner and by
    // nobody else.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The debug flag belongs to the program-wide configuration and would otherwise stay on for
    // later tests.
    qv::configQV().debug = false;
    // Both secrets, the access token and the consumer secret are looked for in each line. The
    // request token is not on the list, as it appears openly in the pop-up's address.
    for (const auto& line : log.lines)
        for (const char* secret : {"acc-tok", "acc-sec", "req-sec", "consumer-secret"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

TEST_F(QVTwitterv1Test, ASavedTokenThatValidatesOpensNoPopup) {
    // The record is written before login(), which reads it because skipRestore is absent.
    qv::QVTableToDisk::shared().write(Value(Table::of({{"token", "acc-tok"}, {"secret", "acc-sec"}})),
                                      qv::kQVTwitterTokenFile, engine::files::Folder::Documents);
    std::vector<std::string> results;
    client->login(Table::of({{"callback", recorder(results)}}));
    settleAll();
    EXPECT_EQ(results, std::vector<std::string>{R"({"isError":false})"});
    EXPECT_FALSE(engine::System::shared().webPopupOpen());
    EXPECT_EQ(client->getScreenName(), std::optional<std::string>("Ann"));
    // Checking the saved token takes one signed GET, and no token is requested anew.
    EXPECT_EQ(paths(), std::vector<std::string>{"GET /1.1/account/verify_credentials.json"});
    EXPECT_NE(server.requests()[0].path.find("skip_status=true"), std::string::npos);
}

// After a logout the saved record is an empty table, which login() has to treat as a failed
// restore and not as a token.
TEST_F(QVTwitterv1Test, LoginAfterLogoutAndSkipRestoreGoToTheWebSignIn) {
    signIn();
    std::vector<std::string> results;
    client->logout(Table::of({{"callback", recorder(results)}}));
    // The logout callback runs within the call, with no settling in between.
    EXPECT_EQ(results, std::vector<std::string>{"{}"});
    EXPECT_FALSE(client->isLoggedIn());
    EXPECT_TRUE(savedToken()->empty());
    // The count is also the index of the next request, so paths().at(before) below is the first
    // one sent by the new login.
    const std::size_t before = server.requests().size();
    client->login(Table::of({{"callback", recorder(results)}}));
    EXPECT_FALSE(engine::System::shared().webPopupOpen());
    settleAll(); // the empty record fails on the next frame; the web sign-in follows
    EXPECT_TRUE(engine::System::shared().webPopupOpen());
    EXPECT_EQ(paths().at(before), "POST /oauth/request_token");
    // A single new request shows that the empty record was turned down without asking the service
    // to verify it.
    EXPECT_EQ(server.requests().size(), before + 1);
}

// The pop-up's address has to match by its start and its exact callback, not by containing the
// right text somewhere.
TEST_F(QVTwitterv1Test, LeavingTheSignInPagesClosesThePopupAsCancelled) {
    const std::string api = server.url("");
    struct Case {
        std::string address;
        const char* result;
    };
    // In turn: the sign-in page named in another site's query, the right path on the wrong host,
    // an address that merely begins like the callback, the callback inside another site's query,
    // and the real callback with a denial in place of a verifier. Each ends as a cancelled login.
    const std::vector<Case> cases = {
        {"https://elsewhere.example/?next=" + api + "/oauth/authorize", "User cancelled login."},
        {"https://elsewhere.example/oauth/authorize", "User cancelled login."},
        {std::string(kCallbackUrl) + "-other?oauth_token=req-tok&oauth_verifier=v", "User cancelled login."},
        {"https://elsewhere.example/x?u=" + std::string(kCallbackUrl) + "&oauth_token=req-tok", "User cancelled login."},
        {std::string(kCallbackUrl) + "?denied=req-tok", "User cancelled login."},
    };
    for (const auto& c : cases) {
        // Each case logs in afresh, since the case before has closed the pop-up.
        std::vector<std::string> results;
        client->login(Table::of({{"skipRestore", true}, {"callback", recorder(results)}}));
        settleAll();
        ASSERT_TRUE(engine::System::shared().webPopupOpen()) << c.address;
        engine::System::shared().navigateWebPopup(c.address);
        settleAll();
        EXPECT_FALSE(engine::System::shared().webPopupOpen()) << c.address;
        EXPECT_EQ(results, std::vector<std::string>{std::string(R"({"isError":true,"message":")") + c.result + "\"}"})
            << c.address;
        EXPECT_FALSE(client->isLoggedIn());
    }
    // A cancelled login is an ordinary outcome, so nothing is recorded in hits.
    EXPECT_TRUE(hits.empty());
}

TEST_F(QVTwitterv1Test, ATweetIsConfirmedAndKnownErrorsAreShown) {
    signIn();
    auto& dialogs = engine::NativeDialogs::shared();
    auto tweet = [&](std::vector<std::string>& results) {
        client->tweet(Table::of({{"requestParams", Value(Table::of({{"message", "Soup's on!"}}))},
                                 {"callback", recorder(results)}}));
    };
    std::vector<std::string> results;
    tweet(results);
    // The user is asked before anything is sent, and the question names the account and the full
    // message.
    EXPECT_EQ(alerts(), std::vector<std::string>{"Twitter: The following message will be posted to Ann B's timeline:\nSoup's on!"});
    const std::size_t before = server.requests().size();
    dialogs.answerByLabel("Cancel");
    EXPECT_EQ(results, std::vector<std::string>{R"({"isError":true,"message":"User refused Tweet."})"});
    settleAll();
    // Refusing reports the error at once and sends no request, even after the network has run.
    EXPECT_EQ(server.requests().size(), before);

    struct Case {
        const char* body;
        const char* result;
        std::vector<std::string> alerts;
        std::vector<std::string> hits;
    };
    // Code 187 gets a text of its own and is marked as expected. With 99 and 88 together, the
    // unknown 99 is recorded as a hit and 88 still gives the alert and the message. With 99 alone
    // the result has no message and no alert appears. A body that is not JSON is recorded whole.
    const Case cases[] = {
        {R"({"id_str":"9"})", R"({"isError":false})", {}, {}},
        {R"({"errors":[{"code":187,"message":"Status is a duplicate."}]})",
         R"({"expected":true,"isError":true,"message":"You've already recently shared this message."})",
         {"Twitter: Failed to post message: You've already recently shared this message."},
         {}},
        {R"({"errors":[{"code":99,"message":"odd"},{"code":88,"message":"Rate limit exceeded"}]})",
         R"({"expected":true,"isError":true,"message":"Rate limit exceeded. Try again later."})",
         {"Twitter: Failed to post message: Rate limit exceeded. Try again later."},
         {"Twitter-Error: 99 -- odd"}},
        {R"({"errors":[{"code":99,"message":"odd"}]})", R"({"isError":true})", {}, {"Twitter-Error: 99 -- odd"}},
        {"<html>down</html>", R"({"isError":true})", {}, {"QVTwitter - send_request failed: <html>down</html>"}},
    };
    for (const auto& c : cases) {
        {
            // The lock is held for the assignment alone, so the server can take it again when it
            // answers.
            std::lock_guard lock(mutex);
            updateBody = c.body;
        }
        results.clear();
        // The results, hits and dialogs of the case before are cleared so that each comparison
        // sees one tweet.
        hits.clear();
        dialogs.reset();
        tweet(results);
        dialogs.answerByLabel("Tweet!");
        settleAll();
        EXPECT_EQ(results, std::vector<std::string>{c.result}) << c.body;
        // The confirmation is no longer listed once it has been answered, so what remains are the
        // alerts about errors.
        EXPECT_EQ(alerts(), c.alerts) << c.body;
        EXPECT_EQ(hits, c.hits) << c.body;
    }
    const auto last = server.requests().back();
    EXPECT_EQ(last.path, "/1.1/statuses/update.json");
    // The apostrophe and the exclamation mark have to survive the encoding of the signed form.
    const auto body = qv::QVLegacyNetwork::parsePairs(last.body);
    EXPECT_NE(std::find(body.begin(), body.end(), std::pair<std::string, std::string>{"status", "Soup's on!"}),
              body.end());
}

// The tweet waits for the sign-in: the confirmation needs the account's name, which is known after
// the token exchange.
TEST_F(QVTwitterv1Test, ATweetWhileLoggedOutSignsInFirst) {
    std::vector<std::string> results;
    client->tweet(Table::of({{"requestParams", Value(Table::of({{"message", "Hi"}}))}, {"callback", recorder(results)}}));
    settleAll();
    ASSERT_TRUE(engine::System::shared().webPopupOpen());
    EXPECT_TRUE(alerts().empty());
    engine::System::shared().navigateWebPopup(std::string(kCallbackUrl) + "?oauth_token=req-tok&oauth_verifier=v1");
    settleAll();
    EXPECT_EQ(alerts(), std::vector<std::string>{"Twitter: The following message will be posted to Ann B's timeline:\nHi"});
    // The tweet's callback has not run yet, because the confirmation is still unanswered.
    EXPECT_TRUE(results.empty());
}

TEST_F(QVTwitterv1Test, AConfigurationWithoutKeyStopsWithItsAssertion) {
    setConfig("QVTwitterConfig", [] { return Table::of({{"secret", "s"}, {"webURL", kCallbackUrl}}); });
    const std::string text = "ERRROR - Invalid QVTwitterConfig.";
    // tweet() is called without any parameters and still ends at the configuration check, with the
    // same text as login().
    EXPECT_EQ(qvtest::assertionOf([&] { client->tweet(); }), text);
    EXPECT_EQ(qvtest::assertionOf([&] { client->login(Table::of({{"skipRestore", true}})); }), text);
}

TEST_F(QVTwitterv1Test, TheModulesAreLoadedByTheirVersionedNames) {
    qv::QVMain::registerModules();
    const TablePtr module = qv::require("qvlibrary.QVTwitter-v1").tableOr();
    ASSERT_TRUE(module);
    for (const char* name : {"restoreSavedAccessToken", "login", "logout", "isLoggedIn", "getScreenName", "tweet"})
        EXPECT_TRUE(module->get(name).isFunction()) << name;
    // A freshly loaded module has nobody logged in; call1() takes the first result of the
    // function.
    EXPECT_EQ(module->get("isLoggedIn").call1(), Value(false));
    const TablePtr twitter = qv::require("qvlibrary.old.ExternalLibraries.Twitter-v1").tableOr();
    ASSERT_TRUE(twitter);
    std::vector<std::string> errors;
    // An empty table of keys is refused through onError within the call itself, so no settling is
    // needed before the comparison.
    twitter->get("login").call({Value(Table::make()), Value(Table::of({{"onError", Value([&](const Args& a) {
                                                                            errors.push_back(a.at(0).toString());
                                                                            return Args{};
                                                                        })}}))});
    EXPECT_EQ(errors, std::vector<std::string>{"Missing API keys"});
    // Loading put shared instances to use. They are reset here, the client before the OAuth object
    // as in TearDown, and then both modules are unloaded for the tests that follow.
    QVTwitterv1::resetShared();
    qv::TwitterOAuthv1::resetShared();
    qv::unrequire(qv::kQVTwitterv1ModuleName);
    qv::unrequire(qv::kTwitterv1ModuleName);
}

} // namespace
