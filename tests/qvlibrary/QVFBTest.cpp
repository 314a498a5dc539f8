/*
 * Drives the QVFB request queue against a recording backend and checks what reached the backend,
 * which callbacks ran and which signals were sent. Requests enter through makeRequest, login or
 * logout; a test then supplies the answer with answerLast or answer, which finishes the request in
 * flight and lets the queue start the next one. Time moves when a test advances the runtime, so
 * time-outs can be placed to the millisecond. Whether the backend counts as logged in before the
 * first request decides if the queue starts at once or puts a login in front. The last test swaps
 * the recording backend for the engine's own service binding.
 */
#include "qvlibrary/QVFB.hpp"

#include "engine/services/SystemBinding.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/qvlibrary/QVFBFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Args;
using engine::Table;
using engine::Value;
using qv::QVFB;
using Strings = std::vector<std::string>;

// Signal handlers, request callbacks and the backend can all append to the one log, so a test can
// compare their order relative to each other and not just within each group.
class QVFBTest : public qvtest::QVFBFixture {
protected:
    /// Records {"QVFB", name} signals as "<name> <type>" (with " error" for a finished error).
    void listenToSignals() {
        for (const char* name : {"requestBegan", "requestFinished"})
            qv::QVNotification::shared().register_(
                Value(Table::of({{"QVFB", Value(Table::of({{name, Value([this, name](const Args& args) {
                    // The size is tested before the third argument is read, so a signal that
                    // carries no answer table gives an entry without the error suffix.
                    std::string entry = std::string(name) + " " + args.at(1).asObject()->get("type").toString();
                    if (args.size() > 2 && args.at(2).isTable() && args.at(2).asTable()->get("isError").truthy())
                        entry += " error";
                    log.push_back(entry);
                    return Args{};
                })}}))}})));
    }
    Strings log;
};

// Nobody is logged in, so the first request triggers a login and all four stay in the waiting
// list. The pushed request is submitted last but goes ahead of a, b and c.
TEST_F(QVFBTest, RequestsWaitingForALoginStartInSubmissionOrderAndAQueuePushOneFirst) {
    QVFB::login();
    for (const char* path : {"a", "b", "c"})
        QVFB::makeRequest(graph(path));
    auto pushed = graph("pushed");
    pushed->queuePush = true;
    QVFB::makeRequest(pushed);
    EXPECT_EQ(backend->what(), Strings{"login"});
    EXPECT_EQ(QVFB::waitingCount(), 4u);

    // The flag is set before the answer, so the backend already counts as logged in when the queue
    // starts on the waiting requests.
    backend->loggedIn = true;
    backend->answerLast({{"type", "session"}, {"phase", "login"}});
    EXPECT_TRUE(QVFB::didLogin());
    // One request is in flight at a time: each answer releases the next request, which is then the
    // one the following answerLast addresses.
    for (int i = 0; i < 4; ++i)
        backend->answerLast({{"type", "request"}, {"response", "{}"}});
    EXPECT_EQ(backend->what(), (Strings{"login", "request pushed", "request a", "request b", "request c"}));
    EXPECT_FALSE(QVFB::currentRequest());
}

// The backend writes to the same log as the callbacks and signals, which is what makes the order
// between failed requests and the backend's logout visible.
TEST_F(QVFBTest, ALogoutFailsEveryWaitingRequestBeforeTheBackendLogsOut) {
    backend->loggedIn = true;
    backend->log = &log;
    listenToSignals();
    QVFB::makeRequest(graph("first", &log));
    QVFB::makeRequest(graph("second", &log));
    QVFB::makeRequest(graph("third", &log));
    // Drops the signal for the start of the first request, so the log holds only what follows the
    // logout call.
    log.clear();
    QVFB::logout();
    // The logout waits for the request in flight, then runs next.
    backend->answerLast({{"type", "request"}, {"response", "{}"}});
    // The second and third requests report failure through their callbacks but send no
    // requestFinished, because they never began. The type number 2 belongs to the logout.
    EXPECT_EQ(log, (Strings{"first done", "requestFinished 3", "second failed", "third failed", "requestBegan 2",
                            "backend logout"}));
    backend->answerLast({{"type", "session"}, {"phase", "logout"}});
    EXPECT_FALSE(QVFB::didLogin());
    EXPECT_FALSE(QVFB::currentRequest());
}

// The two advances bracket the limit: at 29900 ms the request is still in flight, at 30050 ms it
// has failed.
TEST_F(QVFBTest, AnUnansweredRequestTimesOutAndItsLateAnswerChangesNothing) {
    backend->loggedIn = true;
    listenToSignals();
    QVFB::makeRequest(graph("slow", &log));
    QVFB::makeRequest(graph("next", &log));
    // The number is kept while the slow call is still the last one; after the time-out, answerLast
    // would address the next request instead.
    const double slowSequence = backend->calls.back().sequence;
    runtime->advance(29900);
    EXPECT_EQ(log, Strings{"requestBegan 3"});

    runtime->advance(150);
    // The callback runs before the signal, and the next request starts after both.
    EXPECT_EQ(log, (Strings{"requestBegan 3", "slow failed", "requestFinished 3 error", "requestBegan 3"}));
    EXPECT_EQ(backend->what(), (Strings{"request slow", "request next"}));

    // The slow request's answer at 30100 ms is not the answer of the request now in flight.
    runtime->advance(50);
    // Emptied first, so that any callback or signal caused by the late answer would show up as an
    // entry.
    log.clear();
    backend->answer(slowSequence, {{"type", "request"}, {"response", "{}"}});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(QVFB::currentRequest()->path, "next");
    backend->answerLast({{"type", "request"}, {"response", "{}"}});
    EXPECT_EQ(log, (Strings{"next done", "requestFinished 3"}));
}

// With echoes off, the answer's type is all the client can compare. The dialog answer therefore
// leaves the request in flight, and the request answer finishes it.
TEST_F(QVFBTest, ABackendThatDoesNotEchoTheNumberIsMatchedByTypeOnly) {
    backend->loggedIn = true;
    backend->echoes = false;
    Strings results;
    QVFB::makeRequest(graph("me", &results));
    backend->answer(0, {{"type", "dialog"}}); // of the wrong type: ignored
    EXPECT_TRUE(results.empty());
    backend->answer(0, {{"type", "request"}, {"response", "{}"}});
    EXPECT_EQ(results, Strings{"me done"});
}

// The login runs ahead of the request that caused it. When it is cancelled, the request waiting
// behind fails first and the one that needed the login fails last.
TEST_F(QVFBTest, ARequestWhileLoggedOutLogsInFirstAndACancelledLoginFailsEverything) {
    listenToSignals();
    Strings results;
    QVFB::makeRequest(graph("me", &results));
    QVFB::makeRequest(graph("waiting", &results));
    EXPECT_EQ(backend->what(), Strings{"login"});
    EXPECT_EQ(backend->calls[0].permissions, QVFB::basicPermissions());
    backend->answerLast({{"type", "session"}, {"phase", "loginCancelled"}});
    EXPECT_EQ(results, (Strings{"waiting failed", "me failed"}));
    // Only the login, type 1, began and finished; the two graph requests fail through their
    // callbacks without signals.
    EXPECT_EQ(log, (Strings{"requestBegan 1", "requestFinished 1 error"}));
    EXPECT_EQ(qv::QVSettings().read(QVFB::kDidLoginKey), Value(false));
    EXPECT_FALSE(QVFB::currentRequest());
}

TEST_F(QVFBTest, AMissingPermissionCausesOneLoginAndTheRequestIsSentOnceMoreEvenWithoutTheGrant) {
    backend->loggedIn = true;
    Strings results;
    auto request = graph("me/scores", &results);
    request->permissions = {"public_profile", "publish_actions"};
    qv::FBRequestPtr loginRequest;
    // The client creates the login request itself, so the test can get hold of it only through the
    // signal. The handler is registered under type 1, the login's number.
    Value began([&](const Args& args) {
        loginRequest = std::dynamic_pointer_cast<qv::FBRequest>(args.at(1).asObject());
        return Args{};
    });
    qv::QVNotification::shared().register_(
        Value(Table::of({{"QVFB", Value(Table::of({{"requestBegan", Value(Table::of({{Value(1), began}}))}}))}})));
    QVFB::makeRequest(request);
    // Stops the test here on a mismatch, since the next line indexes the first call.
    ASSERT_EQ(backend->what(), Strings{"login"});
    EXPECT_EQ(backend->calls[0].permissions, request->permissions);
    ASSERT_TRUE(loginRequest);
    EXPECT_TRUE(loginRequest->additionalPermissions);
    backend->answerLast({{"type", "session"}, {"phase", "login"}}); // publish_actions not granted
    // The permission is still missing, yet no second login follows. Without this limit, a user who
    // keeps refusing the permission would be sent from login to login and the request would never
    // go out.
    EXPECT_EQ(backend->what(), (Strings{"login", "request me/scores"}));
    backend->answerLast({{"type", "request"}, {"response", "{}"}});
    EXPECT_EQ(results, Strings{"me/scores done"});

    // A failed permission login fails the request.
    auto second = graph("me/scores", &results);
    // The earlier refusal does not carry over: a new request with the same missing permission asks
    // for a login again, and this time its failure ends the request.
    second->permissions = request->permissions;
    QVFB::makeRequest(second);
    backend->answerLast({{"type", "session"}, {"phase", "loginFailed"}, {"isError", true}});
    EXPECT_EQ(results, (Strings{"me/scores done", "me/scores failed"}));
}

// The first request fails at the backend and its callback then throws as well. The request behind
// it must still be sent and answered.
TEST_F(QVFBTest, AnErrorAnswerIsReportedWithoutTheTokenAndACallbackErrorNeverStopsTheQueue) {
    backend->loggedIn = true;
    Strings results;
    auto throwing = graph("broken");
    throwing->analytics = "QV-Test";
    throwing->callback = [](const Value&) { throw std::runtime_error("callback failed"); };
    QVFB::makeRequest(throwing);
    QVFB::makeRequest(graph("after", &results));
    backend->answerLast({{"type", "request"}, {"isError", true}, {"response", "Graph said no"}});
    EXPECT_TRUE(hit("FB-Error (QV-Test): Graph said no")) << allHits();
    // Every recorded hit is searched, not just the error report, so the token may not appear in
    // any of them.
    for (const auto& h : hits)
        EXPECT_EQ(h.find("secret-token"), std::string::npos);
    backend->answerLast({{"type", "request"}, {"response", "{}"}});
    EXPECT_EQ(results, Strings{"after done"});
}

TEST_F(QVFBTest, TheBusyIndicatorShowsWhileABlockingRequestIsInFlight) {
    backend->loggedIn = true;
    auto request = graph("me");
    request->blockInterface = true;
    QVFB::makeRequest(request);
    EXPECT_TRUE(engine::NativeDialogs::shared().activityIndicatorVisible());
    // No answer ever arrives here, so the time-out itself has to take the indicator down;
    // otherwise the interface would stay blocked.
    runtime->advance(QVFB::kDefaultTimeoutTime + 100);
    EXPECT_FALSE(engine::NativeDialogs::shared().activityIndicatorVisible());
    EXPECT_FALSE(QVFB::currentRequest());
}

// A dialog stays open for as long as the user needs, so even three times the default limit must
// neither fail it nor let the graph request start.
TEST_F(QVFBTest, ADialogHasNoTimeOutAndKeepsLaterRequestsWaiting) {
    backend->loggedIn = true;
    auto dialog = std::make_shared<qv::FBRequest>();
    dialog->type = QVFB::FB_SHOW_DIALOG;
    dialog->action = "feed";
    QVFB::makeRequest(dialog);
    QVFB::makeRequest(graph("me"));
    runtime->advance(3 * QVFB::kDefaultTimeoutTime);
    EXPECT_EQ(backend->what(), Strings{"dialog feed"});
    backend->answerLast({{"type", "dialog"}, {"response", ""}});
    EXPECT_EQ(backend->what(), (Strings{"dialog feed", "request me"}));
}

TEST_F(QVFBTest, OnTheDesktopTheClientTalksToTheEnginesSocialLogin) {
    // The binding has to exist before reset and load, so that the client is set up anew with the
    // engine's services in place.
    engine::ServicesBinding binding(*runtime);
    qv::QVFB::reset();
    qv::QVFB::load();
    EXPECT_FALSE(QVFB::didLogin());
    Strings results;
    QVFB::login(loginWith([&](const Value& e) { results.push_back(e.asTable()->get("phase").toString()); }));
    // The answer arrives during a runtime step, not inside the call, so login, request and logout
    // are each followed by one step before anything is checked.
    runtime->step();
    EXPECT_EQ(results, Strings{"login"});
    EXPECT_TRUE(QVFB::isLoggedIn());
    EXPECT_TRUE(QVFB::didLogin());
    QVFB::makeRequest(graph("me", &results));
    runtime->step();
    EXPECT_EQ(results, (Strings{"login", "me done"}));
    QVFB::logout();
    runtime->step();
    EXPECT_FALSE(QVFB::isLoggedIn());
    EXPECT_FALSE(QVFB::didLogin());
}

} // namespace
