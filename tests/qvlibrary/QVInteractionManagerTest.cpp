/*
 * Checks the rules that decide when an interaction such as a dialogue may be shown. A notified
 * event passes through each criterion's update function into that interaction's usage data; the
 * condition function then compares what is stored with the target, and perform() runs the action
 * if the criteria hold. Tests install their rules with useInteractions() before sending events.
 * The fixture replaces the shown modules with recorders and fixes the clock, and restartRun()
 * stands for a new program run, so stored and unstored data can be told apart.
 */
#include "qvlibrary/QVInteractionManager.hpp"

#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVInteractionCommonActions.hpp"
#include "qvlibrary/QVInteractionGTMParser.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "tests/qvlibrary/AssertionText.hpp"
#include "tests/qvlibrary/PromptFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVInteractionManager;

// Rules hold functions, not names, so the built-in ones are looked up here by kind and name.
Value common(const char* kind, const char* name) {
    return qv::QVInteractionCommonActions::tables()->get(kind)[name];
}

// A null name leaves that field out. Without an update nothing is recorded for the event; without
// a condition the criterion does not hold the interaction back.
TablePtr criterion(const char* update, const char* condition, const Value& target = {}) {
    TablePtr c = Table::of({{"target", target}});
    if (update) c->set("update", common("update", update));
    if (condition) c->set("condition", common("condition", condition));
    return c;
}

class QVInteractionManagerTest : public qvtest::PromptFixture {
protected:
    void SetUp() override {
        PromptFixture::SetUp();
        // Opening the dialogue only records its parameters, with null when none are passed, so the
        // size of `dialogueParams` tells how often it was shown.
        qv::ModuleRegistry::shared().registerModule(kDialogue, [this](const std::string&) {
            return Value(Table::of({{"new", Value([this](const Args& a) {
                                         dialogueParams.push_back(a.empty() ? nullptr : a[0].tableOr());
                                         return Args{Value(true)};
                                     })}}));
        });
        qv::ModuleRegistry::shared().registerModule(kContent, [this](const std::string&) {
            return Value(qv::QVContentStack::contentModule(
                [this](const qv::QVContentStackPtr&, const Args& a) -> engine::DisplayObjectPtr {
                    contentParams.push_back(a.empty() ? nullptr : a[0].tableOr());
                    return std::make_shared<qv::QVContent>();
                }));
        });
        // A fixed time makes the hour and day differences exact.
        engine::wallclock::setOverride(1'800'000'000);
    }
    void TearDown() override {
        engine::wallclock::clearOverride();
        // Both module functions capture this fixture, so they must be gone before it is destroyed.
        for (const char* name : {kDialogue, kContent}) {
            qv::unrequire(name);
            qv::ModuleRegistry::shared().unregisterModule(name);
        }
        PromptFixture::TearDown();
    }
    void notify(const std::string& event, const Args& args = {}) {
        QVInteractionManager::notificationCenter().notify(Value(event), args);
    }
    // What has been recorded for one interaction. The id must be configured, as the result is used
    // without a null check.
    TablePtr data(const std::string& id) {
        return QVInteractionManager::shared().interaction(id)->usageData->get("data").tableOr();
    }

    static constexpr const char* kDialogue = "tests.Dialogue";
    static constexpr const char* kContent = "tests.Content";
    std::vector<TablePtr> dialogueParams, contentParams;
};

TEST_F(QVInteractionManagerTest, TheCommonFunctionsAnswerOnWhatWasRecorded) {
    // Each case: a criterion, the events recorded before asking, the build's version code, and the answer.
    struct Case {
        const char* what;
        TablePtr criterion;
        std::vector<Args> events;
        // How far the clock moves between the last event and the question.
        double hoursLater;
        bool holds;
    };
    auto times = [](int n) { return std::vector<Args>(n, Args{}); };
    // A count of 0 is no multiple of 10, although 10 and 20 are; "greater" includes equality, so 3
    // passes 3; and a count never recorded equals 0. An event without arguments sets a flag, as
    // does any value other than false, and the latest event decides. A time never recorded passes
    // the day check, and the limits are inclusive: exactly 24 hours is one day, and one hour meets
    // 3600 seconds.
    const std::vector<Case> cases = {
        {"multiple 10, nothing yet", criterion("incremental", "multiple", Value(10)), {}, 0, false},
        {"multiple 10 at 10", criterion("incremental", "multiple", Value(10)), times(10), 0, true},
        {"multiple 10 at 11", criterion("incremental", "multiple", Value(10)), times(11), 0, false},
        {"multiple 10 at 20", criterion("incremental", "multiple", Value(10)), times(20), 0, true},
        {"greater 3 at 3", criterion("incremental", "greater", Value(3)), times(3), 0, true},
        {"equals 0 with nothing", criterion("incremental", "equals", Value(0)), {}, 0, true},
        {"flag false before the event", criterion("flag", "flag", Value(false)), {}, 0, true},
        {"flag false after the event", criterion("flag", "flag", Value(false)), {{}}, 0, false},
        {"flag false after a value", criterion("flag", "flag", Value(false)), {{Value(3)}}, 0, false},
        {"flag false after false", criterion("flag", "flag", Value(false)), {{}, {Value(false)}}, 0, true},
        {"days, never recorded", criterion("timestamp", "timeDiffInDays", Value(1)), {}, 0, true},
        {"days, 23 hours ago", criterion("timestamp", "timeDiffInDays", Value(1)), {{}}, 23, false},
        {"days, 24 hours ago", criterion("timestamp", "timeDiffInDays", Value(1)), {{}}, 24, true},
        {"seconds, 3600 after", criterion("timestamp", "timeDiffInSeconds", Value(3600)), {{}}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case must start with nothing recorded: "equals 0 with nothing" comes right after a
        // case with three events and would fail on leftovers.
        restartRun();
        // The previous case may have moved the clock, by up to 24 hours.
        engine::wallclock::setOverride(1'800'000'000);
        TablePtr config = Table::of({{"criteria", Value(Table::of({{"event", Value(c.criterion)}}))}});
        useInteractions([config] { return Table::of({{"interactions", Value(Table::of({{"rule", Value(config)}}))}}); });
        for (const Args& args : c.events)
            notify("event", args);
        engine::wallclock::advanceOverride(c.hoursLater * 3600);
        EXPECT_EQ(QVInteractionManager::shared().interaction("rule")->criteriaAreMet(), c.holds);
    }
}

TEST_F(QVInteractionManagerTest, VersionCriteriaCompareTheRecordedVersionsWithTheBuild) {
    // Both rules share event, action and afterAction and differ only in the criterion.
    // updateVersion stores the build's version once the action has run.
    auto rule = [](TablePtr c) {
        return Table::of({{"criteria", Value(Table::of({{"acceptedRating", Value(c)}}))},
                          {"afterAction", common("afterAction", "updateVersion")},
                          {"action", Value(Table::of({{"config", kDialogue}}))}});
    };
    // "onUpdate" records the flag under the version in which it arrives. "once" has no update
    // function, so the events leave it alone and its version changes only through perform().
    useInteractions([&] {
        return Table::of({{"interactions",
                           Value(Table::of({{"onUpdate", Value(rule(criterion("flagVersion", "flagVersion", Value(false))))},
                                            {"once", Value(rule(criterion(nullptr, "versionUpdate", Value(1))))}}))}});
    });
    auto& manager = QVInteractionManager::shared();
    EXPECT_FALSE(manager.interaction("onUpdate")->criteriaAreMet()) << "never recorded";
    writeBuildSettings(R"({"versionCode":10})");
    notify("acceptedRating", {Value(true)});
    EXPECT_FALSE(manager.interaction("onUpdate")->criteriaAreMet()) << "accepted in this build";
    writeBuildSettings(R"({"versionCode":11})");
    // Version 10 has a true flag and 11 has none yet, which is the case this criterion waits for.
    EXPECT_TRUE(manager.interaction("onUpdate")->criteriaAreMet()) << "accepted in 10, the build is 11";
    // Asked twice, because checking the criteria must not alter the record.
    EXPECT_TRUE(manager.interaction("onUpdate")->criteriaAreMet());
    notify("acceptedRating", {Value(true)});
    EXPECT_FALSE(manager.interaction("onUpdate")->criteriaAreMet()) << "accepted in 11 as well";
    // Flags are kept per version with the code as a text key, so recording in 11 leaves the entry
    // for 10 in place.
    EXPECT_EQ(data("onUpdate")->get("acceptedRating")["10"], Value(true));

    EXPECT_TRUE(QVInteractionManager::perform("once")) << "nothing stored, target 1, build 11";
    // Written by the afterAction, as text. The next perform() compares 11 with 11 and refuses;
    // build 12 is higher and passes.
    EXPECT_EQ(data("once")->get("version"), Value("11"));
    EXPECT_FALSE(QVInteractionManager::perform("once"));
    writeBuildSettings(R"({"versionCode":12})");
    EXPECT_TRUE(QVInteractionManager::perform("once")) << "a higher build";
}

TEST_F(QVInteractionManagerTest, PerformRunsTheActionOnlyWhenEveryCriterionHolds) {
    // Parameters from the rule that fill the gaps in the caller's table. `title` and `alert.title`
    // are given on both sides, `button` only here.
    TablePtr defaults = Table::of({{"title", "default"}, {"alert", Value(Table::of({{"button", "Close"}, {"title", "A"}}))}});
    useInteractions([&] {
        auto tenth = Table::of({{"criteria", Value(Table::of({{"gameOver", Value(criterion("incremental", "multiple", Value(10)))}}))},
                                {"action", Value(Table::of({{"config", kDialogue}, {"params", Value(defaults)}}))}});
        auto noAction = Table::of({{"criteria", Value(Table::of({{"gameOver", Value(criterion("incremental", nullptr))}}))}});
        auto content = Table::of({{"action", Value(Table::of({{"config", kContent}}))}});
        auto missing = Table::of({{"action", Value(Table::of({{"config", "tests.NoSuchModule"}}))}});
        return Table::of({{"interactions", Value(Table::of({{"tenth", Value(tenth)},
                                                            {"noAction", Value(noAction)},
                                                            {"content", Value(content)},
                                                            {"missing", Value(missing)}}))}});
    });
    // No criterion names this event; the last check on "tenth" makes sure it left no entry.
    notify("unlisted");
    for (int i = 1; i <= 9; ++i) {
        notify("gameOver");
        // Asking does not count as an event: after nine refused calls the tenth gameOver still
        // brings the count to exactly 10.
        EXPECT_FALSE(QVInteractionManager::perform("tenth")) << i;
    }
    notify("gameOver");
    TablePtr mine = Table::of({{"title", "mine"}, {"alert", Value(Table::of({{"title", "B"}}))}});
    EXPECT_TRUE(QVInteractionManager::perform("tenth", mine));
    ASSERT_EQ(dialogueParams.size(), 1u);
    // Compares identity: the module receives the table the caller passed in. Values already there
    // win, also inside nested tables, so `alert` keeps its title B and gains only the Close
    // button.
    EXPECT_EQ(dialogueParams[0], mine) << "the caller's own table is completed";
    EXPECT_EQ(mine->get("title"), Value("mine"));
    EXPECT_EQ(mine->get("alert")["title"], Value("B"));
    EXPECT_EQ(mine->get("alert")["button"], Value("Close"));
    EXPECT_EQ(data("noAction")->get("gameOver"), Value(10)) << "each interaction counts for itself";
    // The reset is limited to the named interaction: the other one heard the same ten events and
    // keeps its 10.
    QVInteractionManager::reset("tenth");
    EXPECT_EQ(data("noAction")->get("gameOver"), Value(10));
    // Its criterion has no condition and there is no action to run, yet the result is true:
    // perform() answers whether the criteria held.
    EXPECT_TRUE(QVInteractionManager::perform("noAction"));
    EXPECT_TRUE(QVInteractionManager::perform("noAction")) << "nothing shown, nothing changes";
    EXPECT_TRUE(data("tenth")->get("unlisted").isNil());

    auto stack = newStack();
    // The stack passed in the parameters is the one that receives the new content.
    EXPECT_TRUE(QVInteractionManager::perform("content", Table::of({{"contentStack", Value(stack)}})));
    EXPECT_EQ(stack->getAmountContents(), 1);
    ASSERT_EQ(contentParams.size(), 1u);
    // The result is true here too, because the criteria held; the module that cannot be loaded
    // shows up only as an error hit.
    EXPECT_TRUE(QVInteractionManager::perform("missing"));
    EXPECT_EQ(errorHits.size(), 1u) << "a rule naming no module shows nothing and reports it";

    // An unknown name gives false and a printed warning; it raises no assertion.
    EXPECT_FALSE(QVInteractionManager::perform("x"));
    EXPECT_TRUE(printedLine("QVInteractionManager :: WARNING :: no such interaction \"x\"."));
}

TEST_F(QVInteractionManagerTest, RecordedEventsSurviveAKilledProgram) {
    auto build = [] {
        return Table::of({{"interactions", Value(Table::of({{"rule", Value(Table::of({{"criteria", Value(Table::of(
                                                           {{"gameOver", Value(criterion("incremental", nullptr))}}))}}))}}))}});
    };
    useInteractions(build);
    notify("gameOver");
    notify("gameOver");
    // One step of the runtime is enough to store both events before the run ends.
    runtime->step();
    restartRun(); // no suspend, no exit
    EXPECT_EQ(data("rule")->get("gameOver"), Value(2));

    // The commit signal writes at once.
    notify("gameOver");
    qv::QVNotification::shared().notify(Value(qv::kQVCommitDataToDisk));
    // No step comes between the event and the restart, so the count of 3 can only come from the
    // commit signal.
    restartRun();
    EXPECT_EQ(data("rule")->get("gameOver"), Value(3));
}

TEST_F(QVInteractionManagerTest, TheRemoteParserResolvesNamesAndRefusesActionsOfAnotherKind) {
    // A function of the caller's own, registered below both under a new name and under the
    // built-in name "multiple".
    Value own = Value([](const Args&) { return Args{Value(true)}; });
    // Remote rules can carry only plain data, so functions appear as names. "nothing" matches no
    // update function.
    TablePtr remote = Table::of({{"criteria", Value(Table::of({{"gameOver", Value(Table::of({{"update", "incremental"},
                                                                                            {"condition", "multiple"},
                                                                                            {"target", 10}}))},
                                                               {"x", Value(Table::of({{"update", "nothing"},
                                                                                      {"condition", "mine"}}))}}))}});
    TablePtr result = qv::QVInteractionGTMParser::newInteractionsConfig(
        Table::of({{"gtmMacros", Value(Table::of({{"rule", Value(remote)}, {"bare", Value(Table::make())}}))},
                   {"actions", Value(Table::of({{"condition", Value(Table::of({{"mine", own}, {"multiple", own}}))}}))}}));
    const TablePtr rule = result->get("rule").tableOr();
    ASSERT_TRUE(rule);
    // The parser works on a copy, so the remote table keeps its texts.
    EXPECT_NE(rule, remote) << "a copy";
    EXPECT_TRUE(rule->get("criteria")["gameOver"]["update"].isFunction());
    // "multiple" exists in both places, and the caller's actions are searched before the common
    // ones, so a game can replace a built-in function.
    EXPECT_EQ(rule->get("criteria")["gameOver"]["condition"], own) << "the caller's names come first";
    EXPECT_TRUE(rule->get("criteria")["x"]["update"].isNil()) << "an unknown name is dropped";
    EXPECT_EQ(rule->get("criteria")["x"]["condition"], own);
    // A rule without criteria is given a table for them, so later code can go through it without a
    // nil check.
    EXPECT_TRUE(result->get("bare")["criteria"].isTable());
    // Leaving out actions is allowed, but a value of another type, here the number 3, stops the
    // parser at once.
    EXPECT_EQ(qvtest::assertionOf([] {
                  qv::QVInteractionGTMParser::newInteractionsConfig(Table::of({{"actions", 3}}));
              }),
              "QVInteractionGTMParser :: newConfig :: ERROR : params.actions is not a table nor nil.");
}

} // namespace
