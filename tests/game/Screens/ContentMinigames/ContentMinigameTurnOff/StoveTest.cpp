// The stove flame: a skeleton of "ovenfire.json" with its two animations, quiet until its game
// object starts, then playing "ovenfire" for ever, paused and resumed with the minigame.

#include "game/Screens/ContentMinigames/ContentMinigameTurnOff/Stove.hpp"

#include "tests/game/Screens/RecipeRunFixture.hpp"

#include <gtest/gtest.h>

namespace {

class StoveTest : public gametest::RecipeRunFixture {};

TEST_F(StoveTest, StartingPlaysTheFireForEverAndTheMinigameSignalsHoldIt) {
    qv::QVSkeletonPtr stove = game::Stove::new_();
    ASSERT_TRUE(stove);
    EXPECT_TRUE(stove->hasAnimation("ovenfire"));
    EXPECT_TRUE(stove->hasAnimation("turnoff"));
    driver->runtime().stage().insert(stove->group());
    driver->wait(200);
    EXPECT_FALSE(stove->hasAnimationPlaying()) << "nothing plays before its game object starts";

    stove->gameObject_start();
    engine::TrackEntryPtr fire = stove->getCurrentAnimationData("main");
    ASSERT_TRUE(fire && fire->animation());
    EXPECT_EQ(fire->animation()->name(), "ovenfire");
    EXPECT_TRUE(fire->loop());
    driver->wait(2000); // several passes of the animation
    EXPECT_TRUE(stove->hasAnimationPlaying());
    EXPECT_EQ(stove->getCurrentAnimationData("main"), fire) << "still the first entry, repeating";

    post("kPauseMinigameGameObjects");
    const double held = fire->trackTime();
    driver->wait(500);
    EXPECT_DOUBLE_EQ(fire->trackTime(), held) << "paused with the minigame";
    post("kResumeMinigameGameObjects");
    driver->wait(300);
    EXPECT_GT(fire->trackTime(), held);

    stove->gameObject_stop();
    EXPECT_FALSE(stove->hasAnimationPlaying());
    stove->group()->removeSelf();
}

} // namespace
