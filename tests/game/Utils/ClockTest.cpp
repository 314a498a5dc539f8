// The countdown gauge: which wedges a time hides, that hidden wedges stay hidden, the clamp of
// times outside the full time, the grade tint and the signal set it pauses on.

#include "game/Utils/Clock.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "tests/game/AssetFixture.hpp"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using engine::Table;
using engine::Value;

// Drives the countdown clock with chosen times and reads back which of its 360 wedges are
// invisible. The two range helpers speak in wedge numbers from 1, while the parts vector counts
// from 0. The tests lean on the clock's memory of how far it has counted: a call to setTime hides
// wedges from that point onward, so the order of calls within a test matters. The last test leaves
// time aside and posts pause and resume signals to two started clocks.
class ClockTest : public gametest::AssetFixture {
protected:
    /// The numbers (1 to 360) of the hidden wedges.
    static std::vector<int> hidden(const game::Clock& clock) {
        std::vector<int> out;
        for (size_t i = 0; i < clock.parts.size(); ++i)
            if (!clock.parts[i]->isVisible()) out.push_back(int(i) + 1);
        return out;
    }
    static std::vector<int> range(int from, int to) {
        std::vector<int> out;
        for (int i = from; i <= to; ++i) out.push_back(i);
        return out;
    }
    static game::ClockPtr clockOf(double totalTime) {
        return game::Clock::new_(Table::of({{"totalTime", totalTime}}));
    }
};

TEST_F(ClockTest, HasThreeHundredSixtyWedgesEachTurnedByItsNumberOverTheDial) {
    auto clock = game::Clock::new_();
    ASSERT_EQ(clock->parts.size(), 360u);
    EXPECT_DOUBLE_EQ(clock->parts[0]->rotation(), 1);
    EXPECT_DOUBLE_EQ(clock->parts[359]->rotation(), 360);
    ASSERT_TRUE(clock->base);
    // The dial and the 360 wedges make 361 children, so one more object inserted into the clock
    // fails here.
    EXPECT_EQ(clock->numChildren(), 361);
    EXPECT_EQ(clock->child(1), clock->base) << "the dial lies beneath the wedges";
    EXPECT_DOUBLE_EQ(clock->totalTime, 60000);
    EXPECT_EQ(clock->currentPart, 1);
    EXPECT_TRUE(hidden(*clock).empty());
}

// Half the time gone is 0.5 * 360 = 180 wedges, and hiding starts after currentPart. A new clock
// has currentPart 1, so wedges 2 to 180 go; setting the full time first moves currentPart to 0,
// and the same 8.75 then hides 1 to 180.
TEST_F(ClockTest, AFreshClockKeepsItsFirstWedgeUnlessFirstSetToItsFullTime) {
    auto fresh = clockOf(17.5);
    fresh->setTime(8.75);
    EXPECT_EQ(hidden(*fresh), range(2, 180));
    fresh->setTime(0);
    EXPECT_EQ(hidden(*fresh), range(2, 360)) << "wedge 1 stays";
    EXPECT_EQ(fresh->currentPart, 360);

    auto reset = clockOf(17.5);
    reset->setTime(17.5);
    EXPECT_EQ(reset->currentPart, 0);
    reset->setTime(8.75);
    EXPECT_EQ(hidden(*reset), range(1, 180));
}

TEST_F(ClockTest, MoreTimeThanBeforeHidesAndShowsNothingAndTimesOutsideTheFullTimeAreClamped) {
    auto clock = clockOf(17.5);
    clock->setTime(20);
    EXPECT_TRUE(hidden(*clock).empty()) << "more than the full time hides nothing";
    EXPECT_EQ(clock->currentPart, 0);

    clock->setTime(8.75);
    // 12 of 17.5 leaves about 113 wedges' worth elapsed, fewer than the 180 already hidden, so the
    // hidden set must stay as it was.
    clock->setTime(12);
    EXPECT_EQ(hidden(*clock), range(1, 180)) << "a hidden wedge is never shown again";
    clock->setTime(-5);
    EXPECT_EQ(hidden(*clock), range(1, 360)) << "below zero counts as the time run out";
    EXPECT_EQ(clock->currentPart, 360);
}

TEST_F(ClockTest, TintFillsEveryWedgeWithTheGradeColour) {
    auto clock = clockOf(17.5);
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"Perfect", {70, 170, 30}}, {"Great", {70, 90, 210}}, {"Ok", {255, 160, 0}},
        {"Bad", {200, 50, 20}},     {"Fail", {255, 0, 0}},
    };
    // One clock takes all five tints in turn, so each must fully replace the one before. The
    // first, a middle and the last wedge stand for the dial, and half a step of 255 is allowed for
    // the colour's conversion to fractions.
    for (const auto& [word, rgb] : cases) {
        clock->tintClock(word);
        EXPECT_EQ(clock->color, word);
        for (int index : {0, 179, 359}) {
            const engine::Color c = clock->parts[size_t(index)]->fillColor();
            EXPECT_NEAR(c.r * 255, rgb[0], 0.5) << word;
            EXPECT_NEAR(c.g * 255, rgb[1], 0.5) << word;
            EXPECT_NEAR(c.b * 255, rgb[2], 0.5) << word;
            EXPECT_NEAR(c.a, 1, 1e-9) << word;
        }
    }
}

TEST_F(ClockTest, PausesOnTheMinigameSetByDefaultOrOnTheSetItIsGiven) {
    auto byDefault = clockOf(10);
    auto own = game::Clock::new_(Table::of(
        {{"kGameObjectNotifications",
          Table::of({{"pause", "kPauseGameObjects"}, {"resume", "kResumeGameObjects"}, {"stop", "kStopGameObjects"}})}}));
    byDefault->gameObject_start();
    own->gameObject_start();

    qv::QVNotification::shared().notify("kPauseMinigameGameObjects");
    EXPECT_EQ(byDefault->gameObjectState().asString(), qv::kStatePaused);
    EXPECT_EQ(own->gameObjectState().asString(), qv::kStateAlive);

    // The default clock is resumed before the other set's pause is posted, so finding it alive
    // below proves both that it resumed and that the second pause passed it by.
    qv::QVNotification::shared().notify("kResumeMinigameGameObjects");
    qv::QVNotification::shared().notify("kPauseGameObjects");
    EXPECT_EQ(byDefault->gameObjectState().asString(), qv::kStateAlive);
    EXPECT_EQ(own->gameObjectState().asString(), qv::kStatePaused);
    qv::QVNotification::shared().notify("kResumeGameObjects");
    byDefault->gameObject_stop();
    own->gameObject_stop();
}

} // namespace
