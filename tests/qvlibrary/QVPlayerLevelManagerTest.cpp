/*
 * Exercises the player level manager: how gains in experience turn into level-ups, how thresholds
 * follow the progression rule, and what ends up in the settings file. The fixture diverts runtime
 * events into a vector, so a test builds a manager, feeds it experience and compares the recorded
 * phases with the getters. A manager takes up the record stored under its key, so tests that build
 * several in a row clear or restart in between. Thresholds are kept once computed, and each builds
 * on the level before it.
 */
#include "qvlibrary/QVPlayerLevelManager.hpp"

#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVMain.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/qvlibrary/AssertionText.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVPlayerLevelManager;

namespace {

class QVPlayerLevelManagerTest : public qvtest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        // The dispatch function outlives the fixture while this lambda captures it, so the earlier
        // one is kept and put back in TearDown. Events with other names are dropped here.
        previous_ = qv::setRuntimeEventDispatch([this](const TablePtr& event) {
            if (event->get("name") == Value(qv::kPlayerLevelEvent)) events.push_back(event);
        });
    }
    void TearDown() override {
        qv::setRuntimeEventDispatch(previous_);
        EconomyFixture::TearDown();
    }

    std::vector<std::string> phases() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            out.push_back(e->get("phase").toString());
        return out;
    }

    /// The record under the key as the settings file holds it on disk.
    TablePtr storedRecord(const std::string& key = qv::kPlayerLevelDefaultKey) {
        // Restarting first means the read shows what was saved, not what a live manager still
        // holds in memory.
        restart();
        return qv::QVSettings().read(key).tableOr();
    }

    /// The thresholds of `from` to `to`, each asked with the level before as its anchor, as play
    /// asks for them.
    static std::vector<double> thresholds(QVPlayerLevelManager& m, int from, int to) {
        std::vector<double> out;
        // For level 1 the anchor is level 0, and the answer is a threshold of 0.
        for (int level = from; level <= to; ++level)
            out.push_back(m.getExperienceForLevel(Value(level), Value(level - 1)).asNumber());
        return out;
    }

    static void expectNear(const std::vector<double>& actual, const std::vector<double>& expected,
                           const std::string& what) {
        // A size mismatch leaves only this helper, before the loop could index past the shorter
        // vector; the calling test carries on.
        ASSERT_EQ(actual.size(), expected.size()) << what;
        for (std::size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-9) << what << " #" << i;
    }

    std::vector<TablePtr> events;

private:
    qv::RuntimeEventDispatch previous_;
};

TEST_F(QVPlayerLevelManagerTest, DefaultsGiveAGeometricLadderFromANewPlayer) {
    auto m = QVPlayerLevelManager::new_();
    EXPECT_EQ(m->getLevel(), 1);
    EXPECT_EQ(m->getCurrentExperience(), 0);
    EXPECT_EQ(m->getExperienceToLevelUp(), 1500);
    EXPECT_FALSE(m->isMaxed());
    // The step to the next level grows by the factor 1.32: 1500, then 1500 * 1.32 = 1980 giving
    // 3480, then 2613.6 giving 6093.6, then 3449.952 giving 9543.552.
    expectNear(thresholds(*m, 1, 5), {0, 1500, 3480, 6093.6, 9543.552}, "defaults");
    EXPECT_TRUE(events.empty());
}

TEST_F(QVPlayerLevelManagerTest, AGainOf2000LevelsUpOnceAndCarriesTheSurplus) {
    auto m = QVPlayerLevelManager::new_();
    m->increaseExperience(Value(2000));
    ASSERT_EQ(phases(), (std::vector<std::string>{"levelIncrease", "experienceIncrease"}));
    // The level-up event describes the moment the threshold is reached, not the end of the gain:
    // the total reads 1500, the delta 0, and 3480 - 1500 = 1980 remain. The surplus of 500 is
    // reported only by the experienceIncrease event after it.
    const TablePtr& up = events[0];
    EXPECT_EQ(up->get("currentLevel"), Value(2));
    EXPECT_EQ(up->get("currentExperience"), Value(1500));
    EXPECT_NEAR(up->get("experienceToLevelUp").asNumber(), 3480, 1e-9);
    EXPECT_EQ(up->get("currentExperienceDelta"), Value(0));
    EXPECT_NEAR(up->get("experienceDeltaToLevelUp").asNumber(), 1980, 1e-9);
    EXPECT_TRUE(up->get("increasedExperience").isNil());
    EXPECT_EQ(up->get("target").asObject().get(), m.get());
    const TablePtr& gain = events[1];
    EXPECT_EQ(gain->get("increasedExperience"), Value(500));
    EXPECT_EQ(gain->get("currentExperience"), Value(2000));
    EXPECT_EQ(gain->get("currentExperienceDelta"), Value(500));

    const TablePtr stored = storedRecord();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->get("currentLevel"), Value(2));
    EXPECT_EQ(stored->get("currentExperience"), Value(2000));
    // Level 3 is stored although the player is at level 2, because the threshold for the next
    // level-up has already been computed. The levels are sorted since the test does not rely on
    // the table's iteration order.
    std::vector<std::string> levels;
    for (const auto& [level, threshold] : *stored->get("experienceForLevel").asTable())
        levels.push_back(level.toString());
    std::sort(levels.begin(), levels.end());
    EXPECT_EQ(levels, (std::vector<std::string>{"1", "2", "3"}));
    // An unbounded maxLevel is not written (JSON has no infinity); the other parameters are.
    EXPECT_TRUE(stored->get("maxLevel").isNil());
    EXPECT_EQ(stored->get("initialExperienceToLevelUp"), Value(1500));
}

TEST_F(QVPlayerLevelManagerTest, GainsClimbAsManyLevelsAsTheyReach) {
    // A nil lastIncrease means that the amount of the last event is not compared, as for the cases
    // that send no event at all.
    struct Case {
        const char* what;
        Value gain;
        std::vector<std::string> phases;
        double level;
        double experience;
        Value lastIncrease;
    };
    // Reaching a threshold exactly counts as reaching the level, and the closing
    // experienceIncrease is still sent with 0. A gain of 10000 passes 1500, 3480, 6093.6 and
    // 9543.552, so it ends at level 5 with 456.448 left over. A gain of 0 sends an event, while a
    // negative or nil gain sends none and changes nothing.
    const Case cases[] = {
        {"exactly the threshold", 1500, {"levelIncrease", "experienceIncrease"}, 2, 1500, 0},
        {"four levels at once",
         10000,
         {"levelIncrease", "levelIncrease", "levelIncrease", "levelIncrease", "experienceIncrease"},
         5,
         10000,
         10000 - 9543.552},
        {"nothing, below the threshold", 0, {"experienceIncrease"}, 1, 0, 0},
        {"a negative gain", -5, {}, 1, 0, {}},
        {"no gain", {}, {}, 1, 0, {}},
    };
    for (const auto& c : cases) {
        // Writing the key without a value clears the record; otherwise each manager would continue
        // from the level of the case before.
        qv::QVSettings().write(qv::kPlayerLevelDefaultKey);
        events.clear();
        auto m = QVPlayerLevelManager::new_();
        m->increaseExperience(c.gain);
        EXPECT_EQ(phases(), c.phases) << c.what;
        EXPECT_EQ(m->getLevel(), c.level) << c.what;
        EXPECT_EQ(m->getCurrentExperience(), c.experience) << c.what;
        if (!c.lastIncrease.isNil() && !events.empty()) {
            EXPECT_NEAR(events.back()->get("increasedExperience").asNumber(), c.lastIncrease.asNumber(), 1e-9)
                << c.what;
        }
    }
}

TEST_F(QVPlayerLevelManagerTest, AtMaxLevelTheTotalIsKeptAndTheLevelStays) {
    // With the limit at 3 the climb stops after 1500 and 3480, although 10000 also exceeds the
    // 6093.6 that level 4 would need. The delta is then counted from level 3's threshold: 10000 -
    // 3480 = 6520.
    auto m = QVPlayerLevelManager::new_(Table::of({{"maxLevel", 3}}));
    m->increaseExperience(Value(10000));
    EXPECT_EQ(phases(), (std::vector<std::string>{"levelIncrease", "levelIncrease", "experienceIncrease"}));
    EXPECT_EQ(m->getLevel(), 3);
    EXPECT_TRUE(m->isMaxed());
    EXPECT_EQ(m->getCurrentExperience(), 10000);
    EXPECT_NEAR(m->getExperienceDelta(), 10000 - 3480, 1e-9);
    m->increaseExperience(Value(100));
    EXPECT_EQ(m->getLevel(), 3);
    EXPECT_EQ(m->getCurrentExperience(), 10100);
    EXPECT_EQ(storedRecord()->get("maxLevel"), Value(3));
}

TEST_F(QVPlayerLevelManagerTest, ThresholdsFollowTheRuleKind) {
    struct Case {
        const char* what;
        TablePtr rule;
        std::vector<double> fromLevel3;
    };
    auto rule = [](const char* type, TablePtr params) {
        return Table::of({{"type", type}, {"params", Value(params)}});
    };
    // All rules start from the initial step of 1500 for level 2 and differ in the steps after it.
    // Constant adds 100 each time: 1600, 1700. Linear lengthens the step by 100: 1600, 1700, 1800
    // give 3100, 4800, 6600, and a ceiling of 1650 holds the later steps at 1650. The table gives
    // 2000 for level 3, and level 4, which has no entry, repeats that step.
    const Case cases[] = {
        {"constant 100", rule(qv::kConstantProgression, Table::of({{"base", 100}})), {1600, 1700}},
        {"linear 100", rule(qv::kLinearProgression, Table::of({{"base", 100}})), {3100, 4800, 6600}},
        {"linear 100 up to 1650",
         rule(qv::kLinearProgression, Table::of({{"base", 100}, {"ceiling", 1650}})),
         {3100, 4750, 6400}},
        {"tabled {3 = 2000}",
         rule(qv::kTabledProgression, Table::of({{"progressionTable", Value(Table::of({{3, 2000}}))}})),
         {3500, 5500}},
    };
    for (const auto& c : cases) {
        qv::QVSettings().write(qv::kPlayerLevelDefaultKey);
        auto m = QVPlayerLevelManager::new_(Table::of({{"experienceProgression", Value(c.rule)}}));
        expectNear(thresholds(*m, 3, 2 + static_cast<int>(c.fromLevel3.size())), c.fromLevel3, c.what);
    }
}

TEST_F(QVPlayerLevelManagerTest, ARuleWithoutTypeOrBaseGetsTheDefaultsAndAnUnknownTypeStops) {
    TablePtr params = Table::of({{"experienceProgression", Value(Table::make())}});
    auto m = QVPlayerLevelManager::new_(params);
    // The defaults are filled into the table the caller passed in, so they can be read back from
    // params.
    const TablePtr rule = params->get("experienceProgression").asTable();
    EXPECT_EQ(rule->get("type"), Value(qv::kGeometricProgression));
    EXPECT_EQ(rule->get("params").asTable()->get("base"), Value(1.32));
    // This only requires that some assertion is raised; its wording is left open.
    EXPECT_NE(qvtest::assertionOf([] {
                  QVPlayerLevelManager::new_(Table::of(
                      {{"experienceProgression", Value(Table::of({{"type", "kSquareProgression"}}))}}));
              }),
              "(no assertion)");
}

TEST_F(QVPlayerLevelManagerTest, ARebuiltManagerKeepsTheThresholdsAlreadyStored) {
    auto first = QVPlayerLevelManager::new_();
    expectNear(thresholds(*first, 3, 3), {3480}, "first rule");
    restart();
    auto second = QVPlayerLevelManager::new_(Table::of(
        {{"experienceProgression", Value(Table::of({{"type", qv::kConstantProgression},
                                                    {"params", Value(Table::of({{"base", 100}}))}}))}}));
    // Level 3 keeps the stored 3480, although the new rule alone would give 1600. Level 4 has no
    // stored value, so it is computed by the new rule on top of the old one: 3480 + 100 = 3580.
    expectNear(thresholds(*second, 3, 4), {3480, 3580}, "second rule");
}

TEST_F(QVPlayerLevelManagerTest, SetLevelAndResetSendNothing) {
    auto m = QVPlayerLevelManager::new_();
    m->increaseExperience(Value(700));
    events.clear();
    // A negative level is ignored. A valid one changes only the level, so the total stays at 700
    // even though level 3 normally needs 3480.
    m->setLevel(Value(-1));
    EXPECT_EQ(m->getLevel(), 1);
    m->setLevel(Value(3));
    EXPECT_EQ(m->getLevel(), 3);
    EXPECT_EQ(m->getCurrentExperience(), 700);

    // The reset hands back the record as it was, so the caller can still see level 3, and starts a
    // new one that is saved as well.
    const TablePtr old = m->reset();
    ASSERT_TRUE(old);
    EXPECT_EQ(old->get("currentLevel"), Value(3));
    EXPECT_EQ(m->getLevel(), 1);
    EXPECT_EQ(m->getCurrentExperience(), 0);
    EXPECT_EQ(m->getExperienceDeltaToLevelUp(), 1500);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(storedRecord()->get("currentLevel"), Value(1));
}

TEST_F(QVPlayerLevelManagerTest, AThresholdThatDoesNotRiseEndsTheClimb) {
    // After a jump to level 10 the thresholds there are computed without an anchor and do not
    // rise: one level-up, then the total is kept.
    auto m = QVPlayerLevelManager::new_();
    m->setLevel(Value(10));
    m->increaseExperience(Value(1));
    EXPECT_EQ(phases(), (std::vector<std::string>{"levelIncrease", "experienceIncrease"}));
    EXPECT_EQ(m->getLevel(), 11);
    EXPECT_EQ(m->getCurrentExperience(), 1);
}

TEST_F(QVPlayerLevelManagerTest, AManagerWithoutARecordStopsAndACorruptRecordStartsAgain) {
    auto m = QVPlayerLevelManager::new_();
    // Without a record the manager asserts instead of falling back to defaults, and the message
    // names the method that was called.
    m->setSavedInfo(nullptr);
    EXPECT_EQ(qvtest::assertionOf([&] { m->getLevel(); }),
              "ERROR : QVPlayerLevelManager : getLevel - Player level manager has no info on player");
    EXPECT_EQ(
        qvtest::assertionOf([&] { m->increaseExperience(Value(5)); }),
        "ERROR : QVPlayerLevelManager : increaseExperience - Player level manager has no info on player");

    // A stored value that is not a table is treated like a missing record and is replaced on disk
    // by that of a new player.
    qv::QVSettings().write("brokenLevels", Value("not a record"));
    auto fresh = QVPlayerLevelManager::new_(Table::of({{"key", "brokenLevels"}}));
    EXPECT_EQ(fresh->getLevel(), 1);
    EXPECT_EQ(fresh->getExperienceToLevelUp(), 1500);
    EXPECT_EQ(storedRecord("brokenLevels")->get("currentLevel"), Value(1));
}

TEST_F(QVPlayerLevelManagerTest, LoadingTheModulePublishesTheKindNames) {
    qv::QVMain::registerModules();
    const std::string name = qv::configQV().libPath + "QVPlayerLevelManager";
    ASSERT_TRUE(qv::require(name).truthy());
    for (const char* kind :
         {qv::kGeometricProgression, qv::kLinearProgression, qv::kConstantProgression, qv::kTabledProgression}) {
        EXPECT_EQ(qv::getGlobal(kind), Value(kind));
        // The globals are cleared and the module unloaded so that later tests do not find them
        // already set.
        qv::setGlobal(kind, Value());
    }
    qv::unrequire(name);
}

} // namespace
