// The chef mascot: each expression plays once and hands over to the idle loop, an expression shows
// over the running loop, a name it has not stops with the wrapper's assertion, the module path
// makes one, and the two corner placements.

#include "game/Screens/Character/Character.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "tests/game/WidgetFixture.hpp"
#include "tests/qvlibrary/AssertionText.hpp"

#include <gtest/gtest.h>

namespace {

using game::Character;

class CharacterTest : public gametest::WidgetFixture {
protected:
    // Starts a new mascot and puts its group on the stage. The caller takes the group off again at
    // the end of its test or loop pass.
    qv::QVSkeletonPtr show() {
        auto mascot = Character::new_();
        mascot->gameObject_start();
        runtime.stage().insert(mascot->group());
        return mascot;
    }
    // Folds name and looping into one string, such as "Character_Soft2 (loop)", so a single
    // comparison checks both. A state with no entry, or an entry without an animation, gives "".
    static std::string playing(const qv::QVSkeleton& mascot, const std::string& state) {
        auto entry = mascot.getCurrentAnimationData(state);
        return entry && entry->animation() ? entry->animation()->name() + (entry->loop() ? " (loop)" : "") : "";
    }
};

TEST_F(CharacterTest, EveryExpressionPlaysOnceThenTheMascotIdles) {
    for (const char* expression : {Character::kHappy, Character::kBlink, Character::kAngry, Character::kShy}) {
        SCOPED_TRACE(expression);
        auto mascot = show();
        mascot->setAnimationByName(expression, false);
        EXPECT_EQ(playing(*mascot, "anim"), expression);
        EXPECT_EQ(playing(*mascot, "idle"), "");
        // 600 ms outlasts each of the four expressions; their end is what starts the loop, since
        // nothing here asks for it by name.
        runtime.advance(600);
        EXPECT_EQ(playing(*mascot, "anim"), "");
        EXPECT_EQ(playing(*mascot, "idle"), "Character_Soft2 (loop)");
        // The loop's own completions change nothing.
        runtime.advance(2000);
        EXPECT_EQ(playing(*mascot, "idle"), "Character_Soft2 (loop)");
        EXPECT_EQ(playing(*mascot, "anim"), "");
        mascot->group()->removeSelf();
    }
}

TEST_F(CharacterTest, AnExpressionShowsOverTheIdleLoopAndTheLoopGoesOn) {
    auto mascot = show();
    // Here the loop is started first, so the expression is laid over a running loop instead of
    // leading into one.
    mascot->setAnimationByName(Character::kIdle, true);
    runtime.advance(100);
    mascot->setAnimationByName(Character::kHappy, false);
    EXPECT_EQ(playing(*mascot, "idle"), "Character_Soft2 (loop)");
    EXPECT_EQ(playing(*mascot, "anim"), "Character_Happy");
    // The expression keys the legs at 5 degrees a quarter of a second in, the loop at 4.
    runtime.advance(250);
    auto legs = mascot->findBone("b_Legs");
    ASSERT_TRUE(legs);
    // The tolerance accepts 4.5 to 5.5, which leaves out the loop's 4 degrees: the check passes
    // only if the expression's pose wins over the loop's.
    EXPECT_NEAR(legs->rotation, 5, 0.5);
    runtime.advance(400);
    EXPECT_EQ(playing(*mascot, "anim"), "");
    EXPECT_EQ(playing(*mascot, "idle"), "Character_Soft2 (loop)");
    mascot->group()->removeSelf();
}

TEST_F(CharacterTest, AnUnknownAnimationStopsWithTheSkeletonsAssertion) {
    auto mascot = show();
    EXPECT_EQ(qvtest::assertionOf([&] { mascot->setAnimationByName("Character_Sad", false); }),
              "QVSkeleton : ERROR : Error setting Animation - animation not found");
    mascot->group()->removeSelf();
}

TEST_F(CharacterTest, TheModulePathMakesAMascotThatIsNotStarted) {
    Character::registerModule(qv::ModuleRegistry::shared());
    engine::TablePtr module = qv::require(Character::kModulePath).tableOr();
    ASSERT_TRUE(module);
    // Calls "new" through the module table, as code that knows only the path would. Unlike show(),
    // nothing calls gameObject_start afterwards, so the state must still be dead.
    engine::Args made = module->get("new").call({});
    ASSERT_FALSE(made.empty());
    auto mascot = made[0].asObjectOf<qv::QVSkeleton>();
    ASSERT_TRUE(mascot);
    EXPECT_EQ(mascot->gameObjectState().stringOr(""), "kStateDead");
    EXPECT_TRUE(mascot->hasAnimation(Character::kShy));
    // The registry is shared, so both the loaded module and its registration are taken out;
    // otherwise they would outlast this test.
    qv::unrequire(Character::kModulePath);
    qv::ModuleRegistry::shared().unregisterModule(Character::kModulePath);
}

TEST_F(CharacterTest, TheCornerPlacementsPutTheCentreHalfAWidthInAndAFifthOfTheHeightBelow) {
    auto mascot = show();
    for (auto corner : {Character::Corner::BottomLeft, Character::Corner::BottomRight}) {
        Character::placeAt(*mascot, corner);
        const engine::Bounds b = mascot->group()->contentBounds();
        // With no width the inset below would be zero and the comparison would prove little.
        ASSERT_GT(b.width(), 0);
        const double centreX = (b.xMin + b.xMax) / 2;
        const double centreY = (b.yMin + b.yMax) / 2;
        // A mascot 100 wide and 200 high has its centre 50 in from the chosen side, so its outer
        // edge touches the screen's, and 40 below the bottom, which leaves its top 60 in view.
        const double expectedX = corner == Character::Corner::BottomLeft ? qv::screenLeft() + b.width() / 2
                                                                          : qv::screenRight() - b.width() / 2;
        EXPECT_NEAR(centreX, expectedX, 0.01);
        EXPECT_NEAR(centreY, qv::screenBottom() + 0.2 * b.height(), 0.01);
    }
    mascot->group()->removeSelf();
}

} // namespace
