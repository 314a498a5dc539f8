/*
 * Drives the game's Facebook client over the fake backend it uses on the simulator: choosing a
 * user, logging in, Graph requests and the wall post. A test calls QVFB, answers the native alert
 * if one is shown, then advances the clock until the delayed answer reaches its callback. The
 * chosen user is kept in the settings, so tests that are not about the chooser write that key
 * first and log in without an alert.
 */
#include "qvlibrary/QVPluginWrappers/DummyFacebook.hpp"

#include "engine/core/Json.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/qvlibrary/QVFBFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::DummyFacebook;
using qv::QVFB;

/// The simulator's client over DummyFacebook; every answer is recorded with the time it came.
class DummyFacebookTest : public qvtest::QVFBFixture {
protected:
    void SetUp() override {
        // The base class has already made a runtime; it is destroyed before the faster one is
        // built, so the two never exist side by side.
        QVFBFixture::SetUp();
        // Frames of 1 ms, so the answer delays are seen to the millisecond.
        runtime.reset();
        engine::RuntimeOptions options;
        options.fps = 1000;
        runtime = std::make_unique<engine::Runtime>(options);
        // This has to be set before the client loads, because startClient expects it to have
        // picked the fake backend.
        setSimulator(true);
        startClient();
    }
    void startClient() {
        QVFB::reset();
        QVFB::load();
        // The pointer does not own the backend, so it is fetched anew after every reset and load.
        dummy = dynamic_cast<DummyFacebook*>(QVFB::backend());
        ASSERT_NE(dummy, nullptr);
        // Answers go to the client's listener; a second listener would replace it, so the
        // tests read answers through the requests' callbacks.
    }
    /// Submits a Graph request and runs the clock until it is answered; gives the event.
    TablePtr ask(const std::string& path) {
        TablePtr answer;
        auto request = graph(path);
        // The callback writes to a local variable, so the answer must come within the 200 ms
        // advanced below; delays end at 150 ms. The result is null if no answer came.
        request->callback = [&answer](const Value& e) { answer = e.tableOr(); };
        QVFB::makeRequest(request);
        runtime->advance(200);
        return answer;
    }
    // With no alert showing, the list is empty, so a missing chooser appears as a plain mismatch.
    std::vector<std::string> frontAlertButtons() {
        auto alert = engine::NativeDialogs::shared().frontAlert();
        return alert ? alert->buttons : std::vector<std::string>{};
    }
    TablePtr decoded(const TablePtr& event) {
        return engine::json::decode(event->get("response").asString()).value.tableOr();
    }

    DummyFacebook* dummy = nullptr;
};

TEST_F(DummyFacebookTest, ChoosingTheSecondFakeUserLogsInAsThatPlayerAndTheChoiceSurvivesARestart) {
    TablePtr loginEvent;
    QVFB::login(loginWith([&](const Value& e) { loginEvent = e.tableOr(); }));
    EXPECT_EQ(frontAlertButtons(), (std::vector<std::string>{"Abort", "Fake Facebook User #1", "Fake Facebook User #2",
                                                             "Fake Facebook User #3"}));
    EXPECT_EQ(engine::NativeDialogs::shared().frontAlert()->message, "Who do you wish to login as?");
    ASSERT_TRUE(engine::NativeDialogs::shared().answerByLabel("Fake Facebook User #2"));
    runtime->advance(200);
    ASSERT_TRUE(loginEvent);
    EXPECT_EQ(loginEvent->get("phase"), Value("login"));
    // The second user's number serves both as the access token and as the stored choice, while
    // Graph answers carry the longer fake id.
    EXPECT_EQ(QVFB::getAccessToken()->token, "2");
    TablePtr me = ask("me");
    ASSERT_TRUE(me);
    EXPECT_EQ(decoded(me)->get("id"), Value("fake-2222222222"));
    EXPECT_EQ(qv::QVSettings().read(DummyFacebook::kCurrentUserKey), Value(2));

    // The choice is saved before the restart so that it can be read back. Afterwards the client is
    // logged out, but the next login takes the stored user without showing the chooser.
    qv::QVSettings().save();
    restart();
    startClient();
    EXPECT_FALSE(QVFB::isLoggedIn());
    loginEvent = nullptr;
    QVFB::login(loginWith([&](const Value& e) { loginEvent = e.tableOr(); }));
    EXPECT_TRUE(engine::NativeDialogs::shared().pendingAlerts().empty());
    runtime->advance(200);
    ASSERT_TRUE(loginEvent);
    EXPECT_EQ(dummy->rawCurrentUserInfo()->get("name"), Value("Fake Facebook User #2"));
}

TEST_F(DummyFacebookTest, EveryAnswerArrivesBetween100And150MillisecondsAfterItsCall) {
    qv::QVSettings().write(DummyFacebook::kCurrentUserKey, Value(1));
    // The delay varies from call to call, so twenty rounds sample the range. Nothing may arrive by
    // 99 ms, and 99 + 52 = 151 ms is just past the upper end.
    for (int round = 0; round < 20; ++round) {
        bool answered = false;
        QVFB::login(loginWith([&](const Value&) { answered = true; }));
        EXPECT_FALSE(answered);
        runtime->advance(99);
        EXPECT_FALSE(answered) << "round " << round;
        runtime->advance(52);
        EXPECT_TRUE(answered) << "round " << round;
    }
}

TEST_F(DummyFacebookTest, AbortingTheChooserCancelsTheLoginAndForgetsTheChoice) {
    // A stored value that is no user index does not count as a choice, so the chooser is shown.
    qv::QVSettings().write(DummyFacebook::kCurrentUserKey, Value("not an index"));
    TablePtr loginEvent;
    QVFB::login(loginWith([&](const Value& e) { loginEvent = e.tableOr(); }));
    Value waiting;
    // This request is made while the login is still open, so it has to wait; cancelling the login
    // must also empty that queue.
    QVFB::makeRequest(graph("me"));
    ASSERT_TRUE(engine::NativeDialogs::shared().answerByLabel("Abort"));
    runtime->advance(200);
    ASSERT_TRUE(loginEvent);
    EXPECT_EQ(loginEvent->get("phase"), Value("loginCancelled"));
    EXPECT_TRUE(loginEvent->get("isError").truthy());
    EXPECT_TRUE(qv::QVSettings().read(DummyFacebook::kCurrentUserKey).isNil());
    EXPECT_FALSE(QVFB::didLogin());
    EXPECT_EQ(QVFB::waitingCount(), 0u);
}

TEST_F(DummyFacebookTest, CannedAnswersByPath) {
    qv::QVSettings().write(DummyFacebook::kCurrentUserKey, Value(3));
    QVFB::login();
    runtime->advance(200);

    auto names = [&](const std::string& path) {
        std::vector<std::string> out;
        TablePtr event = ask(path);
        for (const Value& f : decoded(event)->get("data").asTable()->listValues())
            out.push_back(f["id"].asString());
        return out;
    };
    // The logged-in third user is left out of the friends, which are the other two fake users.
    EXPECT_EQ(names("me/friends"), (std::vector<std::string>{"fake-1111111111", "fake-2222222222"}));
    EXPECT_EQ(names("me/invitable_friends"), std::vector<std::string>{"fake-88123123123"});
    EXPECT_EQ(names("me/apprequests"), std::vector<std::string>{});
    EXPECT_EQ(decoded(ask("me"))->get("score")["data"][1]["score"], Value(3));

    // Paths without a canned answer still call back, with isError set, so a caller is not left
    // waiting.
    for (const char* path : {"me/permissions", "me/scores", "me/photos", "/apprequests"}) {
        TablePtr event = ask(path);
        ASSERT_TRUE(event) << path;
        EXPECT_TRUE(event->get("isError").truthy()) << path;
    }
}

TEST_F(DummyFacebookTest, TheWallPostIsAConfirmationAlert) {
    qv::QVSettings().write(DummyFacebook::kCurrentUserKey, Value(1));
    struct Case {
        const char* button;
        bool isError;
    };
    for (const Case c : {Case{"Share!", false}, Case{"No", true}}) {
        // Declared anew for each button, so the first answer cannot pass for the second.
        TablePtr result;
        QVFB::showDialog(Table::of({{"requestParams", Value(Table::of({{"caption", "Dish"}, {"description", "Yum"}}))},
                                    {"callback", Value([&](const engine::Args& a) {
                                         result = a.at(0).tableOr();
                                         return engine::Args{};
                                     })}}));
        runtime->advance(200); // the login first
        auto alert = engine::NativeDialogs::shared().frontAlert();
        ASSERT_TRUE(alert) << c.button;
        EXPECT_EQ(alert->title, "Dish");
        EXPECT_EQ(alert->message, "Yum");
        engine::NativeDialogs::shared().answerByLabel(c.button);
        // Pressing the button does not answer at once either; the result comes after its own
        // delay.
        runtime->advance(200);
        ASSERT_TRUE(result) << c.button;
        EXPECT_EQ(result->get("isError").truthy(), c.isError) << c.button;
    }
}

} // namespace
