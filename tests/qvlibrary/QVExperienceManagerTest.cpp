/*
 * Checks how QVExperienceManager turns experience into levels, what it announces on the way and
 * what its two persistence models keep. The fixture listens under the id "hero" and turns each
 * notification into a line of text, so a test calls the manager and then compares the lines from
 * take() with the expected order. Unless a test swaps the function, level n costs 100 * n: 100 to
 * leave level 1, 200 to leave level 2. Managers built with the same id and model share the saved
 * state, which is how a test sees what was stored.
 */
#include "qvlibrary/QVExperienceManager.hpp"

#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVDB.hpp"
#include "qvlibrary/QVExperienceManager/QVExperienceManagerDBPersistentFactory.hpp"
#include "qvlibrary/QVExperienceManager/QVExperienceManagerFilePersistent.hpp"
#include "qvlibrary/QVExperienceManager/QVExperienceSaveModel.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/qvlibrary/AssertionText.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVExperienceManager;

namespace {

constexpr const char* kHero = "hero";

class QVExperienceManagerTest : public qvtest::EconomyFixture {
protected:
    // Both the listener and the hit function capture this, so TearDown has to take them out again
    // before the fixture object is destroyed.
    void SetUp() override {
        EconomyFixture::SetUp();
        listener_ = Value([this](const Args& a) {
            const TablePtr payload = a.size() > 1 ? a[1].tableOr() : nullptr;
            if (!payload) return Args{};
            // One listener serves both notifications and tells them apart by the payload: with
            // experienceForNextLevel it is an experience line, without it a level line.
            if (payload->has("experienceForNextLevel"))
                heard.push_back("experience " + payload->get("experience").toString() + " level " +
                                payload->get("level").toString() + " next " +
                                payload->get("experienceForNextLevel").toString());
            else
                heard.push_back("level " + payload->get("level").toString());
            return Args{};
        });
        qv::QVNotification::shared().register_(
            Value(Table::of({{kHero, Value(Table::of({
                                         {qv::kQVExperienceLevelChanged, listener_},
                                         {qv::kQVExperienceExperienceChanged, listener_},
                                     }))}})));
        // The setter returns the function it replaces, which is kept so that TearDown can put it
        // back.
        previousHits_ = qv::setEventHitFunction(
            [this](const std::string& category, const std::string& action, const std::string& label,
                   const Value&) { hitsSent.push_back(category + " " + action + " " + label); });
    }
    void TearDown() override {
        qv::setEventHitFunction(previousHits_);
        qv::QVNotification::shared().deregisterAll(Value(kHero));
        EconomyFixture::TearDown();
    }

    // The experience function gets a level as its first argument and returns what that level
    // costs. HUGE_VAL as the maximum leaves the levels without an upper end. The table is fresh on
    // each call, so a test may change or remove entries before it builds a manager.
    static TablePtr params(const std::shared_ptr<qv::ExperiencePersistentModelFactory>& model,
                           double maxLevel = HUGE_VAL, const Value& id = kHero) {
        return Table::of({{"id", id},
                          {"persistentModel", Value(model)},
                          {"initialLevel", 1},
                          {"maxLevel", maxLevel},
                          {"experienceFunction",
                           Value([](const Args& a) { return Args{Value(100 * a.at(0).asNumber())}; })}});
    }
    static std::shared_ptr<QVExperienceManager> inSettings(double maxLevel = HUGE_VAL) {
        return QVExperienceManager::new_(params(qv::QVExperienceManagerFilePersistent::factory(), maxLevel));
    }
    // Hands over the lines heard since the last call and empties the list, so each expectation
    // covers just the step before it.
    std::vector<std::string> take() {
        auto out = heard;
        heard.clear();
        return out;
    }

    std::vector<std::string> heard;
    std::vector<std::string> hitsSent;

private:
    Value listener_;
    qv::EventHitFunction previousHits_;
};

using Lines = std::vector<std::string>;

TEST_F(QVExperienceManagerTest, AGainClimbsTheLevelsItPaysFor) {
    struct Case {
        double gain;
        Lines heard;
        double accumulated;
    };
    // 250 pays the 100 of level 1 and leaves 150 of the 200 that level 2 needs. 1000 is exactly
    // 100 + 200 + 300 + 400, so it ends at level 5 with nothing left over. The level lines come
    // first and one experience line closes the climb, while the accumulated figure still counts
    // what the levels consumed.
    const Case cases[] = {
        {250, {"level 2", "experience 150 level 2 next 200"}, 250},
        {1000, {"level 2", "level 3", "level 4", "level 5", "experience 0 level 5 next 500"}, 1000},
    };
    for (const auto& c : cases) {
        // Clears the saved entry; otherwise the second case would go on from level 2 with 150
        // instead of level 1.
        qv::QVSettings().write(kHero);
        auto m = inSettings();
        m->increaseExperience(c.gain);
        EXPECT_EQ(take(), c.heard) << c.gain;
        EXPECT_EQ(m->getAccumulatedExperience(), c.accumulated) << c.gain;
    }
}

// 300 pays for levels 1 and 2 and reaches the maximum of 3 with nothing left. From there a gain is
// added to the experience without a level change or an announcement, and even the climb to the
// maximum sends no experience line.
TEST_F(QVExperienceManagerTest, AtMaxLevelGainsOnlyAddUp) {
    auto m = inSettings(3);
    m->increaseExperience(300);
    EXPECT_EQ(take(), (Lines{"level 2", "level 3"}));
    EXPECT_TRUE(m->isMaxed());
    m->increaseExperience(5000);
    EXPECT_EQ(take(), Lines{});
    EXPECT_EQ(m->getExperience(), 5000);
    EXPECT_EQ(m->getLevel(), 3);
}

TEST_F(QVExperienceManagerTest, SetLevelAnnouncesEveryLevelGainedWithTheLevelStored) {
    TablePtr p = params(qv::QVExperienceManagerFilePersistent::factory());
    p->set("analyticsEventAction", "levelUp");
    auto m = QVExperienceManager::new_(p);
    m->setLevel(2);
    take();
    hitsSent.clear();
    m->increaseExperience(50);
    take();
    // Going from 2 to 5 gives three announcements and three analytics hits, one per level gained.
    // All of them say 5 rather than 3, 4, 5, because the target level is already stored when they
    // go out. The 50 gained before is dropped.
    m->setLevel(5);
    EXPECT_EQ(take(), (Lines{"level 5", "level 5", "level 5"}));
    EXPECT_EQ(hitsSent,
              (Lines{"QV-Experience levelUp 5", "QV-Experience levelUp 5", "QV-Experience levelUp 5"}));
    EXPECT_EQ(m->getExperience(), 0);
    m->increaseExperience(30);
    take();
    // Lowering the level is silent, but it resets the experience just as raising it does.
    m->setLevel(2);
    EXPECT_EQ(take(), Lines{});
    EXPECT_EQ(m->getLevel(), 2);
    EXPECT_EQ(m->getExperience(), 0);
}

// 30 - 50 would be -20; the experience stops at 0, the level stays at 1 and the change is still
// announced.
TEST_F(QVExperienceManagerTest, ALossBelowZeroStopsAtZero) {
    auto m = inSettings();
    m->increaseExperience(30);
    take();
    m->increaseExperience(-50);
    EXPECT_EQ(take(), (Lines{"experience 0 level 1 next 100"}));
    EXPECT_EQ(m->getExperience(), 0);
}

TEST_F(QVExperienceManagerTest, TheSettingsModelStoresOnlyLevelAndExperienceAndOnlyAfterAChange) {
    auto m = inSettings();
    EXPECT_EQ(m->getLevel(), 1);
    EXPECT_EQ(m->getExperience(), 0);
    // Building a manager and reading its defaults must not write anything, so the entry is still
    // nil after the restart.
    restart();
    EXPECT_TRUE(qv::QVSettings().read(kHero).isNil());
    // 120 pays the 100 of level 1, so level 2 and a rest of 20 are what the settings must hold.
    m->increaseExperience(120);
    restart();
    const TablePtr stored = qv::QVSettings().read(kHero).tableOr();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), 2u);
    EXPECT_EQ(stored->get("level"), Value(2));
    EXPECT_EQ(stored->get("experience"), Value(20));
    EXPECT_EQ(inSettings()->getLevel(), 2);
}

// The table is created by hand with a text key before the model is loaded, and the row count then
// shows whether a manager found its record or added one.
TEST_F(QVExperienceManagerTest, TheDatabaseModelFindsItsRecordByABoundId) {
    qv::QVDB::load();
    qv::recordstore::ClassOptions options;
    options.primary_key_type = qv::recordstore::KeyType::String;
    auto declared = qv::recordstore::persistent(qv::kQVExperienceSaveClass, options);
    declared->establish_connection("sqlite3", qv::QVDB::path());
    declared->execute(std::string_view(
        "CREATE TABLE IF NOT EXISTS qvexperiencesave (id CHAR PRIMARY KEY, level REAL, experience REAL)"));
    auto repository = qv::QVExperienceSaveModel::load();
    auto model = qv::QVExperienceManagerDBPersistentFactory::createDBPersistent(repository);

    auto first = QVExperienceManager::new_(params(model));
    EXPECT_EQ(declared->getNumberOfRow(), 1);
    first->increaseExperience(250);
    take();
    // The second manager with the same id must pick up the first one's row, with level 2 and 150,
    // and leave the count at 1.
    auto again = QVExperienceManager::new_(params(model));
    EXPECT_EQ(declared->getNumberOfRow(), 1);
    EXPECT_EQ(again->getLevel(), 2);
    EXPECT_EQ(again->getExperience(), 150);

    // Pasted into the query text, this id would match the hero's row and return level 2. Bound as
    // a value it matches no row, so the manager starts at level 1 with a second row of its own.
    auto odd = QVExperienceManager::new_(params(model, HUGE_VAL, Value("1 OR 1=1")));
    EXPECT_EQ(odd->getLevel(), 1);
    EXPECT_EQ(odd->getExperience(), 0);
    EXPECT_EQ(declared->getNumberOfRow(), 2);
    EXPECT_TRUE(hits.empty());
}

// Levels 1 and 2 cost 10 each, so 25 reaches level 3 with 5 left. A cost of 0 there could be paid
// without end, so the climb stops with an assertion and the manager stays at level 3.
TEST_F(QVExperienceManagerTest, ARequirementOfZeroStopsInsteadOfClimbingForever) {
    TablePtr p = params(qv::QVExperienceManagerFilePersistent::factory());
    p->set("experienceFunction",
           Value([](const Args& a) { return Args{Value(a.at(0).asNumber() < 3 ? 10.0 : 0.0)}; }));
    auto m = QVExperienceManager::new_(p);
    EXPECT_EQ(
        qvtest::assertionOf([&] { m->increaseExperience(25); }),
        "ERROR : ExperienceManager : update - experienceFunction gives no positive requirement for level 3");
    EXPECT_EQ(m->getLevel(), 3);
}

TEST_F(QVExperienceManagerTest, AManagerNeedsAModelAndAnId) {
    const auto model = qv::QVExperienceManagerFilePersistent::factory();
    TablePtr noModel = params(model);
    noModel->remove("persistentModel");
    TablePtr noId = params(model);
    noId->remove("id");
    // With both entries absent the model is reported first, and a null table is treated like an
    // empty one.
    TablePtr neither = Table::make();
    EXPECT_EQ(qvtest::assertionOf([&] { QVExperienceManager::new_(noModel); }),
              "ERROR : ExperienceManager : Missing persistentModel");
    EXPECT_EQ(qvtest::assertionOf([&] { QVExperienceManager::new_(noId); }),
              "ERROR : ExperienceManager : Missing ExperienceManager id");
    EXPECT_EQ(qvtest::assertionOf([&] { QVExperienceManager::new_(neither); }),
              "ERROR : ExperienceManager : Missing persistentModel");
    EXPECT_EQ(qvtest::assertionOf([&] { QVExperienceManager::new_(nullptr); }),
              "ERROR : ExperienceManager : Missing persistentModel");
}

} // namespace
