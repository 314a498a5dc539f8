/*
 * Opens the rating prompt, answers it by button or back key, and compares what it reports: event
 * hits, usage events, store popups and start/stop signals. `open` pushes the screen on a new stack
 * and waits 600 for its box; after an answer the tests wait 400 so that the screen has left before
 * they read the results. The wall clock is fixed, which lets usage events carrying a time be
 * compared as exact strings. The remote table is kept once read, so the fixture forgets it before
 * and after each test. The last test goes through QVRateDialogue, which holds a stack of its own.
 */
#include "qvlibrary/QVContents/QVContentRating/QVContentRating.hpp"

#include "engine/display/Text.hpp"
#include "engine/platform/DisplayTree.hpp"
#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVRate.hpp"
#include "tests/qvlibrary/PromptFixture.hpp"
#include "tests/qvlibrary/RemoteTags.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVContentRating;

class QVContentRatingTest : public qvtest::PromptFixture {
protected:
    void SetUp() override {
        PromptFixture::SetUp();
        qv::registerRateModules();
        // A remote table kept from an earlier test would otherwise decide the buttons and texts
        // here.
        qv::QVContentRating::forgetRemoteConfig();
        // A quarter second is exact in binary floating point, so the time prints as 1800000000.25
        // with no rounding tail.
        engine::wallclock::setOverride(1'800'000'000.25);
        recordUsageEvents({"displayedRateDialogue", "displayedFeedbackContent", "acceptedRating", "refusedRating",
                           "delayedRating"});
        qv::QVNotification::shared().register_(signals_);
    }
    // The notification object and the dialogue are shared by the whole process. The closures in
    // `signals_` point at this fixture, so they must be deregistered, with the same value that was
    // registered, before the fixture is destroyed.
    void TearDown() override {
        qv::QVNotification::shared().deregister(signals_);
        engine::wallclock::clearOverride();
        qv::QVRateDialogue::reset();
        qv::QVContentRating::forgetRemoteConfig();
        PromptFixture::TearDown();
    }
    // Builds a new table on each call, so a test may change its copy, as the one with `update`
    // does, without affecting another prompt.
    static TablePtr gameTexts() {
        return Table::of({{"title", "Rate Pottlebrook"},
                          {"message", "If you enjoy playing Pottlebrook please support us by taking a minute to rate it. Thanks!"},
                          {"rateButton", "Lets do it!"},
                          {"rateLaterButton", "Not now."},
                          {"rateCancelButton", "No, thanks."}});
    }
    /// The screen opened on a stack and given time to open its box.
    std::shared_ptr<QVContentRating> open(const TablePtr& texts = gameTexts()) {
        auto stack = newStack();
        auto screen = std::dynamic_pointer_cast<QVContentRating>(stack->pushContentAndStart(
            Value(QVContentRating::modulePath()), {Value(Table::of({{"rateAlert", Value(texts)}}))}));
        advance(600);
        return screen;
    }
    /// The button identifiers shown, left to right.
    static std::vector<std::string> rowOf(const std::shared_ptr<QVContentRating>& screen) {
        // The map of buttons says nothing about their places, so each identifier is paired with
        // the content x of its button and the pairs are sorted. Pairs compare by x first; the
        // identifier would matter only at equal x.
        std::vector<std::pair<double, std::string>> row;
        for (const auto& [id, button] : screen->buttons)
            row.emplace_back(button->localToContent(0, 0).x, id);
        std::sort(row.begin(), row.end());
        std::vector<std::string> ids;
        for (const auto& entry : row)
            ids.push_back(entry.second);
        return ids;
    }
    bool shows(const std::string& text) const {
        return engine::platform::findVisible(runtime->stage(), text, false) != nullptr;
    }

    std::vector<std::string> signals;
    Value signal(const std::string& name) {
        // `name` is captured by value because the closure lives on in `signals_` long after this
        // call has returned.
        return Value([this, name](const Args&) {
            signals.push_back(name);
            return Args{};
        });
    }
    // The nesting is the path of the signal: QVContents, then QVRating, then start or stop. Each
    // closure records that path joined with slashes, so a signal sent to the wrong place would
    // show up under another name or not at all.
    Value signals_ = Value(Table::of({{"QVContents", Value(Table::of({{"QVRating", Value(Table::of(
                                          {{"start", signal("QVContents/QVRating/start")},
                                           {"stop", signal("QVContents/QVRating/stop")}}))}}))}}));
};

TEST_F(QVContentRatingTest, WithoutARemoteTableLaterCancelAndRateShowTheGameTextsAndTheBackKeyIsLater) {
    auto screen = open();
    EXPECT_EQ(rowOf(screen), (std::vector<std::string>{"rateLaterButton", "rateCancelButton", "rateButton"}));
    for (const char* label : {"Not now.", "No, thanks.", "Lets do it!",
                              "If you enjoy playing Pottlebrook please support us by taking a minute to rate it. Thanks!"})
        EXPECT_TRUE(shows(label)) << label;
    auto message = std::dynamic_pointer_cast<engine::Text>(screen->title);
    ASSERT_TRUE(message);
    // Channels do not go below zero, so a sum of 0 means that all three are 0.
    EXPECT_EQ(message->fillColor().r + message->fillColor().g + message->fillColor().b, 0) << "black on the light box";
    EXPECT_EQ(usageEvents, (std::vector<std::string>{"displayedRateDialogue=1800000000.25",
                                                     "displayedFeedbackContent=1800000000.25"}))
        << "one time for both";
    // Without a remote choice the back key stands for rateLaterButton: it yields the Later hit and
    // the delayedRating event.
    backKey();
    advance(400);
    EXPECT_FALSE(screen->active);
    EXPECT_EQ(eventHits, (std::vector<std::string>{"QV-General/Rating/Later"}));
    EXPECT_EQ(usageEvents.back(), "delayedRating=true");
    EXPECT_EQ(screen->currentContentStack.lock(), nullptr) << "the screen left its stack";
}

TEST_F(QVContentRatingTest, EachButtonReportsItsAnswer) {
    struct Case {
        const char* id;
        bool popupsShown;
        std::vector<std::string> hits;
        std::string event; // the usage event after the two of the start, "" for none
        std::size_t storeRequests;
    };
    // The two rateButton cases differ in whether native popups can be shown. Without them the Ok
    // hit is still sent, but no acceptedRating event follows and no store popup is requested.
    const std::vector<Case> cases = {
        {"rateButton", true, {"QV-General/Rating/Ok"}, "acceptedRating=true", 1},
        {"rateButton", false, {"QV-General/Rating/Ok"}, "", 0},
        {"rateCancelButton", true, {"QV-General/Rating/Never"}, "refusedRating=true", 0},
        {"rateLaterButton", true, {"QV-General/Rating/Later"}, "delayedRating=true", 0},
    };
    // QVStore() gives a reference to shared flags. They are cleared first so that google is the
    // one store set, and the selector is reloaded to take up the change; the end of the test
    // clears and reloads again.
    qv::QVStore() = qv::StoreFlags{};
    qv::QVStore().google = true;
    qv::QVConfigSelectorByStore::reload();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.popupsShown ? "" : ", no rate popup"));
        engine::System::shared().clearRecords();
        engine::System::shared().setNativePopupsShown(c.popupsShown);
        eventHits.clear();
        auto screen = open();
        // Cleared after the opening, so the two events of the start drop out and what remains
        // comes from the answer. The hits are cleared before the opening, which therefore must not
        // add one.
        usageEvents.clear();
        tap(screen->buttons.at(c.id));
        advance(400);
        EXPECT_FALSE(screen->active);
        EXPECT_EQ(eventHits, c.hits);
        EXPECT_EQ(usageEvents, c.event.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.event});
        EXPECT_EQ(engine::System::shared().appStorePopups().size(), c.storeRequests);
    }
    qv::QVStore() = qv::StoreFlags{};
    qv::QVConfigSelectorByStore::reload();
}

TEST_F(QVContentRatingTest, TheRemoteTableOrdersTheRowPicksTheBackKeyAndReplacesTexts) {
    qvtest::RemoteTags tags;
    // The order names two of the three buttons, so the row has two and rateCancelButton is left
    // out. The texts replace the message alone.
    tags.set("QVContentRatingConfig",
             Value(Table::of({{"buttonsOrder", Value(Table::list({"rateButton", "rateLaterButton"}))},
                              {"backKeyClosure", "rateButton"},
                              {"texts", Value(Table::of({{"message", "Rate us today!"}}))}})));
    auto screen = open();
    EXPECT_EQ(rowOf(screen), (std::vector<std::string>{"rateButton", "rateLaterButton"}));
    // These two points lie 55 left of the first button's origin and 43 right of the second's. The
    // row is centred when their mean is the centre: with a centre of 160, points at 100 and 220
    // add up to 320, twice the centre.
    const double left = screen->buttons.at("rateButton")->localToContent(-55, 0).x;
    const double right = screen->buttons.at("rateLaterButton")->localToContent(43, 0).x;
    EXPECT_NEAR(left + right, 2 * qv::centerX(), 1e-6) << "the row stays centred";
    EXPECT_TRUE(shows("Rate us today!"));
    EXPECT_TRUE(shows("Lets do it!")) << "the caller's labels stay";
    EXPECT_EQ(signals, (std::vector<std::string>{"QVContents/QVRating/start"}));
    // `backKeyClosure` names rateButton, so the same key that means Later by default now gives the
    // Ok hit.
    backKey();
    advance(400);
    EXPECT_EQ(eventHits, (std::vector<std::string>{"QV-General/Rating/Ok"})) << "the back key rates";
    EXPECT_EQ(signals.back(), "QVContents/QVRating/stop");
    EXPECT_TRUE(errorHits.empty());
}

TEST_F(QVContentRatingTest, RemoteFieldsOfAnotherFormCountAsAbsentWithAnErrorHit) {
    qvtest::RemoteTags tags;
    // Two fields have the wrong type: the order is a string instead of a list, and the message is
    // a number. Each costs one error hit, two in all, and the default row and the caller's texts
    // are used.
    tags.set("QVContentRatingConfig", Value(Table::of({{"buttonsOrder", "rateButton"}, {"texts", Value(Table::of({{"message", 3}}))}})));
    auto screen = open();
    EXPECT_EQ(rowOf(screen), (std::vector<std::string>{"rateLaterButton", "rateCancelButton", "rateButton"}));
    EXPECT_TRUE(shows("Not now."));
    EXPECT_EQ(errorHits.size(), 2u);
    // A later prompt of the same run shows its own texts; the remote table is not read again.
    tap(screen->buttons.at("rateLaterButton"));
    advance(400);
    TablePtr update = gameTexts();
    update->set("message", "Rate us so we can keep updates coming! Thanks!");
    update->set("rateCancelButton", "No, Thanks.");
    open(update);
    EXPECT_TRUE(shows("Rate us so we can keep updates coming! Thanks!"));
    EXPECT_TRUE(shows("No, Thanks."));
    // Still two: checking the malformed table again for the second prompt would have raised the
    // count.
    EXPECT_EQ(errorHits.size(), 2u);
}

TEST_F(QVContentRatingTest, TheRateDialogueShowsTheScreenOnOneStackOfItsOwnOrAnErrorAlert) {
    TablePtr config = Table::of({{"rateAlert", Value(gameTexts())},
                                 {"errorAlert", Value(Table::of({{"title", "Rate Alert"},
                                                                 {"message", "Rate is unavailable at the moment."}}))}});
    // `new_` returns true when the screen is put up and false when it is not, as in the calls
    // below made with popups turned off.
    EXPECT_TRUE(qv::QVRateDialogue::new_(config));
    auto stack = qv::QVRateDialogue::contentStack();
    ASSERT_TRUE(stack);
    advance(600);
    // The first prompt is answered so that the stack is empty again; the count of 1 further down
    // is then the second prompt alone.
    tap(std::dynamic_pointer_cast<QVContentRating>(stack->peekContent())->buttons.at("rateLaterButton"));
    advance(400);
    EXPECT_TRUE(qv::QVRateDialogue::new_(config));
    EXPECT_EQ(qv::QVRateDialogue::contentStack(), stack) << "the second prompt reuses the stack";
    EXPECT_EQ(stack->getAmountContents(), 1);

    engine::System::shared().setNativePopupsShown(false);
    EXPECT_FALSE(qv::QVRateDialogue::new_(config));
    auto alert = engine::NativeDialogs::shared().frontAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Rate Alert");
    EXPECT_EQ(alert->message, "Rate is unavailable at the moment.");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Close"}));
    // The alert just checked is cleared, otherwise `frontAlert` would still find it after the next
    // call.
    engine::NativeDialogs::shared().reset();
    config->remove("errorAlert");
    EXPECT_FALSE(qv::QVRateDialogue::new_(config));
    EXPECT_FALSE(engine::NativeDialogs::shared().frontAlert()) << "no error alert given, nothing shown";
    // The second prompt was never answered and is still open; the two refused calls added nothing
    // to its stack.
    EXPECT_EQ(stack->getAmountContents(), 1);
}

} // namespace
