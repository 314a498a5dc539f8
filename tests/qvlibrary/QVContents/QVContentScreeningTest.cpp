/*
 * Votes with stars on the screening screen and follows each vote to its result: a thanks alert,
 * the rating screen or a store popup. `open` pushes by the module path of QVContentFeedback, so
 * the remote choice of which screen to build is exercised on the way. A vote is `touchStar` and
 * then a tap on the confirm button; its events are sent at once, while the result appears after
 * the screen has left, hence the `advance(400)` between the two checks. The fixture changes shared
 * store flags, modules and the clock, and TearDown puts them back or clears them.
 */
#include "qvlibrary/QVContents/QVContentScreening/QVContentScreening.hpp"

#include "engine/platform/DisplayTree.hpp"
#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVContents/QVContentFeedback/QVContentFeedback.hpp"
#include "qvlibrary/QVContents/QVContentRating/QVContentRating.hpp"
#include "qvlibrary/QVRating.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/qvlibrary/PromptFixture.hpp"
#include "tests/qvlibrary/RemoteTags.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVContentScreening;

class QVContentScreeningTest : public qvtest::PromptFixture {
protected:
    void SetUp() override {
        PromptFixture::SetUp();
        qv::QVContentFeedback::registerModules();
        qv::unrequire(qv::QVContentFeedback::modulePath());
        forget();
        // Supplies the texts of the rating screen that a high vote opens; a later test finds "Rate
        // Pottlebrook, please!" on the stage as proof that they arrived.
        qv::ModuleRegistry::shared().registerModule(ratingConfigPath(), [](const std::string&) {
            return Value(Table::of({{"message", "Rate Pottlebrook, please!"},
                                    {"rateButton", "Lets do it!"},
                                    {"rateLaterButton", "Not now."},
                                    {"rateCancelButton", "No, thanks."},
                                    {"customEvents", Value(Table::make())}}));
        });
        // Copied before the flags are overwritten, so that TearDown can give back exactly what was
        // set. The selector needs a reload after each change of the flags.
        savedStore_ = qv::QVStore();
        qv::QVStore() = qv::StoreFlags{};
        qv::QVStore().google = true;
        qv::QVConfigSelectorByStore::reload();
        // Half a second is exact in binary, so the recorded time reads 1800000000.5.
        engine::wallclock::setOverride(1'800'000'000.5);
        recordUsageEvents({"displayedRateDialogue", "displayedFeedbackContent", "acceptedFeedback", "cancelFeedback",
                           "refusedFeedback", "acceptedRating"});
    }
    void TearDown() override {
        engine::wallclock::clearOverride();
        qv::QVRatingModule::resetShared();
        forget();
        // The registry outlives the test, so the config module added in SetUp is taken out again
        // under the same path.
        qv::unrequire(ratingConfigPath());
        qv::ModuleRegistry::shared().unregisterModule(ratingConfigPath());
        qv::QVStore() = savedStore_;
        qv::QVConfigSelectorByStore::reload();
        PromptFixture::TearDown();
    }
    // Each of these screens keeps the remote table it has read. The last test also calls this
    // between its parts, since a newly set tag would go unread while an older table is still kept.
    static void forget() {
        QVContentScreening::forgetRemoteConfig();
        qv::QVContentRating::forgetRemoteConfig();
        qv::QVContentFeedback::forgetRemoteConfig();
    }
    static std::string ratingConfigPath() { return qv::configQV().libConfigPath + "QVRatingConfig"; }

    /// The chooser pushed on a stack, given time to open.
    std::shared_ptr<QVContentScreening> open(const TablePtr& params = Table::make()) {
        // Held in the member, so that a test can still count or peek at the contents after the
        // screen has gone.
        stack = newStack();
        // The cast gives null when the remote choice leads to another kind of screen, which is why
        // the tests of that choice push by themselves instead of calling this.
        auto screen = std::dynamic_pointer_cast<QVContentScreening>(
            stack->pushContentAndStart(Value(qv::QVContentFeedback::modulePath()), {Value(params)}));
        advance(600);
        return screen;
    }
    void touchStar(const std::shared_ptr<QVContentScreening>& screen, int index) {
        // Stars are numbered from 1 and stored from 0: star 3 is stars.at(2). An index of 0 or one
        // past the last star makes `at` throw instead of touching a wrong star.
        tap(screen->stars.at(std::size_t(index - 1)).off);
    }
    static int lit(const std::shared_ptr<QVContentScreening>& screen) {
        int n = 0;
        for (const auto& star : screen->stars)
            n += star.on->isVisible() ? 1 : 0;
        return n;
    }
    std::string starLabel(const std::shared_ptr<QVContentScreening>& screen) const {
        return screen->starText->get("text").toString();
    }

    qv::QVContentStackPtr stack;
    qv::StoreFlags savedStore_;
};

TEST_F(QVContentScreeningTest, StarsLightUpToTheTouchedOneAndVoteWaitsForAStar) {
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->stars.size(), 5u);
    EXPECT_EQ(lit(screen), 0);
    EXPECT_EQ(starLabel(screen), "");
    EXPECT_EQ(usageEvents, (std::vector<std::string>{"displayedRateDialogue=1800000000.5",
                                                     "displayedFeedbackContent=1800000000.5"}));
    // Before a star is chosen the tap goes to `confirmDisabled`, an object separate from the
    // `confirmButton` used for real votes.
    tap(screen->confirmDisabled);
    EXPECT_TRUE(screen->active) << "Vote does nothing without a star";
    touchStar(screen, 3);
    EXPECT_EQ(lit(screen), 3);
    EXPECT_EQ(starLabel(screen), "QVFeedback Star3 Label");
    // A lower star after a higher one turns the others off: three were lit, now one.
    touchStar(screen, 1);
    EXPECT_EQ(lit(screen), 1);
}

TEST_F(QVContentScreeningTest, ALowVoteThanksThePlayerAndCountsAsARefusalToRate) {
    qv::QVRating();
    auto screen = open();
    touchStar(screen, 2);
    // Drops the two events of the opening, so the next check sees the vote alone.
    usageEvents.clear();
    tap(screen->confirmButton);
    EXPECT_EQ(usageEvents, (std::vector<std::string>{"acceptedFeedback"}));
    ASSERT_EQ(loggedEvents.size(), 1u);
    EXPECT_EQ(loggedEvents[0].first, "qv_feedback_vote");
    EXPECT_EQ(loggedEvents[0].second->get("qv_feedback_stars"), Value(2));
    EXPECT_EQ(loggedEvents[0].second->get("qv_feedback_action"), Value("review"));
    EXPECT_EQ(eventHits, (std::vector<std::string>{"QV-General/Feedback/Confirm/2"}));
    // The order matters to the player: events go out on the tap, the alert comes once the screen
    // is off the stack, and the refusal is checked after the alert has been answered.
    EXPECT_FALSE(engine::NativeDialogs::shared().frontAlert()) << "the alert waits for the screen to leave";
    advance(400);
    EXPECT_EQ(stack->getAmountContents(), 0);
    auto alert = engine::NativeDialogs::shared().frontAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "QVFeedback Default Thanks Dialogue Title");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"QVFeedback Default Thanks Dialogue Confirm"}));
    engine::NativeDialogs::shared().answer(1);
    EXPECT_EQ(usageEvents.back(), "refusedFeedback");
    // The refusal is also written to the settings as kRatingCanceled, so it is kept beyond this
    // prompt.
    EXPECT_EQ(qv::QVSettings().read(qv::QVRatingModule::kStatusKey)["kRatingCanceled"], Value(true));
}

TEST_F(QVContentScreeningTest, LaterSendsOnlyTheCancelAndAHighVoteOpensTheRatingScreenOnTheSameStack) {
    auto screen = open();
    touchStar(screen, 4);
    usageEvents.clear();
    tap(screen->laterButton);
    advance(400);
    EXPECT_EQ(usageEvents, (std::vector<std::string>{"cancelFeedback"}));
    ASSERT_EQ(loggedEvents.size(), 1u);
    // Four stars were lit, yet the event has a single field, the action: Later does not report the
    // star count.
    EXPECT_EQ(loggedEvents[0].second->size(), 1u);
    EXPECT_EQ(loggedEvents[0].second->get("qv_feedback_action"), Value("cancel"));
    EXPECT_EQ(eventHits, (std::vector<std::string>{"QV-General/Feedback/Later"}));
    EXPECT_EQ(stack->getAmountContents(), 0);
    EXPECT_FALSE(engine::NativeDialogs::shared().frontAlert());

    screen = open();
    touchStar(screen, 5);
    usageEvents.clear();
    tap(screen->confirmButton);
    advance(400);
    auto rating = std::dynamic_pointer_cast<qv::QVContentRating>(stack->peekContent());
    ASSERT_TRUE(rating) << "the rating screen on the screening screen's stack";
    // The vote comes first. The two display events after it belong to the rating screen, which
    // sends the same names as the screening screen does on opening.
    EXPECT_EQ(usageEvents, (std::vector<std::string>{"acceptedFeedback", "displayedRateDialogue=1800000000.5",
                                                     "displayedFeedbackContent=1800000000.5"}));
    EXPECT_TRUE(engine::platform::findVisible(runtime->stage(), "Rate Pottlebrook, please!", false));
}

TEST_F(QVContentScreeningTest, TheRemoteTablesChooseTheStarsTheTitleAndTheScreen) {
    qvtest::RemoteTags tags;
    // Star 1 has both fields, star 2 has no label and star 3 leads to the rating screen. The
    // length of this list sets the number of stars, here three instead of the usual five.
    tags.set("QVContentScreeningConfig",
             Value(Table::of({{"message", "How do you like it?"},
                              {"starsConfig", Value(Table::list({Value(Table::of({{"label", "Meh"}, {"action", "thankAction"}})),
                                                                 Value(Table::of({{"action", "directRate"}})),
                                                                 Value(Table::of({{"label", "Great"}, {"action", "rateAction"}}))}))}})));
    auto screen = open(Table::of({{"title", "Caller's title"}}));
    EXPECT_EQ(screen->stars.size(), 3u);
    EXPECT_TRUE(engine::platform::findVisible(runtime->stage(), "How do you like it?", false)) << "the remote message wins";
    touchStar(screen, 2);
    EXPECT_EQ(starLabel(screen), "QVFeedback Star2 Label") << "the local label where the remote gives none";
    usageEvents.clear();
    tap(screen->confirmButton);
    // As with the alert, the store popup waits until the screen has left.
    EXPECT_TRUE(engine::System::shared().appStorePopups().empty());
    advance(400);
    EXPECT_EQ(engine::System::shared().appStorePopups().size(), 1u) << "rated directly once the screen left";
    // No displayedRateDialogue here: `directRate` goes to the store without opening the rating
    // screen.
    EXPECT_EQ(usageEvents, (std::vector<std::string>{"acceptedFeedback", "acceptedRating=true"}));

    forget();
    tags.set("QVFeedbackConfig", Value(Table::of({{"targetContent", "QVContentRating"}})));
    stack = newStack();
    auto direct = stack->pushContentAndStart(Value(qv::QVContentFeedback::modulePath()), {Value(Table::make())});
    EXPECT_TRUE(std::dynamic_pointer_cast<qv::QVContentRating>(direct)) << "the rating screen at once";

    // Neither name is accepted as a target: each costs one error hit and the star screen is built
    // in its place.
    for (const char* target : {"QVContentFeedback", "Elsewhere"}) {
        SCOPED_TRACE(target);
        forget();
        errorHits.clear();
        tags.set("QVFeedbackConfig", Value(Table::of({{"targetContent", target}})));
        stack = newStack();
        auto built = stack->pushContentAndStart(Value(qv::QVContentFeedback::modulePath()), {Value(Table::make())});
        EXPECT_TRUE(std::dynamic_pointer_cast<QVContentScreening>(built));
        EXPECT_EQ(errorHits.size(), 1u);
    }
}

} // namespace
