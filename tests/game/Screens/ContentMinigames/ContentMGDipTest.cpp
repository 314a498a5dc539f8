// The dip minigame played headless: each ingredient dragged into the bowl is dipped and leaves
// before the next is offered, the last one's way out counts against the clock, an ingredient let
// go outside the bowl returns and dips nothing, the clock turns no pointer, and a step without
// entries grades at once.

#include "game/Screens/ContentMinigames/ContentDragHandTutorial.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameDip/ContentMGDip.hpp"
#include "game/Utils/Utils.hpp"
#include "tests/game/Screens/ContentMinigames/MinigameKindsFixture.hpp"

#include <gtest/gtest.h>

namespace {

using game::ContentMGDip;

// Over the bowl's opening: a straight drag from a low wall spot to the hint's end (240, 280)
// meets the bowl's rim on the way.
constexpr engine::Point kBowl{240, 250};

class ContentMGDipTest : public gametest::MinigameKindsFixture {
protected:
    /// Drags the offered ingredient into the bowl; true once it has been dipped.
    bool dipIn(ContentMGDip& dip) {
        if (!settled([&dip] { return dip.dipIngredient; })) return false;
        auto offered = dip.dipIngredient;
        return dragTo([&dip] { return dip.dipIngredient; }, kBowl,
                      [&] { return dip.dipIngredient != offered || dip.graded; });
    }
};

TEST_F(ContentMGDipTest, TheLastDippedOnesWayOutCountsAgainstTheClock) {
    auto dip = pushKind<ContentMGDip>(dipStep(3));
    ASSERT_TRUE(dip);
    driver->wait(700);
    EXPECT_TRUE(driver->expect("Dip the ingredients in the mix!"));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(dipIn(*dip)) << i;
        auto dipped = dip->dippedIngredient;
        ASSERT_TRUE(dipped);
        EXPECT_FALSE(dip->dipIngredient) << "the next one waits until the dipped one has left";
        ASSERT_TRUE(waitUntil([&] { return dip->dipIngredient != nullptr; }, 1300));
        EXPECT_GT(dipped->x(), 480) << "it left to the right";
    }
    ASSERT_TRUE(settled([&] { return dip->dipIngredient; }));
    ASSERT_TRUE(waitUntil([&] { return *dip->gameTime <= 9.0; }, 15000));
    ASSERT_TRUE(dipIn(*dip));
    const double atLastDip = *dip->gameTime;
    EXPECT_FALSE(dip->graded) << "graded only once the dipped one has left";
    ASSERT_TRUE(waitUntil([&] { return dip->graded; }, 1300));
    EXPECT_NEAR(*dip->gameTime, atLastDip - 1.2, 0.05);
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000));
    EXPECT_DOUBLE_EQ(ended[0], reported(dip->getResultsParamsForTime(dip->gameTime)));
}

TEST_F(ContentMGDipTest, TimePointsOfFifteenSecondsAndTheirWords) {
    auto dip = pushKind<ContentMGDip>(dipStep(1));
    struct Case {
        double secondsLeft;
        double points;
        const char* word;
    };
    // 8.6 s left at the last dip is 7.4 s at grading: (7.4 - 4.5) / 3 x 0.9 = 0.87.
    for (const Case& c : {Case{7.4, 0.87, "Great"}, Case{7.6, 1, "Perfect"}, Case{4.4, 0, "Bad"}, Case{0, -1, "Fail"}}) {
        const double points = reported(dip->getResultsParamsForTime(c.secondsLeft));
        EXPECT_NEAR(points, c.points, 0.001) << c.secondsLeft;
        EXPECT_EQ(game::Utils::getResultForPoints(points), c.word) << c.secondsLeft;
    }
}

TEST_F(ContentMGDipTest, AnIngredientLetGoOutsideTheBowlReturnsAndDipsNothing) {
    auto dip = pushKind<ContentMGDip>(dipStep(2));
    driver->wait(1000);
    auto offered = dip->dipIngredient;
    ASSERT_TRUE(offered);
    auto spot = settled([&] { return dip->dipIngredient; });
    ASSERT_TRUE(spot);
    driver->drag(spot->x, spot->y, 60, 200, 200);
    auto back = settled([&] { return dip->dipIngredient; });
    ASSERT_TRUE(back);
    EXPECT_LT(std::abs(back->x - spot->x) + std::abs(back->y - spot->y), 2) << "back on its wall spot";
    EXPECT_EQ(dip->dipIngredient, offered);
    EXPECT_FALSE(dip->dippedIngredient);
    EXPECT_FALSE(dip->graded) << "the countdown runs on";
}

TEST_F(ContentMGDipTest, TheClockTurnsNoPointerAndTheHintEndsInTheBowl) {
    auto dip = pushKind<ContentMGDip>(dipStep(1));
    ASSERT_TRUE(waitUntil([&] { return dip->handTutorialContent != nullptr; }, 900));
    EXPECT_FALSE(dip->clockPointer);
    ASSERT_TRUE(dip->hud->clock);
    auto hint = std::dynamic_pointer_cast<game::ContentDragHandTutorial>(dip->handTutorialContent);
    ASSERT_TRUE(hint);
    EXPECT_DOUBLE_EQ(hint->finalPoint.x, 240);
    EXPECT_DOUBLE_EQ(hint->finalPoint.y, 280);
}

TEST_F(ContentMGDipTest, AStepWithoutEntriesGradesAtOnceFromTheFullTime) {
    auto dip = pushKind<ContentMGDip>(dipStep(0));
    driver->wait(900);
    ASSERT_TRUE(waitUntil([&] { return dip->graded; }, 100));
    ASSERT_TRUE(waitUntil([&] { return driver->expect("Perfect").ok; }, 400));
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000));
    EXPECT_EQ(ended[0], 1);
}

TEST_F(ContentMGDipTest, TheTimeRunningOutWhileOneRisesStopsItAndFails) {
    auto dip = pushKind<ContentMGDip>(dipStep(2, game::RecipesData::TimeLimits{3, 1.5, 0.9}));
    driver->wait(700);
    ASSERT_TRUE(settled([&] { return dip->dipIngredient; }));
    ASSERT_TRUE(waitUntil([&] { return *dip->gameTime <= 1.0; }, 3000));
    ASSERT_TRUE(dipIn(*dip));
    auto rising = dip->dippedIngredient;
    ASSERT_TRUE(rising);
    ASSERT_TRUE(waitUntil([&] { return dip->graded; }, 1200));
    const double y = rising->y();
    driver->wait(500);
    EXPECT_DOUBLE_EQ(rising->y(), y) << "it stops where it is";
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000));
    EXPECT_EQ(ended[0], -1);
}

TEST_F(ContentMGDipTest, APieceOnEveryWallSpotSettlesThereClearOfTheRecipientsWalls) {
    // The add and dip kinds share the wall spots and the recipients' bodies; the apple's is the
    // body of every picture without one of its own, and the largest.
    for (const char* recipient : {"utensil_bowlgreen", "utensil_bowlblue", "utensil_bowlorange", "utensil_bakingsheet",
                                  "utensil_fryingpan", "utensil_pangray", "utensil_panred"}) {
        auto step = dipStep(1);
        std::get<game::RecipesData::DipStep>(step->params).recipientName = recipient;
        auto dip = pushKind<ContentMGDip>(step);
        ASSERT_TRUE(waitUntil([&] { return dip->dipIngredient != nullptr; }, 1500)) << recipient;
        for (std::size_t i = 1; i <= dip->positions->length(); ++i) {
            const engine::TablePtr spot = dip->positions->get(double(i)).asTable();
            auto piece = game::LatchableIngredient::new_(
                engine::Table::of({{"name", "drag_apple"}, {"positions", engine::Value(engine::Table::list({engine::Value(spot)}))}}),
                nullptr);
            dip->behindCounterGroup->insert(piece->latchable);
            piece->start();
            auto rest = settled([&] { return piece; });
            ASSERT_TRUE(rest) << recipient << " spot " << i;
            EXPECT_NEAR(rest->x, spot->get("x").asNumber(), 1) << recipient << " spot " << i;
            EXPECT_NEAR(rest->y, spot->get("y").asNumber(), 1) << recipient << " spot " << i;
            EXPECT_LE(piece->latchable->latches().size(), 1u) << recipient << " spot " << i << ": it overlaps nothing but its spot";
            piece->stop();
            piece->latchable->removeSelf();
        }
        stack->popAllContents();
        driver->wait(20);
    }
}

} // namespace
