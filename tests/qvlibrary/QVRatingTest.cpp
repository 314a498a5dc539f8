/*
 * Checks when the rating prompt falls due and what it keeps in the stored settings between runs.
 * The fixture registers two modules by path, a configuration table and a chooser that counts how
 * often it is built, and the rating module picks them up from the registry. Tests put the
 * configuration and stored status in place first and then obtain the module through qv::QVRating()
 * or startAgain(), because a configuration change is meant for the next start. Results are read
 * from three places: the return values, the chooser count and the status table in the settings.
 */
#include "qvlibrary/QVRating.hpp"

#include "engine/core/Events.hpp"
#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/qvlibrary/AssertionText.hpp"
#include "tests/qvlibrary/PromptFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVRatingModule;

class QVRatingTest : public qvtest::PromptFixture {
protected:
    void SetUp() override {
        PromptFixture::SetUp();
        // The default configuration has one custom rule and neither a days rule nor a uses rule,
        // so tests that need those replace it before a start.
        useRatingConfig(Table::of({{"customEvents", Value(Table::of({{"playCount", Value(Table::list({3, 6, 10, 20}))}}))}}));
        // The feedback chooser the scheduler pushes, as a recording stand-in.
        qv::unrequire(chooserPath());
        // The factory captures this, so the registration must not outlive the fixture; TearDown
        // removes it. Each content built for the chooser adds one to choosersShown.
        qv::ModuleRegistry::shared().registerModule(chooserPath(), [this](const std::string&) {
            return Value(qv::QVContentStack::contentModule([this](const qv::QVContentStackPtr&, const Args&) -> engine::DisplayObjectPtr {
                ++choosersShown;
                return std::make_shared<qv::QVContent>();
            }));
        });
    }
    // The shared rating instance goes first, then the modules it used, and the base fixture last.
    // A module has to be both forgotten as loaded and unregistered, or the next test could still
    // meet this test's table or a factory pointing at a destroyed fixture.
    void TearDown() override {
        QVRatingModule::resetShared();
        for (const std::string& name : {chooserPath(), configPath()}) {
            qv::unrequire(name);
            qv::ModuleRegistry::shared().unregisterModule(name);
        }
        PromptFixture::TearDown();
    }
    static std::string chooserPath() { return qv::configQV().libPath + "QVContents.QVContentFeedback.QVContentFeedback"; }
    static std::string configPath() { return qv::configQV().libConfigPath + "QVRatingConfig"; }
    // Forgets the loaded module before registering the new one, so that the next load runs this
    // factory and doesn't return the earlier table. A test that already has a rating module
    // follows this with startAgain().
    void useRatingConfig(const TablePtr& config) {
        qv::unrequire(configPath());
        qv::ModuleRegistry::shared().registerModule(configPath(), [config](const std::string&) { return Value(config); });
    }
    /// A new run of the program with the status stored so far.
    QVRatingModule& startAgain() {
        restartRun();
        return qv::QVRating();
    }
    // Gives null when no table is stored under the status key, which is why the first test asserts
    // the result before using it.
    TablePtr stored() { return qv::QVSettings().read(QVRatingModule::kStatusKey).tableOr(); }
    void systemEvent(const char* type) { runtime->dispatchEvent(engine::makeEvent("system", {{"type", type}})); }

    int choosersShown = 0;
};

// Covers the first start on empty settings, then starts on a status written by another build.
TEST_F(QVRatingTest, ANewBuildAsksAgainAndAFirstRunStoresAnEmptyStatus) {
    qv::QVRating();
    ASSERT_TRUE(stored());
    EXPECT_TRUE(stored()->empty()) << "no days rule: no due moment";
    systemEvent("applicationStart");
    systemEvent("applicationResume");
    // A start and a resume each count as one use, so the two events give 0 + 1 + 1 = 2.
    EXPECT_EQ(stored()->get("kEventUses"), Value(2));

    struct Case {
        Value storedVersion;
        bool resets;
    };
    // The running build is 13. A stored 12 differs and resets the status, whether it is a number
    // or numeric text; 13 matches and keeps it; "12b" is not a number and keeps it too.
    for (const Case& c : {Case{Value(12), true}, Case{Value("12"), true}, Case{Value(13), false}, Case{Value("12b"), false}}) {
        SCOPED_TRACE(c.storedVersion.toString());
        qv::QVSettings().write(QVRatingModule::kStatusKey,
                               Value(Table::of({{"kApplicationRated", true}, {"kRatingCanceled", true},
                                                {"kRatingVersion", c.storedVersion}, {"kEventUses", 4}, {"playCount", 7}})));
        startAgain(); // the build is 13
        // After a reset the two flags are stored as false, while the counters below are removed
        // and read as nil.
        EXPECT_EQ(stored()->get("kApplicationRated"), Value(!c.resets));
        EXPECT_EQ(stored()->get("kRatingCanceled"), Value(!c.resets));
        EXPECT_EQ(stored()->get("kEventUses").isNil(), c.resets);
        EXPECT_EQ(stored()->get("playCount").isNil(), c.resets);
        if (c.resets) {
            // The reset also records the current build. Without that the next start would see 12
            // again and wipe the counts a second time.
            EXPECT_EQ(stored()->get("kRatingVersion"), Value(13));
        }
    }
}

TEST_F(QVRatingTest, RulesFallDueAtTheirExactCounts) {
    auto& rating = qv::QVRating();
    std::vector<int> due;
    // Runs one step past the last listed count. Count 21 is not due although it exceeds 20, so a
    // rule matches its exact number and is not a minimum.
    for (int n = 1; n <= 21; ++n)
        if (rating.logEvent("playCount")) due.push_back(n);
    EXPECT_EQ(due, (std::vector<int>{3, 6, 10, 20}));
    EXPECT_EQ(choosersShown, 4);
    // The second argument supplies the count to judge. The running count stands at 21, so a plain
    // call would reach 22 and not be due, whereas 6 is on the list and the event's name comes
    // back.
    EXPECT_EQ(rating.logEvent("playCount", Value(6)), std::optional<std::string>("playCount"));

    useRatingConfig(Table::of({{"usesToPrompt", 5}, {"customEvents", Value(Table::make())}}));
    QVRatingModule& again = startAgain();
    std::vector<int> dueUses;
    // Each resume adds one use before the check. With usesToPrompt at 5 the check answers at the
    // fifth resume and stays quiet at the sixth.
    for (int n = 1; n <= 6; ++n) {
        systemEvent("applicationResume");
        if (again.checkConditionsAndDisplay()) dueUses.push_back(n);
    }
    EXPECT_EQ(dueUses, (std::vector<int>{5}));

    // Rated in this build: nothing is due whatever the counts.
    qv::QVInteractionManager::notificationCenter().notify(Value("acceptedRating"), {Value(true)});
    EXPECT_TRUE(again.didRate());
    // 5 is the count that fell due in the loop above, so the uses rule alone would not explain a
    // refusal here.
    stored()->set("kEventUses", 5);
    EXPECT_FALSE(again.checkConditionsAndDisplay());
}

// The four events lead to the same stored result: the prompt is cancelled for build 13. The status
// is read after another start, so a flag held only in memory would not pass.
TEST_F(QVRatingTest, RefusalsOnTheInteractionCentreAreSavedAtOnce) {
    for (const char* event : {"refusedRating", "acceptedMail", "refusedMail", "refusedFeedback"}) {
        SCOPED_TRACE(event);
        // Starts each event from an empty status, so a flag left by the previous event cannot
        // satisfy the checks.
        qv::QVSettings().write(QVRatingModule::kStatusKey, Value(Table::make()));
        startAgain();
        qv::QVInteractionManager::notificationCenter().notify(Value(event));
        startAgain(); // killed: only what was saved remains
        EXPECT_EQ(stored()->get("kRatingCanceled"), Value(true));
        EXPECT_EQ(stored()->get("kRatingVersion"), Value(13));
    }
}

// The stored status is outside input: a due moment whose fields are no numbers or lie beyond any
// calendar names no time, so the days rule starts again from this start (nothing is due at once,
// and the rule falls due after its days as on a first run).
TEST_F(QVRatingTest, ADueMomentThatNamesNoTimeStartsTheDaysRuleAgain) {
    useRatingConfig(Table::of({{"daysToPrompt", 3}, {"customEvents", Value(Table::make())}}));
    // This instant is 15 January 2027, 08:00 UTC, so three days later is 18 January, the date
    // expected below.
    engine::wallclock::setOverride(1'800'000'000);
    // The samples are a year far too large, a month far too negative, a day that is text, and the
    // lowest 32-bit year combined with a billion seconds.
    const std::vector<TablePtr> damaged = {
        Table::of({{"year", 1e308}, {"month", 1}, {"day", 1}}),
        Table::of({{"year", 2027}, {"month", -1e308}}),
        Table::of({{"year", 2027}, {"day", "x"}}),
        Table::of({{"year", -2147483648.0}, {"sec", 1e9}}),
    };
    for (const TablePtr& days : damaged) {
        SCOPED_TRACE(Value(days).toString());
        // Version 13 equals the running build, so the build check leaves the status alone and
        // playCount can show that only the due moment was replaced.
        qv::QVSettings().write(QVRatingModule::kStatusKey,
                               Value(Table::of({{"kEventDays", Value(days)}, {"kRatingVersion", 13}, {"playCount", 2}})));
        QVRatingModule& rating = startAgain();
        const TablePtr due = stored()->get("kEventDays").tableOr();
        ASSERT_TRUE(due);
        EXPECT_EQ(due->get("year"), Value(2027));
        EXPECT_EQ(due->get("month"), Value(1));
        EXPECT_EQ(due->get("day"), Value(18)) << "three days from now";
        EXPECT_EQ(stored()->get("playCount"), Value(2)) << "the rest of the status is kept";
        EXPECT_FALSE(rating.checkConditionsAndDisplay());
        // Moves 259200 s on, to the due moment itself, where the rule already has to answer.
        engine::wallclock::advanceOverride(3 * 86400);
        EXPECT_EQ(rating.checkConditionsAndDisplay(), std::optional<std::string>("kEventDays"));
        // Puts the time back for the next sample; otherwise its due day would come out as 21
        // instead of 18.
        engine::wallclock::setOverride(1'800'000'000);
    }
    engine::wallclock::clearOverride();
}

// Both failures arise while the module is being created, and the assertion text is compared in
// full, spacing included. The second message names the offending field and the type found there.
TEST_F(QVRatingTest, TheConfigurationIsRequired) {
    useRatingConfig(nullptr);
    qv::unrequire(configPath());
    qv::ModuleRegistry::shared().unregisterModule(configPath());
    EXPECT_EQ(qvtest::assertionOf([] { qv::QVRating(); }), "ERROR : QVRating - QVRatingConfig not found!");
    useRatingConfig(Table::of({{"daysToPrompt", "two"}, {"customEvents", Value(Table::make())}}));
    EXPECT_EQ(qvtest::assertionOf([] { qv::QVRating(); }),
              "ERROR : QVRating : resetDaysEvent - number expected on QVRatingConfig.daysToPrompt ( got string)!");
}

} // namespace
