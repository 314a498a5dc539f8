/*
 * Runs the operations of QVFB one by one and checks both what goes out and what the caller's
 * callback receives. Most operations pass through the scripted backend, where the test answers by
 * hand and the callback has run when answerLast returns. Pictures go over HTTP to a local server
 * instead, so those tests call settle() before they look at the result. The fixture starts logged
 * in, with the Graph address pointing at that server.
 */
#include "qvlibrary/QVFB.hpp"

#include "engine/data/Digest.hpp"
#include "engine/data/Network.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/qvlibrary/AssertionText.hpp"
#include "tests/qvlibrary/LogCapture.hpp"
#include "tests/qvlibrary/QVFBFixture.hpp"
#include "tests/support/LocalHttpServer.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVFB;
using Strings = std::vector<std::string>;

/// A callback value that keeps its first argument (nil when called without one) and counts calls.
struct Result {
    Value value;
    int calls = 0;
    // Tells a call with no argument from a call with nil, which both leave value as nil.
    bool withoutArgument = false;
    Value callback() {
        // A later call overwrites the value of an earlier one; only the counter shows how often it
        // ran.
        return Value([this](const Args& args) {
            ++calls;
            withoutArgument = args.empty();
            value = args.empty() ? Value() : args[0];
            return Args{};
        });
    }
};

class QVFBOperationsTest : public qvtest::QVFBFixture {
protected:
    void SetUp() override {
        QVFBFixture::SetUp();
        // The local server speaks plain http, which QVFB refuses as a Graph address unless this is
        // switched on. The base fixture switches it off again in TearDown.
        QVFB::setLoopbackHttpAllowedForTesting(true);
        const std::string base = server.url("/graph/");
        setConfig("QVFBConfig", [base] { return Table::of({{"graphBaseUrl", base}, {"appId", "app-42"}}); });
        backend->loggedIn = true;
    }
    // Returns once the network has nothing left to do, so the callbacks of finished downloads have
    // run.
    void settle() { testsupport::runUntilIdle(engine::data::network()); }
    // Builds one page of a Graph answer as JSON. Without next the paging part is left out, which
    // marks the last page. Both arguments go in unescaped, so entries must already be valid JSON.
    std::string page(const std::string& entries, const std::string& next = "") {
        return "{\"data\":[" + entries + "]" + (next.empty() ? "" : ",\"paging\":{\"next\":\"" + next + "\"}") + "}";
    }

    testsupport::LocalHttpServer server;
};

// Three pages are answered in turn, and the callback gets one list in page order. Entry 2 has no
// installed field and entry 5 has it as false, so the filter drops both and 1, 3 and 4 remain.
TEST_F(QVFBOperationsTest, APagedFriendsListCollectsEveryPageInOrderWithOnlyTheMatchingEntries) {
    backend->granted = {"public_profile", "user_friends"};
    Result friends;
    QVFB::getUserFriends(Table::of({{"filters", Value(Table::of({{"installed", true}}))},
                                    {"fields", Value(Table::of({{"name", true}, {"installed", true}}))},
                                    {"callback", friends.callback()}}));
    ASSERT_EQ(backend->what(), Strings{"request GET me/friends"});
    // The fields are sent in sorted order whatever order the caller's table had, which keeps the
    // request predictable.
    EXPECT_EQ(backend->calls[0].params->get("fields"), Value("installed,name"));
    const std::string base = QVFB::graphBaseUrl();
    backend->answerLast({{"type", "request"},
                         {"response", page(R"({"id":"1","installed":true},{"id":"2"})",
                                           base + "v2.5/me/friends?limit=25&after=X")}});
    ASSERT_EQ(backend->calls.size(), 2u);
    // The next address is cut down to a path before it goes back to the backend: base and version
    // are removed and a closing "&" is added.
    EXPECT_EQ(backend->calls[1].what, "request GET me/friends?limit=25&after=X&");
    backend->answerLast({{"type", "request"},
                         {"response", page(R"({"id":"3","installed":true})", base + "v2.5/me/friends?after=Y")}});
    backend->answerLast({{"type", "request"}, {"response", page(R"({"id":"4","installed":true},{"id":"5","installed":false})")}});
    ASSERT_TRUE(friends.value.isTable());
    Strings ids;
    for (const Value& f : friends.value.asTable()->listValues())
        ids.push_back(f["id"].asString());
    EXPECT_EQ(ids, (Strings{"1", "3", "4"}));
}

// The next address has to lie under the Graph base. One on another host is not followed, and the
// operation ends as if this page had been the last, so the caller still gets the one score it
// holds.
TEST_F(QVFBOperationsTest, ANextPageOnAnotherHostIsNotFetchedAndThePagesSoFarFinish) {
    Result scores;
    QVFB::getScore(Table::of({{"callback", scores.callback()}}));
    backend->answerLast({{"type", "request"},
                         {"response", page(R"({"score":5})", "https://elsewhere.example/v2.5/me/scores?after=Z")}});
    EXPECT_EQ(backend->calls.size(), 1u);
    ASSERT_TRUE(scores.value.isTable());
    EXPECT_EQ(scores.value.asTable()->length(), 1u);

    // A failed request gives false; an answer that is not JSON an empty list.
    QVFB::getScore(Table::of({{"callback", scores.callback()}}));
    backend->answerLast({{"type", "request"}, {"isError", true}, {"response", "nope"}});
    EXPECT_EQ(scores.value, Value(false));
    QVFB::getScore(Table::of({{"callback", scores.callback()}}));
    backend->answerLast({{"type", "request"}, {"response", "<html>"}});
    ASSERT_TRUE(scores.value.isTable());
    EXPECT_EQ(scores.value.asTable()->length(), 0u);
}

TEST_F(QVFBOperationsTest, NextPagePaths) {
    const std::string base = QVFB::graphBaseUrl();
    struct Case {
        std::string address;
        std::optional<std::string> path;
    };
    // The base is cut off and so is a version such as "v2.5/", if there is one. "videos/1" also
    // begins with a v but is no version, so it stays whole. The last two rows do not start with
    // the base, one by its host and one by its numeric address, and give no path.
    const Case cases[] = {
        {base + "v2.5/me/friends?limit=25&after=X", "me/friends?limit=25&after=X&"},
        {base + "me/friends?after=X", "me/friends?after=X&"},
        {base + "videos/1?after=X", "videos/1?after=X&"},
        {"https://elsewhere.example/graph/v2.5/me/friends?after=X", std::nullopt},
        {"http://127.0.0.2/graph/me", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVFB::nextPagePath(c.address), c.path) << c.address;

    // Only an https base counts (plain http only to the loopback address, for tests).
    setConfig("QVFBConfig", [] { return Table::of({{"graphBaseUrl", "http://graph.example.com/"}}); });
    EXPECT_EQ(QVFB::graphBaseUrl(), "");
    // The base comes back with a closing slash, so that a path can be appended directly.
    setConfig("QVFBConfig", [] { return Table::of({{"graphBaseUrl", "https://graph.example.com"}}); });
    EXPECT_EQ(QVFB::graphBaseUrl(), "https://graph.example.com/");
}

// An answer without a usable post id counts as a cancellation, whether PostID is empty, "(null)"
// or the text says so. A JSON answer is decoded, and the callback reads its post_id from the
// response table.
TEST_F(QVFBOperationsTest, WallPostAnswers) {
    struct Case {
        const char* response;
        bool isError;
        Value decoded;
    };
    const Case cases[] = {
        {"fbconnect://success?PostID=", true, Value("User cancelled")},
        {"fbconnect://success?PostID=(null)", true, Value("User cancelled")},
        {"The operation was cancelled by user.", true, Value("User cancelled")},
        {R"({"post_id":"7"})", false, Value()},
    };
    const auto post = Table::of({{"name", "Pottlebrook"}, {"caption", "Free Game for %{device_name}"},
                                 {"description", "Available on %{store_name}."}});
    for (const auto& c : cases) {
        // A fresh Result per row keeps the answer of one row from passing for that of the next.
        Result result;
        QVFB::postToWall(Table::of({{"requestParams", Value(post)}, {"callback", result.callback()}}));
        ASSERT_EQ(backend->calls.back().what, "dialog feed");
        EXPECT_FALSE(backend->calls.back().params->has("captionOptions"));
        backend->answerLast({{"type", "dialog"}, {"response", c.response}});
        ASSERT_TRUE(result.value.isTable()) << c.response;
        const TablePtr event = result.value.asTable();
        EXPECT_EQ(event->get("isError").truthy(), c.isError) << c.response;
        if (c.isError)
            EXPECT_EQ(event->get("response"), c.decoded) << c.response;
        else
            EXPECT_EQ(event->get("response")["post_id"], Value("7"));
    }
    // Only name is given here, and the check stops the post before a dialog is opened.
    EXPECT_EQ(qvtest::assertionOf(
                  [] { QVFB::postToWall(Table::of({{"requestParams", Value(Table::of({{"name", "x"}}))}})); }),
              "ERROR : QVFB : postToWall - missing at least one of the required fields 'name', 'caption' and "
              "'description'.");
}

TEST_F(QVFBOperationsTest, InvitationDialogAnswers) {
    struct Case {
        const char* response;
        bool isError;
        Value code;
        Value message;
    };
    // Code 4201 is recognised: it becomes a number and gets a fixed message in place of the "x" in
    // the address. Another code stays the text "100" with a general hint. An address that is
    // neither a success nor carries a code is an unknown error without a code, and a success has
    // no error at all, so both fields read as nil.
    const Case cases[] = {
        {"fbconnect://success?request=1&to=2", false, Value(), Value()},
        {"fbconnect://success?error_code=4201&error_message=x", true, Value(4201), Value("User cancelled the Dialog flow")},
        {"fbconnect://error?error_code=100", true, Value("100"), Value("See error code")},
        {"fbconnect://nothing", true, Value(), Value("Unknown error")},
    };
    for (const auto& c : cases) {
        Result result;
        QVFB::showInviteFriendsWithoutAppDialog(Table::of({{"callback", result.callback()}}));
        EXPECT_EQ(backend->calls.back().params->get("app_id"), Value("app-42"));
        EXPECT_EQ(backend->calls.back().params->get("filters"), Value("app_non_users"));
        backend->answerLast({{"type", "dialog"}, {"response", c.response}});
        const TablePtr event = result.value.tableOr();
        ASSERT_TRUE(event) << c.response;
        EXPECT_EQ(event->get("isError").truthy(), c.isError) << c.response;
        EXPECT_EQ(event->get("error")["code"], c.code) << c.response;
        EXPECT_EQ(event->get("error")["message"], c.message) << c.response;
    }
}

TEST_F(QVFBOperationsTest, PermissionsAreCachedPerUserUntilInvalidated) {
    Result first, second, third;
    QVFB::getPermissions(Table::of({{"callback", first.callback()}}));
    backend->answerLast({{"type", "request"}, {"response", page(R"({"permission":"public_profile"})")}});
    QVFB::getPermissions(Table::of({{"callback", second.callback()}}));
    EXPECT_EQ(backend->calls.size(), 1u);
    // Compares the table pointers: the cached answer is the very table the first caller got, not
    // an equal copy.
    EXPECT_EQ(second.value.tableOr(), first.value.tableOr());
    // The third call goes to the backend although an answer is cached, which raises the count to
    // 2.
    QVFB::getPermissions(Table::of({{"invalidateCache", true}, {"callback", third.callback()}}));
    EXPECT_EQ(backend->calls.size(), 2u);
}

TEST_F(QVFBOperationsTest, ScoresFollowTheSyncSwitch) {
    Result posted;
    backend->granted = {"public_profile", "publish_actions"};
    QVFB::setScore(Table::of({{"score", 12}, {"callback", posted.callback()}}));
    ASSERT_EQ(backend->what(), Strings{"request POST me/scores"});
    EXPECT_EQ(backend->calls[0].params->get("score"), Value(12));

    Result switched;
    // The callback reports the new state of the switch; the runtime is stepped before the test
    // reads it.
    QVFB::setEnableScoreSync(false, switched.callback());
    runtime->step();
    EXPECT_EQ(switched.value, Value(false));
    backend->answerLast({{"type", "request"}, {"response", "true"}});
    // With the switch off, score 13 neither reaches the backend nor calls back. The single call
    // counted in posted belongs to the answer for 12.
    QVFB::setScore(Table::of({{"score", 13}, {"callback", posted.callback()}}));
    EXPECT_EQ(backend->calls.size(), 1u);
    EXPECT_EQ(posted.calls, 1);
}

// Without an id there is nothing to delete, so the callback runs before deleteRequest returns,
// with an empty argument list, and the backend is left out.
TEST_F(QVFBOperationsTest, DeletingARequestWithoutIdCallsBackAtOnceWithNothing) {
    Result deleted;
    QVFB::deleteRequest(Table::of({{"request", Value(Table::of({{"data", "x"}}))}, {"callback", deleted.callback()}}));
    EXPECT_EQ(deleted.calls, 1);
    EXPECT_TRUE(deleted.withoutArgument);
    EXPECT_TRUE(backend->calls.empty());

    // The slashes of an id are percent-encoded, so "12/../x" stays one path segment and cannot
    // point the request at another path.
    QVFB::deleteRequest(Table::of({{"request", Value(Table::of({{"id", "12/../x"}}))}, {"callback", deleted.callback()}}));
    EXPECT_EQ(backend->what(), Strings{"request POST 12%2F..%2Fx"});
}

TEST_F(QVFBOperationsTest, APictureIsDownloadedUnderAHashedNameAndTakenFromTheCacheAfterwards) {
    const std::string pictureUrl = server.url("/pictures/avatar.png");
    // Paths under /graph/ answer with the picture's address as JSON; any other path delivers the
    // picture's bytes.
    server.setHandler([&](const testsupport::LocalHttpServer::Request& r) {
        testsupport::LocalHttpServer::Response response;
        if (r.path.rfind("/graph/", 0) == 0)
            response.body = R"({"data":{"url":")" + pictureUrl + R"(","is_silhouette":false}})";
        else
            response.body = "PNGDATA";
        return response;
    });
    Result picture;
    QVFB::getPicture(Table::of({{"requestParams", Value(Table::of({{"width", 40}}))}, {"callback", picture.callback()}}));
    settle();
    auto requests = server.requests();
    // One request asks for the address and a second one fetches the picture itself.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/graph/v2.5/me/picture?redirect=false&width=40&");
    const TablePtr file = picture.value.tableOr();
    ASSERT_TRUE(file);
    // The file name is the SHA-256 of the picture's address, so the same address leads to the same
    // file and no character of the address ends up in a file name.
    EXPECT_EQ(file->get("filename"), Value(engine::data::digest::sha256Hex(pictureUrl)));
    EXPECT_EQ(file->get("baseDirectory"), Value(engine::files::folderPath(engine::files::Folder::Temporary)));
    const std::string path = file->get("baseDirectory").asString() + "/" + file->get("filename").asString();
    EXPECT_TRUE(engine::files::exists(path));

    // The same question again reaches the callback without a further request, since both the
    // address and the file are still there.
    QVFB::getPicture(Table::of({{"requestParams", Value(Table::of({{"width", 40}}))}, {"callback", picture.callback()}}));
    settle();
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(picture.calls, 2);
    EXPECT_EQ(picture.value.tableOr()->get("filename"), file->get("filename"));

    // A file that has vanished is downloaded again (the address stays cached).
    std::filesystem::remove(path);
    QVFB::getPicture(Table::of({{"requestParams", Value(Table::of({{"width", 40}}))}, {"callback", picture.callback()}}));
    settle();
    // Only the download is repeated: 2 requests before, 3 now. Asking for the address as well
    // would make it 4.
    EXPECT_EQ(server.requests().size(), 3u);
    EXPECT_TRUE(engine::files::exists(path));
}

// Without a Graph address (a build that sets none) a picture is nothing, asked of nobody and
// not worth a warning; an address that is not https is refused with one.
TEST_F(QVFBOperationsTest, WithoutAUsableGraphAddressAPictureIsNothing) {
    const std::pair<const char*, bool> cases[] = {{"", false}, {"http://graph.example.com/", true}};
    for (const auto& [address, warned] : cases) {
        SCOPED_TRACE(address);
        const std::string base = address;
        setConfig("QVFBConfig", [base] { return Table::of({{"graphBaseUrl", base}, {"appId", "app-42"}}); });
        qvtest::LogCapture log;
        // The counter is compared with its value before the call, because it may already hold
        // requests from earlier work.
        const std::uint64_t requests = engine::data::Network::requestCount();
        Result picture;
        QVFB::getPicture(Table::of({{"userId", "7"}, {"callback", picture.callback()}}));
        settle();
        EXPECT_EQ(picture.calls, 1);
        EXPECT_TRUE(picture.value.isNil());
        EXPECT_EQ(engine::data::Network::requestCount(), requests);
        EXPECT_EQ(log.lines.size(), warned ? 1u : 0u);
    }
}

TEST_F(QVFBOperationsTest, APictureAddressAnswerThatIsNotUsableGivesNothing) {
    struct Case {
        int status;
        const char* body;
    };
    // In turn: a usable body under an error status, a body that is not JSON, an answer without an
    // address, and an address that does not lead to a web server.
    const Case cases[] = {{404, R"({"data":{"url":"https://x.example/a.png"}})"},
                          {200, "not json"},
                          {200, R"({"data":{}})"},
                          {200, R"({"data":{"url":"file:///etc/passwd"}})"}};
    int user = 0;
    for (const auto& c : cases) {
        server.answer(c.status, c.body);
        Result picture;
        // Each row asks for a different user, so nothing remembered from an earlier row can answer
        // it.
        QVFB::getPicture(Table::of({{"userId", std::to_string(++user)}, {"callback", picture.callback()}}));
        settle();
        EXPECT_EQ(picture.calls, 1) << c.body;
        EXPECT_TRUE(picture.value.isNil()) << c.body;
    }
    // One request per row: after a refused answer no picture is asked for.
    EXPECT_EQ(server.requests().size(), 4u);
}

// The users share one size setting, and the result lists a user and a picture for each of them in
// the order of the input. Since all three get the same picture address, only the Graph requests
// are counted, not the downloads.
TEST_F(QVFBOperationsTest, PicturesOfAListOfUsersAreAskedInTurnWithTheSameSize) {
    const std::string pictureUrl = server.url("/pictures/p.png");
    server.setHandler([&](const testsupport::LocalHttpServer::Request& r) {
        testsupport::LocalHttpServer::Response response;
        response.body = r.path.rfind("/graph/", 0) == 0 ? R"({"data":{"url":")" + pictureUrl + R"("}})" : "PNG";
        return response;
    });
    auto users = Table::list({Value(Table::of({{"id", "11"}})), Value(Table::of({{"id", "22"}})),
                              Value(Table::of({{"id", "33"}}))});
    Result list;
    QVFB::getUserListPictures(Table::of({{"userList", Value(users)},
                                         {"requestParams", Value(Table::of({{"width", 50}, {"height", 30}}))},
                                         {"callback", list.callback()}}));
    // The users are handled one after another, which takes both finished network work and runtime
    // steps. The limit of 10 rounds lets the test fail instead of hanging if the callback does not
    // come.
    for (int i = 0; i < 10 && list.calls == 0; ++i) {
        settle();
        runtime->step();
    }
    ASSERT_EQ(list.calls, 1);
    const TablePtr results = list.value.tableOr();
    ASSERT_TRUE(results);
    ASSERT_EQ(results->length(), 3u);
    Strings queries;
    for (const auto& r : server.requests()) {
        if (r.path.rfind("/graph/", 0) != 0) continue;
        // Keeps the part from the question mark on, as the path before it differs from user to
        // user.
        queries.push_back(r.path.substr(r.path.find('?')));
    }
    ASSERT_EQ(queries.size(), 3u);
    EXPECT_EQ(queries[0], queries[1]);
    EXPECT_EQ(queries[1], queries[2]);
    EXPECT_NE(queries[0].find("&width=50"), std::string::npos);
    EXPECT_NE(queries[0].find("&height=30"), std::string::npos);
    // Lists in these tables count from 1, so the loop runs over the keys 1 to 3.
    for (std::size_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(results->get(Value(static_cast<double>(i)))["user"], users->get(Value(static_cast<double>(i))));
        EXPECT_TRUE(results->get(Value(static_cast<double>(i)))["picture"].isTable());
    }
}

} // namespace
