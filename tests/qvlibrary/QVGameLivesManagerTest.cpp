/*
 * Checks a lives counter that stays between a lower and an upper bound, mainly through the events
 * it dispatches. The fixture captures those events, and each test changes the counter and then
 * compares the phases, values and directions it heard. The two bounds behave differently: hitting
 * the lower one is announced every time, while a gain at the upper one is silent.
 */
#include "qvlibrary/QVGameLivesManager.hpp"

#include "qvlibrary/QVGlobals.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVGameLivesManager;

namespace {

class QVGameLivesManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The dispatch is shared by the whole program and the handler captures this fixture, so
        // the previous one is kept and put back in TearDown.
        previous_ = qv::setRuntimeEventDispatch([this](const TablePtr& event) {
            if (event->get("name") == Value(qv::kLivesEvent)) events.push_back(event);
        });
    }
    void TearDown() override { qv::setRuntimeEventDispatch(previous_); }

    /// Each event as "phase lives" with "+" or "-" for a change up or down.
    std::vector<std::string> heard() {
        // Reading also empties the list, so each call reports only what happened since the last
        // one. Tests that look at the event tables do so before calling it.
        std::vector<std::string> out;
        for (const auto& e : events) {
            std::string line = e->get("phase").toString() + " " + e->get("lives").toString();
            if (!e->get("increased").isNil()) line += e->get("increased").truthy() ? " +" : " -";
            out.push_back(line);
        }
        events.clear();
        return out;
    }

    std::vector<TablePtr> events;

private:
    qv::RuntimeEventDispatch previous_;
};

using Lines = std::vector<std::string>;

TEST_F(QVGameLivesManagerTest, ANewCounterHasOneLifeAndSaysNothing) {
    auto lives = QVGameLivesManager::new_();
    EXPECT_EQ(lives->lives(), 1);
    EXPECT_EQ(lives->minLives(), 0);
    EXPECT_TRUE(std::isinf(lives->maxLives()));
    EXPECT_EQ(heard(), Lines{});
}

TEST_F(QVGameLivesManagerTest, LosingPastTheLowerBoundEndsAndEndsAgainWithoutAChange) {
    auto lives = QVGameLivesManager::new_(Table::of({{"lives", 3}}));
    // 3 - 5 would be -2; the counter stops at 0 and sends one change followed by the end.
    lives->decreaseLives(5);
    EXPECT_EQ(lives->lives(), 0);
    EXPECT_EQ(heard(), (Lines{"changed 0 -", "ended 0"}));
    lives->decreaseLives();
    lives->setLives(-3);
    EXPECT_EQ(heard(), (Lines{"ended 0", "ended 0"}));
    lives->setLives(0);
    EXPECT_EQ(heard(), (Lines{"ended 0"}));
}

TEST_F(QVGameLivesManagerTest, TheUpperBoundCapsAGain) {
    auto lives = QVGameLivesManager::new_(Table::of({{"lives", 4}, {"maxLives", 5}}));
    // 4 + 3 would be 7 and is capped at 5. Further gains change nothing and send nothing.
    lives->increaseLives(3);
    EXPECT_EQ(lives->lives(), 5);
    EXPECT_EQ(heard(), (Lines{"changed 5 +"}));
    lives->increaseLives();
    lives->setLives(5);
    EXPECT_EQ(heard(), Lines{});
}

TEST_F(QVGameLivesManagerTest, AStartOutsideTheBoundsIsAnnouncedDuringConstruction) {
    auto none = QVGameLivesManager::new_(Table::of({{"lives", 0}}));
    EXPECT_EQ(heard(), (Lines{"ended 0"}));

    auto many = QVGameLivesManager::new_(Table::of({{"lives", 10}, {"maxLives", 5}}));
    EXPECT_EQ(many->lives(), 5);
    // The requested start of 10 is remembered although the counter itself was capped at 5.
    EXPECT_EQ(many->initialLives(), 10);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->get("initialLives"), Value(10));
    EXPECT_EQ(heard(), (Lines{"changed 5 -"}));
    many->decreaseLives(2);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->get("initialLives"), Value(10));
    EXPECT_EQ(events[0]->get("target").asObject().get(), many.get());
    heard();
    // The counter is at 3 here. The reset aims for 10 and is capped at 5, which counts as a gain;
    // a second reset finds 5 already there and stays silent.
    many->resetLives();
    EXPECT_EQ(many->lives(), 5);
    EXPECT_EQ(heard(), (Lines{"changed 5 +"}));
    many->resetLives();
    EXPECT_EQ(heard(), Lines{});
}

} // namespace
