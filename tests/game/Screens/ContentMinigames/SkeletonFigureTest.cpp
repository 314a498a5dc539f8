// The minigames' animated figure (its completions by name, pausing with the minigame signals) and
// the clip of particle emitters (made stopped where they are asked for, started and stopped
// together, drawn only inside the clip).

#include "game/Screens/ContentMinigames/SkeletonFigure.hpp"
#include "game/assets/SkeletonSheets.hpp"
#include "tests/game/Screens/RecipeRunFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Table;

// Runs the figure and the emitters on the fixture's stage and judges them by what time does to
// them: each step moves the clock on with `driver->wait` and then reads what has gathered, the
// names handed to the completion callback or the particle counts.
class SkeletonFigureTest : public gametest::RecipeRunFixture {};

TEST_F(SkeletonFigureTest, CompletionsArriveByNameAndThePauseSignalHoldsTheAnimation) {
    std::vector<std::string> completed;
    auto figure = game::SkeletonFigure::new_(game::SkeletonSheets::timingConfig("BreakEgg", "breakegg"),
                                             {"appear", "success", "fail", "return"},
                                             [&](const std::string& name) { completed.push_back(name); });
    driver->runtime().stage().insert(figure);
    figure->gameObject_start();
    figure->playAnimation("success");
    // The animation gets 250 before the pause and 300 after it, 550 in all. Had it gone on through
    // the 1000 in between, "success" would already be in the list at the first check.
    driver->wait(250);
    post("kPauseMinigameGameObjects");
    driver->wait(1000);
    EXPECT_TRUE(completed.empty()) << "the paused figure does not run on";
    post("kResumeMinigameGameObjects");
    driver->wait(300);
    EXPECT_EQ(completed, (std::vector<std::string>{"success"}));

    figure->playAnimation("return");
    driver->wait(520);
    // The list is not cleared between the two animations, so this also shows that "success" was
    // reported once.
    EXPECT_EQ(completed, (std::vector<std::string>{"success", "return"}));
    figure->gameObject_stop();
    figure->removeSelf();
}

TEST_F(SkeletonFigureTest, EmittersAreMadeStoppedWhereAskedAndStartAndStopTogether) {
    auto clip = game::ParticleClip::new_(220, 200, 240, 110);
    driver->runtime().stage().insert(clip);
    auto potato = clip->addEmitter(Table::of({{"filePath", "assets/Particles/potato.json"}}), 260, 120);
    auto cheese = clip->addEmitter(
        Table::of({{"filePath", "assets/Particles/parmesan.json"}, {"textureFileName", "particle_grated.png"}}), 240,
        120);
    ASSERT_TRUE(potato && cheese);
    // The emitter's origin lands at the very numbers given to addEmitter, so they are content
    // coordinates.
    EXPECT_DOUBLE_EQ(potato->localToContent(0, 0).x, 260);
    EXPECT_DOUBLE_EQ(potato->localToContent(0, 0).y, 120);
    EXPECT_FALSE(potato->started);
    // Time has to pass here, as a count of 0 right after creation would prove nothing.
    driver->wait(300);
    EXPECT_EQ(potato->particleCount(), 0);

    clip->startEmitters();
    driver->wait(300);
    EXPECT_TRUE(potato->started && cheese->started);
    // The sum lets either emitter supply the particles.
    EXPECT_GT(potato->particleCount() + cheese->particleCount(), 0);
    clip->stopEmitters();
    EXPECT_FALSE(potato->started || cheese->started);
    clip->removeSelf();
}

} // namespace
