// The feedback and rating rules over recorded usage data: a small stand-in of the interaction
// manager records each usage event in every interaction that names it and tests an
// interaction's criteria, and the prompts the rules open report their display and answers as the
// library's screens do.

#include "engine/files/Files.hpp"
#include "engine/time/WallClock.hpp"
#include "game/QVConfig/QVInteractionConfig.hpp"
#include "game/QVConfig/QVRatingConfig.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "tests/game/GameConfigFixture.hpp"

#include <gtest/gtest.h>
#include <map>

namespace {

using engine::Table;
using engine::TablePtr;
using engine::Value;

/// Usage data per interaction and the rules over it.
class Rules {
public:
    Rules() : rules_(game::makeInteractionRules()) {
        for (const auto& rule : rules_)
            data_[rule.id] = Table::make();
    }
    // An event that no rule names leaves no trace, and a criterion without an update keeps no
    // record. The value defaults to nil, as for "gameOver", so such an update has to work out its
    // new record from the table alone.
    void notify(const std::string& event, const Value& value = {}) {
        for (const auto& rule : rules_)
            for (const auto& [name, criterion] : rule.criteria)
                if (name == event && criterion.update) criterion.update(data_[rule.id], name, value);
    }
    // Every criterion with a condition must hold, and one without a condition counts as met. An
    // unknown id gives false, the same answer as a rule that is not met.
    bool criteriaAreMet(const std::string& id) const {
        for (const auto& rule : rules_) {
            if (rule.id != id) continue;
            for (const auto& [name, criterion] : rule.criteria)
                if (criterion.condition && !criterion.condition(data_.at(id), name, criterion.target))
                    return false;
            return true;
        }
        return false;
    }
    // The reference points into rules_, so it is good only while this object lives. An unknown id
    // throws, where criteriaAreMet would just answer false.
    const game::InteractionRule& rule(const std::string& id) const {
        for (const auto& rule : rules_)
            if (rule.id == id) return rule;
        throw std::out_of_range(id);
    }
    // Not const, because operator[] adds an entry: an unknown id gives a null table pointer
    // instead of an error.
    const TablePtr& data(const std::string& id) { return data_[id]; }

private:
    std::vector<game::InteractionRule> rules_;
    std::map<std::string, TablePtr> data_;
};

// Plays the part of the end screen and the title screen over the rules, with the clock and the
// version code under the test's control. Nothing is drawn: a prompt counts as shown once its
// criteria are met and its display has been reported.
class InteractionRulesTest : public gametest::GameConfigFixture {
protected:
    enum class Shown { Nothing, Feedback, Rating };

    // Every test starts in version 5, so a rating accepted before the next setVersionCode is filed
    // under the key "5".
    void SetUp() override {
        GameConfigFixture::SetUp();
        setVersionCode(5);
    }
    // The reload follows the base teardown, so the settings are read again in the state the
    // fixture leaves and not in the one the test wrote.
    void TearDown() override {
        GameConfigFixture::TearDown();
        qv::QVBuildSettingsInfo::reload();
    }

    // Writing the file is not enough by itself: the reload makes the settings take up the new
    // code, so the two steps belong together.
    static void setVersionCode(int code) {
        engine::files::writeFile(engine::files::folderPath(engine::files::Folder::Resource) +
                                     "/QVBuildSettings.json",
                                 "{\"versionCode\": " + std::to_string(code) + "}");
        qv::QVBuildSettingsInfo::reload();
    }
    static void advanceSeconds(double s) { engine::wallclock::advanceOverride(s); }

    /// A screening or rating content starting.
    void displayed() {
        // The clock is read once so that both records carry the same time. Both events are sent
        // whichever prompt opened, which is why a feedback display also starts the day's wait of
        // the rating prompt.
        const double now = engine::wallclock::socketTime();
        rules.notify("displayedRateDialogue", Value(now));
        rules.notify("displayedFeedbackContent", Value(now));
    }
    /// What an end screen does when it starts.
    Shown gameOver() {
        // The game over is recorded before any criteria are tested, so the current one counts: the
        // tenth call already sees a count of 10.
        rules.notify("gameOver");
        if (rules.criteriaAreMet(game::kFeedbackInteraction)) {
            displayed();
            return Shown::Feedback;
        }
        // Reached only when the feedback rule declined, so feedback wins when both rules are met
        // and one game over never opens two prompts.
        if (rules.criteriaAreMet(game::kRateInteraction)) {
            displayed();
            return Shown::Rating;
        }
        return Shown::Nothing;
    }
    /// What the title screen does when it starts.
    bool titleScreen() {
        // No game over is reported here; the update rule depends on the version, the earlier
        // answers and the time of the last display.
        if (!rules.criteriaAreMet(game::kRateOnUpdateInteraction)) return false;
        displayed();
        return true;
    }
    /// Game overs until the count reaches `count`, each a minute apart; gives what the last showed.
    Shown gameOversUpTo(int count) {
        // If the count has already been reached, the loop does not run and the answer is Nothing.
        // Going from 10 to 20 takes ten steps of 60 seconds, 600 seconds in all, so the steps
        // alone come nowhere near the 86400 of a day.
        Shown last = Shown::Nothing;
        while (gameOvers_ < count) {
            ++gameOvers_;
            advanceSeconds(60);
            last = gameOver();
            // Only the last game over may open a prompt. The check is an EXPECT because an ASSERT
            // returns without a value and cannot stand in a function that gives a result.
            if (gameOvers_ < count) {
                EXPECT_EQ(last, Shown::Nothing) << "game over " << gameOvers_;
            }
        }
        return last;
    }

    Rules rules;
    // Counts only the game overs played through gameOversUpTo; a test that notifies "gameOver"
    // directly has to bring it into line itself.
    int gameOvers_ = 0;
};

TEST_F(InteractionRulesTest, TheTenthGameOverScreensAndALaterTenthAfterADayRates) {
    for (int i = 1; i <= 9; ++i) {
        rules.notify("gameOver");
        EXPECT_FALSE(rules.criteriaAreMet(game::kFeedbackInteraction)) << i;
        EXPECT_FALSE(rules.criteriaAreMet(game::kRateInteraction)) << i;
    }
    // Nine game overs are already in the records. Left at 0, the helper would play ten more, and
    // the first of them, the tenth on record, would open the prompt where Nothing is expected.
    gameOvers_ = 9;
    EXPECT_EQ(gameOversUpTo(10), Shown::Feedback);
    // Less than a day after the screening content: nothing at the 20th.
    EXPECT_EQ(gameOversUpTo(20), Shown::Nothing);
    // The 30th game over comes 600 + 86400 + 600 = 87600 seconds after the screening at the 10th,
    // so the day has passed and the count is again a multiple of ten.
    advanceSeconds(86400);
    EXPECT_EQ(gameOversUpTo(30), Shown::Rating);
    // The rating content shows the message of the rating texts.
    const auto& action = rules.rule(game::kRateInteraction).action;
    EXPECT_EQ(action.config, "qvlibrary.QVRateDialogue");
    EXPECT_EQ(action.params->get("rateAlert")["message"], game::makeRatingConfig()->get("message"));
    EXPECT_EQ(action.params->get("errorAlert")["title"], Value("Rate Alert"));
    EXPECT_EQ(rules.rule(game::kFeedbackInteraction).action.config,
              "qvlibrary.QVContents.QVContentFeedback.QVContentFeedback");
}

TEST_F(InteractionRulesTest, NotNowRecordsOnlyTheDisplayAndNoThanksEndsEveryPrompt) {
    gameOversUpTo(10);
    advanceSeconds(86400);
    ASSERT_EQ(gameOversUpTo(20), Shown::Rating);
    // The answer itself holds nothing back. The next wait comes from the display that gameOver has
    // already reported, so a day later the 30th game over asks again.
    rules.notify("delayedRating", Value(true)); // "Not now."
    advanceSeconds(86400);
    EXPECT_EQ(gameOversUpTo(30), Shown::Rating);
    rules.notify("refusedRating", Value(true)); // "No, thanks."
    // Each round adds a full day and ten game overs, ending at 40, 50 and 60. Count and waiting
    // time would therefore allow the rating, and only the recorded refusal stops it.
    for (int day = 0; day < 3; ++day) {
        advanceSeconds(86400);
        EXPECT_EQ(gameOversUpTo(gameOvers_ + 10), Shown::Nothing);
        EXPECT_FALSE(titleScreen());
    }
    // A new version does not lift a refusal, although it does ask players who accepted in an
    // earlier one.
    setVersionCode(6);
    advanceSeconds(86400);
    EXPECT_FALSE(titleScreen());
}

TEST_F(InteractionRulesTest, PlayersWhoRatedAnEarlierVersionAreAskedAgainAfterAnUpdate) {
    gameOversUpTo(10);
    advanceSeconds(86400);
    ASSERT_EQ(gameOversUpTo(20), Shown::Rating);
    // The acceptance is filed under the version code in force at this moment, so it has to be sent
    // before the code changes.
    rules.notify("acceptedRating", Value(true)); // rated in version 5
    EXPECT_FALSE(titleScreen());
    advanceSeconds(86400);
    // The same count and waiting time bring the rating back after "Not now.", so here it is the
    // acceptance that keeps it away.
    EXPECT_EQ(gameOversUpTo(30), Shown::Nothing);

    setVersionCode(6);
    ASSERT_TRUE(titleScreen());  // more than a day after the last display
    EXPECT_FALSE(titleScreen()); // at most one a day
    EXPECT_EQ(rules.rule(game::kRateOnUpdateInteraction).action.params->get("rateAlert")["title"],
              Value("Rate for more Updates!"));
    advanceSeconds(86400);
    EXPECT_TRUE(titleScreen());                  // not answered: once a day
    rules.notify("acceptedRating", Value(true)); // rated in version 6
    advanceSeconds(86400);
    EXPECT_FALSE(titleScreen());

    setVersionCode(7);
    advanceSeconds(86400);
    EXPECT_TRUE(titleScreen());
    // The record is a table keyed by the version code as text, and it grows with each accepted
    // version. Version 7 was prompted but not answered, so it has no entry.
    const Value versions = rules.data(game::kRateOnUpdateInteraction)->get("acceptedRating");
    EXPECT_EQ(versions["5"], Value(true));
    EXPECT_EQ(versions["6"], Value(true));
    EXPECT_TRUE(versions["7"].isNil());
}

TEST_F(InteractionRulesTest, EachInteractionKeepsItsOwnRecordOfAnEvent) {
    const double now = engine::wallclock::socketTime();
    rules.notify("displayedRateDialogue", Value(now));
    // One event, two kinds of record: the feedback rule keeps a mere flag, enough for a prompt
    // shown once, while the rating rule keeps the time it needs to measure a day.
    EXPECT_EQ(rules.data(game::kFeedbackInteraction)->get("displayedRateDialogue"), Value(true));
    EXPECT_EQ(rules.data(game::kRateInteraction)->get("displayedRateDialogue"), Value(now));
    rules.notify("gameOver");
    rules.notify("gameOver");
    EXPECT_EQ(rules.data(game::kFeedbackInteraction)->get("gameOver"), Value(2));
    // The update rule has no "gameOver" criterion, so its table stays untouched by the two events
    // above.
    EXPECT_TRUE(rules.data(game::kRateOnUpdateInteraction)->get("gameOver").isNil());
}

TEST_F(InteractionRulesTest, TheModuleRecordCarriesCallableCriteria) {
    Value config = qv::require(game::kQVInteractionConfigModule);
    ASSERT_TRUE(config.isTable());
    const Value gameOverCriterion =
        config["interactions"][game::kFeedbackInteraction]["criteria"]["gameOver"];
    ASSERT_TRUE(gameOverCriterion["update"].isFunction());
    // With an empty table the condition holds, and after one update, at count 1, it fails. Callers
    // must therefore record the game over before testing, or the prompt would be due before the
    // first one.
    TablePtr data = Table::make();
    EXPECT_TRUE(gameOverCriterion["condition"].call1({Value(data), Value("gameOver"), Value()}).truthy());
    gameOverCriterion["update"].call({Value(data), Value("gameOver")});
    EXPECT_EQ(data->get("gameOver"), Value(1));
    EXPECT_FALSE(gameOverCriterion["condition"].call1({Value(data), Value("gameOver"), Value()}).truthy());
    EXPECT_EQ(config["interactions"][game::kRateInteraction]["action"]["config"],
              Value("qvlibrary.QVRateDialogue"));
    // The target is handed to the condition as its third argument; false here asks for a version
    // that has not been rated yet.
    EXPECT_EQ(config["interactions"][game::kRateOnUpdateInteraction]["criteria"]["acceptedRating"]["target"],
              Value(false));
}

TEST_F(InteractionRulesTest, TheRatingTexts) {
    Value rating = qv::require(game::kQVRatingConfigModule);
    EXPECT_EQ(rating["title"], Value("Rate Pottlebrook"));
    EXPECT_EQ(
        rating["message"],
        Value("If you enjoy playing Pottlebrook please support us by taking a minute to rate it. Thanks!"));
    EXPECT_EQ(rating["rateButton"], Value("Lets do it!"));
    EXPECT_EQ(rating["rateLaterButton"], Value("Not now."));
    EXPECT_EQ(rating["rateCancelButton"], Value("No, thanks."));
    const TablePtr counts = rating["customEvents"]["playCount"].asTable();
    // Collected into a vector and not a set, so the order of the play counts is checked along with
    // their values.
    std::vector<double> values;
    for (const Value& v : counts->listValues())
        values.push_back(v.asNumber());
    EXPECT_EQ(values, (std::vector<double>{3, 6, 10, 20, 40, 60, 80, 100, 120, 140, 160}));
    // Both keys must be absent, not zero: a 0 would fail the nil check.
    EXPECT_TRUE(rating["daysToPrompt"].isNil());
    EXPECT_TRUE(rating["usesToPrompt"].isNil());
}

} // namespace
