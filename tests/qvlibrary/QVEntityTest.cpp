/*
 * Checks the life cycle that QVEntity::extend gives to an EntityRecord: init, pause, resume and
 * finish, called directly or triggered by notifications. The fixture names the signals before an
 * entity is built, and the entity's callbacks log their names into one list, so a test compares
 * the order of calls. Signals travel through the shared notification centre, which is why each
 * test cleans up after itself.
 */
#include "qvlibrary/QVEntity.hpp"

#include "QVTimeTestSupport.hpp"
#include "tests/qvlibrary/AssertionText.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVTransitionImproved.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Args;
using engine::Table;
using engine::Value;
using qv::Entity;
using qv::EntityRecord;
using qv::QVEntity;
using qv::QVNotification;

namespace {

// The order matters: SetUp assigns these to the signal fields by index.
const char* const kSignals[] = {"levelPause", "levelResume", "levelRestart", "levelOver", "levelExit"};

class QVEntityTest : public qvtimetest::HeadlessTime {
protected:
    void SetUp() override {
        HeadlessTime::SetUp();
        qv::EntitySignals& names = qv::entitySignals();
        names.kPauseNotification = kSignals[0];
        names.kResumeNotification = kSignals[1];
        names.kRestartNotification = kSignals[2];
        names.kGameOverNotification = kSignals[3];
        names.kExitGameNotification = kSignals[4];
    }
    // Both the notification centre and the signal names outlive a test. Listeners left behind
    // could answer the next test's signals, so they are removed here before the base fixture shuts
    // down.
    void TearDown() override {
        for (const char* signal : kSignals)
            QVNotification::shared().deregisterAll(Value(signal));
        qv::entitySignals() = {};
        HeadlessTime::TearDown();
    }

    // An entity whose callbacks append their names to `calls`.
    std::shared_ptr<EntityRecord> makeEntity() {
        auto entity = std::make_shared<EntityRecord>();
        // The callbacks keep a pointer to the fixture and use its list, so they must not run after
        // the test ends. The names are string literals and stay valid.
        auto note = [this](const char* name) { return [this, name](Entity&) { calls.emplace_back(name); }; };
        QVEntity::extend(*entity, {note("init"), note("pause"), note("resume"), note("finish")});
        return entity;
    }
    void notify(const char* signal) { QVNotification::shared().notify(Value(signal)); }

    std::vector<std::string> calls;
};

// A repeated init or finish is ignored and runs no callback, while the pause between them still
// gets through.
TEST_F(QVEntityTest, InitAndFinishRunOnceEach) {
    auto entity = makeEntity();
    EXPECT_FALSE(entity->initialized);
    EXPECT_FALSE(entity->finished);
    entity->init();
    entity->init();
    notify("levelPause");
    entity->finish();
    entity->finish();
    EXPECT_EQ(calls, (std::vector<std::string>{"init", "pause", "finish"}));
    EXPECT_TRUE(entity->initialized);
    EXPECT_TRUE(entity->finished);
}

TEST_F(QVEntityTest, SignalsReachOnlyALiveEntityAndAFinishedOneStaysFinished) {
    auto entity = makeEntity();
    notify("levelPause");
    // Extending alone doesn't make an entity respond; it has to be initialised first.
    EXPECT_TRUE(calls.empty());
    entity->init();
    notify("levelPause");
    notify("levelPause");
    notify("levelResume");
    // Pauses aren't collapsed: two signals in a row run the callback twice.
    EXPECT_EQ(calls, (std::vector<std::string>{"init", "pause", "pause", "resume"}));
    entity->finish();
    calls.clear();
    for (const char* signal : kSignals)
        notify(signal);
    // Once finished, an entity can't be revived by a direct init, nor by the restart signal sent
    // in the loop above.
    entity->init();
    EXPECT_TRUE(calls.empty());
}

// A restart on a live entity is the one path here that passes through finish and comes back. It
// must leave finished false again, or the later pause would be ignored.
TEST_F(QVEntityTest, RestartFinishesAndInitialisesAgainAndTheEntityStillListens) {
    auto entity = makeEntity();
    entity->init();
    notify("levelRestart");
    EXPECT_EQ(calls, (std::vector<std::string>{"init", "finish", "init"}));
    EXPECT_TRUE(entity->initialized);
    EXPECT_FALSE(entity->finished);
    calls.clear();
    notify("levelPause");
    EXPECT_EQ(calls, std::vector<std::string>{"pause"});
}

TEST_F(QVEntityTest, GameOverAndExitFinishTheEntity) {
    for (const char* signal : {"levelOver", "levelExit"}) {
        calls.clear();
        // A finished entity doesn't start again, so each signal gets a new one.
        auto entity = makeEntity();
        entity->init();
        notify(signal);
        EXPECT_EQ(calls, (std::vector<std::string>{"init", "finish"})) << signal;
        EXPECT_TRUE(entity->finished) << signal;
    }
}

// The timer needs 100 and the tween 200, and both have run for 50 when the pause comes. By 1000
// they would be long over if paused time counted. After the resume at 1000, another 100 fires the
// timer and brings the tween to 150 of 200, still short of its end.
TEST_F(QVEntityTest, PauseAndResumeCarryTimersAndTweensAndFinishEndsThem) {
    auto entity = makeEntity();
    entity->init();
    qvtimetest::CallLog fired;
    entity->startTimer("tick", 100, fired.function(*runtime));
    auto target = Table::of({{"x", 0}});
    entity->startTransition("slide", qv::QVTransitionImproved::to(Value(target), Table::of({{"x", 100}, {"time", 200}})));
    advanceTo(50);
    notify("levelPause");
    advanceTo(1000);
    EXPECT_EQ(fired.count(), 0u);
    const double pausedAt = target->get("x").asNumber();
    EXPECT_GT(pausedAt, 0);
    EXPECT_LT(pausedAt, 100);
    notify("levelResume");
    advanceTo(1100);
    EXPECT_EQ(fired.count(), 1u);
    EXPECT_GT(target->get("x").asNumber(), pausedAt);
    entity->startTimer("late", 100, fired.function(*runtime));
    // The "late" timer would be due at 1200 and the tween would end at 1050 + 100 = 1150.
    // Advancing to 3000 shows that finish stopped both.
    entity->finish();
    advanceTo(3000);
    EXPECT_EQ(fired.count(), 1u);
    EXPECT_LT(target->get("x").asNumber(), 100);
}

TEST_F(QVEntityTest, AnEntityWithoutCallbacksWorksAndAnUnsetSignalIsNotListenedTo) {
    // An empty Value means no signal. It is set before extend, and the pause and game-over signals
    // must go on working without it.
    qv::entitySignals().kResumeNotification = Value();
    auto entity = std::make_shared<EntityRecord>();
    QVEntity::extend(*entity);
    entity->init();
    notify("levelPause");
    // With the signal unset, a direct call still works, even though no callback was given.
    entity->resume();
    notify("levelOver");
    EXPECT_TRUE(entity->finished);
}

TEST_F(QVEntityTest, AnEntityThatNothingHoldsAnyMoreHearsNothing) {
    auto entity = makeEntity();
    entity->init();
    // This drops the last owner. If the notification centre owned the entity too, the pause below
    // would still be logged.
    entity.reset();
    notify("levelPause");
    EXPECT_EQ(calls, std::vector<std::string>{"init"});
}

TEST_F(QVEntityTest, ExtendingAnObjectThatNoSharedPointerHoldsIsAProgrammingError) {
    // A local object has no shared pointer behind it, and extend must report this at once with an
    // assertion.
    EntityRecord loose;
    EXPECT_EQ(qvtest::assertionOf([&] { QVEntity::extend(loose); }),
              "ERROR : QVEntity : extend - trying to extend an object that no shared pointer holds");
}

} // namespace
