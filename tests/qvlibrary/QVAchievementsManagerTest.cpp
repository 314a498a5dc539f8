/*
 * Drives the achievements manager with posted events and checks what it records, announces and
 * saves. A post updates the records of the active achievements that wait for its event; when the
 * conditions hold, the manager sends an "achievements" event through the dispatch hook and an
 * analytics hit, and the fixture collects both. The active list and the level do not follow by
 * themselves: they change when updateCurrentAchievements and updateLevel are called. Progress
 * stays in memory until the program is suspended, so the tests of saving look at the stored
 * document apart from the manager's own records.
 */
#include "qvlibrary/QVAchievementsManager.hpp"

#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/qvlibrary/AssertionText.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVAchievementsManager;

// Gives each test a fresh runtime and recorders for the manager's two outputs, on top of the
// stores of the base fixture. The helpers build configuration tables, so that a test states only
// what matters to it.
class QVAchievementsManagerTest : public qvtest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        runtime = std::make_unique<engine::Runtime>();
        engine::Runtime* rt = runtime.get();
        // Both hooks are global to the library. The earlier ones are kept and put back in
        // TearDown, or later tests would call into this fixture after it is gone.
        previousDispatch_ = qv::setRuntimeEventDispatch([rt](const TablePtr& e) { rt->dispatchEvent(e); });
        previousHit_ = qv::setEventHitFunction(
            [this](const std::string& category, const std::string& action, const std::string& label, const Value&) {
                eventHits.push_back(category + "|" + action + "|" + label);
            });
        // The listener sits on the same runtime the hook dispatches to, so an event is recorded
        // during the post that causes it.
        runtime->addEventListener("achievements", Value([this](const Args& args) -> Args {
                                      events.push_back(args.at(0).asTable());
                                      return {};
                                  }));
    }
    void TearDown() override {
        // Clearing the global lets go of the manager, which reacts to this runtime's system
        // events. The hooks are put back before the runtime is destroyed, as the dispatch hook
        // holds a plain pointer to it.
        qv::setGlobal("AchievementsManager", Value());
        qv::setEventHitFunction(previousHit_);
        qv::setRuntimeEventDispatch(previousDispatch_);
        runtime.reset();
        EconomyFixture::TearDown();
    }

    static TablePtr condition(double goal, bool cumulative = false, const char* evalFunc = nullptr, bool persists = false) {
        auto c = Table::of({{"value", goal}, {"cumulative", cumulative}, {"persists", persists}});
        // Without an evalFunc the manager compares with greater or equal, so a value past the goal
        // completes the condition too.
        if (evalFunc) c->set("evalFunc", evalFunc);
        return c;
    }
    static TablePtr achievement(const std::string& id, const TablePtr& conditions, double level = 0) {
        return Table::of({{"id", id}, {"level", level}, {"conditions", conditions}});
    }
    // Passing an empty Value as the size leaves the setting out of the table, which is how a test
    // asks for no buffer.
    static TablePtr config(const TablePtr& achievements, Value bufferSize = 3) {
        return Table::of({{"achievements", achievements}, {"achievementsBufferSize", bufferSize}});
    }
    static void post(QVAchievementsManager& m, const std::string& event, double value) {
        m.postEvent(event, Table::of({{"value", value}}));
    }
    static std::vector<std::string> ids(const TablePtr& list) {
        std::vector<std::string> out;
        for (const auto& a : list->listValues())
            out.push_back(QVAchievementsManager::idKey(a["id"]));
        return out;
    }

    std::unique_ptr<engine::Runtime> runtime;
    std::vector<TablePtr> events;
    std::vector<std::string> eventHits;

private:
    qv::RuntimeEventDispatch previousDispatch_;
    qv::EventHitFunction previousHit_;
};

TEST_F(QVAchievementsManagerTest, ABufferOfThreeActivatesTheFirstThreeAndTheFourthOnlyAfterAnUpdate) {
    auto list = Table::make();
    // Each achievement waits for an event of its own, so a post can touch just one of them.
    for (const char* id : {"a", "b", "c", "d", "e"})
        list->push(achievement(id, Table::of({{std::string("kill_") + id, condition(1)}})));
    auto manager = QVAchievementsManager::new_(config(list));

    // The pair holds the active list, in configuration order, and a lookup by event name. An event
    // that no active achievement waits for has no entry in the lookup.
    auto [active, lookup] = manager->getCurrentAchievements();
    EXPECT_EQ(ids(active), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(active->get(1)["open"], Value(true));
    EXPECT_EQ(manager->savedAchievementsInfo()->get("c")["open"], Value(true));
    EXPECT_TRUE(manager->savedAchievementsInfo()->get("d")["open"].isNil());
    EXPECT_TRUE(lookup->get("kill_d").isNil());

    post(*manager, "kill_b", 1);
    // A completed achievement keeps its place in the active list until the next update, so d
    // cannot move up yet.
    EXPECT_EQ(ids(manager->getCurrentAchievements().first), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(ids(manager->getCurrentCompletedAchievements()), (std::vector<std::string>{"b"}));
    post(*manager, "kill_d", 1); // not active yet: ignored
    EXPECT_TRUE(manager->savedAchievementsInfo()->get("d")["completed"].isNil());

    manager->updateCurrentAchievements();
    // The update drops b and fills the free place with the next one in order, d, while e goes on
    // waiting.
    EXPECT_EQ(ids(manager->getCurrentAchievements().first), (std::vector<std::string>{"a", "c", "d"}));
}

TEST_F(QVAchievementsManagerTest, ACumulativeGoalCompletesOnThePostThatBringsTheSumToItAndIsAnnounced) {
    auto manager = QVAchievementsManager::new_(
        config(Table::list({achievement("chef", Table::of({{"cook", condition(5, true)}}))})));
    post(*manager, "cook", 2);
    post(*manager, "cook", 2);
    EXPECT_TRUE(events.empty());
    // Two posts of 2 give 4, still below the goal of 5; the sum is kept in the saved record under
    // the event's name.
    EXPECT_EQ(manager->savedAchievementsInfo()->get("chef")["conditions"]["cook"]["accumulatedValue"], Value(4));

    // 4 + 3 = 7 passes the goal, and the completion is announced once, within this post.
    post(*manager, "cook", 3);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->get("phase"), Value("completed"));
    EXPECT_EQ(events[0]->get("showBanner"), Value(true));
    EXPECT_EQ(ids(events[0]->get("achievements").asTable()), (std::vector<std::string>{"chef"}));
    EXPECT_EQ(eventHits, (std::vector<std::string>{"QV-Achievement|Complete Achievement|chef"}));

    post(*manager, "cook", 3); // a completed achievement is skipped
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(QVAchievementsManagerTest, ANonCumulativeConditionIsReEvaluatedAtEveryPost) {
    // With evalEqual the goal of 2 has to be met exactly, so a later post of 3 undoes it. The
    // second condition keeps the achievement open while the first one goes back and forth.
    auto manager = QVAchievementsManager::new_(config(Table::list(
        {achievement("pair", Table::of({{"combo", condition(2, false, "evalEqual")}, {"other", condition(1)}}))})));
    post(*manager, "combo", 2);
    // The manager changes this table in place, so the same pointer shows the state after each
    // later post.
    const TablePtr record = manager->savedAchievementsInfo()->get("pair")["conditions"]["combo"].asTable();
    EXPECT_EQ(record->get("completed"), Value(true));
    post(*manager, "combo", 3);
    EXPECT_EQ(record->get("completed"), Value(false));
    EXPECT_EQ(record->get("lastValue"), Value(3));
    post(*manager, "combo", 2);
    EXPECT_TRUE(events.empty()); // the second condition never held
    // The first condition holds again after the last post of 2, so this one completes the
    // achievement.
    post(*manager, "other", 1);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(QVAchievementsManagerTest, AStepCountsOnlyOnceEveryEarlierStepHolds) {
    auto steps = Table::list({Table::of({{"A", condition(2, true)}}), Table::of({{"B", condition(1, true)}})});
    auto manager = QVAchievementsManager::new_(
        config(Table::list({Table::of({{"id", "seq"}, {"sequentialConditions", steps}})})));
    // Steps are counted from 1, and each step holds its records by event name.
    const auto stepRecord = [&](double step, const char* event) {
        return manager->savedAchievementsInfo()->get("seq")["sequentialConditions"][step][event].asTable();
    };
    post(*manager, "B", 5);
    post(*manager, "A", 1);
    post(*manager, "B", 5);
    // Both posts of B came while A stood at 0 or 1 of 2, so they were dropped rather than saved up
    // for later.
    EXPECT_EQ(stepRecord(2, "B")->get("accumulatedValue"), Value(0));
    EXPECT_TRUE(events.empty());

    post(*manager, "A", 1);
    EXPECT_EQ(stepRecord(1, "A")->get("completed"), Value(true));
    EXPECT_TRUE(events.empty());
    // Step 1 is met now, so a single B of 1 reaches its goal and ends the sequence.
    post(*manager, "B", 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(ids(events[0]->get("achievements").asTable()), (std::vector<std::string>{"seq"}));
}

TEST_F(QVAchievementsManagerTest, OnePostCanSatisfyConsecutiveStepsOfTheSameEvent) {
    auto steps = Table::list({Table::of({{"A", condition(2, true)}}), Table::of({{"A", condition(3, true)}})});
    auto manager = QVAchievementsManager::new_(
        config(Table::list({Table::of({{"id", "twice"}, {"sequentialConditions", steps}})})));
    post(*manager, "A", 1);
    // The first post of 1 came before step 1 held and does not count for step 2. The whole 3 of
    // this post does, and it meets the goal exactly; handing on only what step 1 had left over
    // would give 2 and fall short.
    post(*manager, "A", 3); // step 1 reaches 4, and step 2 counts this post: 3
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(QVAchievementsManagerTest, ALevelWhoseDefinitionsAreAllCompletedAdvancesWithLevelup) {
    auto manager = QVAchievementsManager::new_(
        config(Table::list({achievement("first", Table::of({{"x", condition(1)}})),
                            achievement("second", Table::of({{"y", condition(1)}})),
                            achievement("next", Table::of({{"z", condition(1)}}), 1),
                            achievement("far", Table::of({{"z", condition(1)}}), 3)})));
    // The total is the highest level in the definitions, not their number, and level 2 has none.
    EXPECT_EQ(manager->totalLevels(), 3);
    post(*manager, "x", 1);
    manager->updateLevel();
    // The second achievement of level 0 is still open, so asking for the next level changes
    // nothing.
    EXPECT_EQ(manager->currentLevel(), 0);
    post(*manager, "y", 1);
    // Removes the completion events of x and y, so that what follows is the level's own event.
    events.clear();
    manager->updateLevel();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->get("phase"), Value("levelup"));
    EXPECT_EQ(manager->currentLevel(), 1);
    // The new level goes into the settings at once, without waiting for a suspend as the progress
    // does.
    EXPECT_EQ(qv::QVSettings().read(qv::kAchievementsDefaultLevelKey), Value(1));

    // The active list is rebuilt only on request; then level 1's achievement is active.
    manager->updateCurrentAchievements();
    // The post completes the achievement of level 1. The one of level 3 waits for the same event,
    // yet the level moves on by a single step, to 2.
    post(*manager, "z", 1);
    manager->updateLevel();
    EXPECT_EQ(manager->currentLevel(), 2);
    manager->updateLevel(); // level 2 has no definitions: the level stays there
    EXPECT_EQ(manager->currentLevel(), 2);
}

TEST_F(QVAchievementsManagerTest, ProgressIsSavedOnSuspendAndReadBackAfterARestart) {
    // The same configuration is built before and after the restart, since saved records are
    // matched to definitions by id and event name.
    const auto make = [&] {
        return QVAchievementsManager::new_(config(
            Table::list({achievement("done", Table::of({{"a", condition(1)}})),
                         achievement("kept", Table::of({{"b", condition(10, true, nullptr, true)}})),
                         achievement("lost", Table::of({{"c", condition(10, true)}}))})));
    };
    auto manager = make();
    post(*manager, "a", 1);
    post(*manager, "b", 4);
    post(*manager, "c", 4);
    EXPECT_EQ(storedDocument(qv::kAchievementsDefaultJson)["done"]["completed"], Value()); // posting writes nothing
    // Suspending is what writes the progress, so the document on disk changes here and not at the
    // posts.
    runtime->injectSystem("applicationSuspend");
    EXPECT_EQ(storedDocument(qv::kAchievementsDefaultJson)["done"]["completed"], Value(true));

    // Both references have to go, the test's and the global one, or the old manager would live on
    // beside the new one.
    manager.reset();
    qv::setGlobal("AchievementsManager", Value());
    restart();
    manager = make();
    const TablePtr saved = manager->savedAchievementsInfo();
    EXPECT_EQ(saved->get("done")["completed"], Value(true));
    // Partial progress comes back only for a condition marked as persisting: b keeps its 4, while
    // c, posted the same 4, starts from 0 again.
    EXPECT_EQ(saved->get("kept")["conditions"]["b"]["accumulatedValue"], Value(4));
    EXPECT_EQ(saved->get("lost")["conditions"]["c"]["accumulatedValue"], Value(0));
    // A completed achievement's percentage is read from its records, which a clean may reset.
    EXPECT_DOUBLE_EQ(manager->getAchievementCompletePercent(manager->loadedAchievements()->get(2).asTable()), 40);
    EXPECT_DOUBLE_EQ(manager->getAchievementCompletePercent(manager->loadedAchievements()->get(3).asTable()), 0);
}

TEST_F(QVAchievementsManagerTest, ADocumentThatDoesNotDecodeCountsAsNoProgressAndIsKeptAside) {
    // The broken document has to be in place before the manager is created, as creation reads it.
    engine::files::writeFile(engine::files::pathFor(qv::kAchievementsDefaultJson, engine::files::Folder::Documents),
                             "{not json");
    setSimulator(true); // the file store reads the plain file
    auto manager =
        QVAchievementsManager::new_(config(Table::list({achievement("a", Table::of({{"a", condition(1)}}))})));
    // The achievement gets a new, empty record, just as on a first start.
    EXPECT_TRUE(manager->savedAchievementsInfo()->get("a").isTable());
    bool keptAside = false;
    for (const auto& name : engine::files::listDirectory(engine::files::folderPath(engine::files::Folder::Documents)))
        keptAside = keptAside || name.rfind(std::string(qv::kAchievementsDefaultJson) + "-corrupt-", 0) == 0;
    EXPECT_TRUE(keptAside);
}

TEST_F(QVAchievementsManagerTest, PercentagesFollowTheComparisonTable) {
    auto manager = QVAchievementsManager::new_(config(Table::make()));
    struct Case {
        const char* evalFunc;
        Value goal;
        TablePtr saved;
        double expected;
    };
    // The upward comparisons and the equality ones divide the value by the goal: 4 / 10 = 40, with
    // no limit at 100 or at 0, and a goal of 0 gives 0. The downward ones turn this round:
    // evalLowerOrEqual gives 10 / 4 = 250, and evalLower fits 10 / (4 + 1) = 200. A divisor of 0,
    // as with -1 or 0 here, gives 0. A goal that is no number also counts as 0, and a completed
    // record without a value as 100.
    const Case cases[] = {
        {"evalGreaterOrEqual", 10, Table::of({{"accumulatedValue", 4}}), 40},
        {"evalGreater", 10, Table::of({{"lastValue", 15}}), 150},
        {"evalEqual", 0, Table::of({{"lastValue", 4}}), 0},
        {"evalNotEqual", 8, Table::of({{"lastValue", -4}}), -50},
        {"evalLower", 10, Table::of({{"accumulatedValue", 4}}), 200},
        {"evalLower", 10, Table::of({{"lastValue", -1}}), 0},
        {"evalLowerOrEqual", 10, Table::of({{"lastValue", 4}}), 250},
        {"evalLowerOrEqual", 10, Table::of({{"lastValue", 0}}), 0},
        // accumulatedValue is read first, also when it is 0
        {"evalGreaterOrEqual", 10, Table::of({{"accumulatedValue", 0}, {"lastValue", 9}}), 0},
        {"evalGreaterOrEqual", 10, Table::make(), 0},
        {"evalGreaterOrEqual", 10, Table::of({{"completed", true}}), 100},
        {"evalGreaterOrEqual", "ten", Table::of({{"lastValue", 4}}), 0},
    };
    for (const auto& c : cases) {
        auto cond = Table::of({{"value", c.goal}, {"evalFunc", c.evalFunc}});
        EXPECT_DOUBLE_EQ(manager->getConditionCompletePercent(cond, c.saved), c.expected)
            << c.evalFunc << " " << c.goal.toString();
    }
    // Maps average two or more conditions; step lists average their steps.
    auto map = Table::of({{"a", condition(10)}, {"b", condition(10)}});
    auto records = Table::of({{"a", Table::of({{"lastValue", 4}})}, {"b", Table::of({{"completed", true}})}});
    // The first condition stands at 4 / 10 = 40 and the second is completed, so the average is (40
    // + 100) / 2 = 70.
    EXPECT_DOUBLE_EQ(manager->getConditionsCompletePercent(map, records), 70);
    EXPECT_DOUBLE_EQ(manager->getConditionsCompletePercent(Table::make(), records), 0);
    // The second step has no record and counts as 0, so the result is (70 + 0) / 2 = 35.
    EXPECT_DOUBLE_EQ(manager->getSequentialConditionsCompletePercent(Table::list({map, Table::of({{"c", condition(5)}})}),
                                                                     Table::list({records})),
                     35);
}

TEST_F(QVAchievementsManagerTest, PersistentPercentagesCountOnlyTheConditionsThatPersist) {
    auto manager = QVAchievementsManager::new_(config(Table::list({Table::of(
        {{"id", "mix"},
         {"conditions", Table::of({{"a", condition(10, true, nullptr, true)}, {"b", condition(10, true)}})}})})));
    post(*manager, "a", 5);
    post(*manager, "b", 10);
    const TablePtr mix = manager->loadedAchievements()->get(1).asTable();
    // a stands at 5 / 10 = 50 and b at 10 / 10 = 100, which average to 75. Only a persists, so the
    // next figure is a's own 50.
    EXPECT_DOUBLE_EQ(manager->getAchievementCompletePercent(mix), 75);
    EXPECT_DOUBLE_EQ(manager->getPersistAchievementCompletePercent(mix), 50);
    // An achievement without conditions has nothing left to do and counts as 100, even though the
    // manager never loaded this one.
    EXPECT_DOUBLE_EQ(manager->getAchievementCompletePercent(Table::of({{"id", "none"}})), 100);
}

TEST_F(QVAchievementsManagerTest, WithoutABufferNothingIsActiveButForcingStillCompletesAndAnnounces) {
    auto list = Table::list({achievement("a", Table::of({{"a", condition(1)}}))});
    // Without a size the active list stays empty, so the post below finds no one waiting for it,
    // although the achievement is loaded.
    auto manager = QVAchievementsManager::new_(config(list, Value()));
    post(*manager, "a", 1);
    EXPECT_TRUE(events.empty());
    const TablePtr a = manager->loadedAchievements()->get(1).asTable();
    manager->setShowBanner(false);
    manager->forceCompleteAchievement(a);
    // Forcing does not check whether the achievement is completed already: the event and the hit
    // go out a second time. The banner flag set above travels in the event.
    manager->forceCompleteAchievement(a); // repeated for a completed one
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1]->get("showBanner"), Value(false));
    EXPECT_EQ(eventHits.size(), 2u);
    // The mark is set on the definition table itself, besides being announced.
    EXPECT_EQ(a->get("completed"), Value(true));
}

TEST_F(QVAchievementsManagerTest, DefaultsIdsByPositionResetsAndRejectsBadArguments) {
    // The configuration itself as the list; ids by position.
    auto manager = QVAchievementsManager::new_(
        Table::list({Table::of({{"conditions", Table::of({{"a", condition(1)}})}}), Table::of({{"id", 7}})}));
    // The first entry has no id and gets its position, 1, as a number; the second keeps its 7. The
    // saved records use string keys for both.
    EXPECT_EQ(manager->loadedAchievements()->get(1)["id"], Value(1));
    EXPECT_TRUE(manager->savedAchievementsInfo()->get("1").isTable());
    EXPECT_TRUE(manager->savedAchievementsInfo()->get("7").isTable());
    EXPECT_EQ(qv::getGlobal("AchievementsManager"), Value(manager));

    manager->forceCompleteAchievement(manager->loadedAchievements()->get(1).asTable());
    manager->setCurrentLevel(2);
    // Completion and level are set first, so that the reset has something to clear. Afterwards the
    // stored document is empty, while in memory each achievement still has a record, without its
    // completed mark.
    manager->reset();
    EXPECT_EQ(manager->currentLevel(), 0);
    EXPECT_TRUE(storedDocument(qv::kAchievementsDefaultJson).asTable()->empty());
    EXPECT_TRUE(manager->savedAchievementsInfo()->get("1")["completed"].isNil());

    // Anything but a table is refused at creation, before there is a manager to use.
    EXPECT_EQ(qvtest::assertionOf([&] { QVAchievementsManager::new_(Value("nope")); }),
              "ERROR : QVAchievementsManager : new - a configuration table is required");
    auto strict = QVAchievementsManager::new_(
        config(Table::list({achievement("n", Table::of({{"n", condition(1, false, "evalGreater")}}))})));
    // The achievement must be active for these checks, hence the configuration with a buffer. A
    // post without a value is refused rather than counted as 0.
    EXPECT_EQ(qvtest::assertionOf([&] { strict->postEvent("n", Table::make()); }),
              "ERROR : QVAchievementsManager : postEvent - params with a value are required");
    // Text is not converted: the message names the event and the type it was given.
    EXPECT_EQ(qvtest::assertionOf([&] { strict->postEvent("n", Table::of({{"value", "high"}})); }),
              "ERROR : QVAchievementsManager : postEvent - the value of 'n' is string, a number was expected");
}

} // namespace
