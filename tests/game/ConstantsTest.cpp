// The gameplay constants and the path globals.

#include "game/Constants.hpp"

#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVRequire.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using game::constants;
using game::paths;

// Checks the gameplay constants and the path globals, both as plain values and through the small
// lookups that work on them, such as slot positions, star tiers and cook titles. The tests only
// read the shared tables, so they need no fixture and can run in any order. The last one loads the
// same constants as a module, where they appear as a table with lists counted from one.
TEST(ConstantsTest, PathGlobalsFollowTheirRoots) {
    const game::PathGlobals& p = paths();
    struct Case {
        // Refers to the string inside the path globals instead of copying it; p stays bound for
        // the whole test.
        const std::string& global;
        const char* expected;
    };
    // Names ending in a dot or a slash are prefixes that a module or file name is added to, while
    // the script file names are complete and have no dot at the end.
    const Case cases[] = {
        {p.minigamesPath, "Screens.ContentMinigames."},
        {p.homeContentPath, "Screens.ContentHome."},
        {p.homeContentScriptFile, "Screens.ContentHome.ContentHome"},
        {p.minigameTimingBarContentPath, "Screens.ContentMinigames.ContentMinigameTimingBar."},
        {p.minigameTimingBarContentScriptFile,
         "Screens.ContentMinigames.ContentMinigameTimingBar.ContentMGTimingBar"},
        {p.minigameAddContentScriptFile, "Screens.ContentMinigames.ContentMinigameAdd.ContentMGAdd"},
        {p.recipeGameContentScriptFile, "Screens.ContentRecipeGame.ContentRecipeGame"},
        {p.fadeToBlackContentScriptFile, "Screens.ContentFade.ContentFadeToBlack"},
        {p.fadeFromBlackContentScriptFile, "Screens.ContentFade.ContentFadeFromBlack"},
        {p.dragHandTutorialContentScriptFile, "Screens.ContentMinigames.ContentDragHandTutorial"},
        {p.dailyRewardContentScriptFile, "Screens.Popups.PopupDailyReward"},
        {p.soundsResourcesFolder, "assets/Sounds/"},
        {p.generalResourcesPath, "assets.General."},
        {p.generalResourcesFolder, "assets/General/"},
        {p.minigameTimingBarContentResourcesPath, "assets.ContentMinigame.MinigameTiming."},
        {p.minigameTimingBarContentResourcesFolder, "assets/ContentMinigame/MinigameTiming/"},
        {p.minigameRecipientsContentResourcesFolder, "assets/MinigameRecipients/"},
        {p.tutorialContentResourcesPath, "assets.ContentTutorial."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.global, c.expected);
}

TEST(ConstantsTest, EveryAssetFolderHasItsModulePathTwin) {
    const game::PathGlobals& p = paths();
    const std::pair<const std::string&, const std::string&> pairs[] = {
        {p.characterPath, p.characterFolder},
        {p.minigameSliceContentResourcesPath, p.minigameSliceContentResourcesFolder},
        {p.finalDishesResourcesPath, p.finalDishesResourcesFolder},
        {p.gameOverContentResourcesPath, p.gameOverContentResourcesFolder},
        {p.shopContentResourcesPath, p.shopContentResourcesFolder},
    };
    for (const auto& [path, folder] : pairs) {
        // A copy is changed, because path refers to the shared globals. Every dot becomes a slash,
        // the last one too, so "assets.General." would turn into "assets/General/".
        std::string asFolder = path;
        for (char& c : asFolder)
            if (c == '.') c = '/';
        EXPECT_EQ(asFolder, folder);
    }
}

TEST(ConstantsTest, DurationsAndPricesOfTheTable) {
    const game::Constants& c = constants();
    // A minigame ends on a 200 ms fade to black and starts from a 400 ms fade from black.
    EXPECT_EQ(c.kMinigameFadeInDuration, 200);
    EXPECT_EQ(c.kMinigameFadeOutDuration, 400);
    EXPECT_EQ(c.ktimeForHurryDiamondPrice / 200, 900);
    EXPECT_EQ(c.kMaxBoxLineSize, 7);
    EXPECT_EQ(c.kMinigameGameObjectNotifications.pause, "kPauseMinigameGameObjects");
    EXPECT_EQ(c.kGameObjectNotifications.stop, "kStopGameObjects");
}

TEST(ConstantsTest, OrderSlotsRunFromMinusToPlusOneHundredSixtyFive) {
    const game::BoxesParams& b = constants().kBoxesParams;
    // Slots are counted from 1 and lie 55 units apart around slot 4: (1 - 4) * 55 = -165.
    EXPECT_EQ(b.slotX(1), -165);
    EXPECT_EQ(b.slotX(4), 0);
    EXPECT_EQ(b.slotX(7), 165);
    // With 7 slots this is -(6 / 2.0) * 55 = -165, the place of slot 1. Dividing by 2.0 keeps the
    // half that an even number of slots would need.
    EXPECT_EQ(b.initialXPosition, -((b.lineSize - 1) / 2.0) * b.boxXOffset);
    // The time follows the distance: one step of 55 units in 137.5 is 0.4 units per unit of time.
    EXPECT_DOUBLE_EQ(b.travelTime(b.slotX(1), b.slotX(2)), 137.5);
}

TEST(ConstantsTest, ListConstantsAreReadFromOneAndGiveNothingOutside) {
    const game::Constants& c = constants();
    EXPECT_EQ(c.kGoalPercentforStar(1), 50);
    EXPECT_EQ(c.kGoalPercentforStar(5), 98);
    EXPECT_FALSE(c.kGoalPercentforStar(6).has_value());
    // Index 0 is outside as well, since the lists start at 1; the lookup gives an empty optional
    // instead of the first entry.
    EXPECT_FALSE(c.kGoalPercentforStar(0).has_value());
    EXPECT_EQ(c.kRankForStarTier(1), "C");
    EXPECT_EQ(c.kRankForStarTier(5), "S");
    EXPECT_FALSE(c.kRankForStarTier(6).has_value());
    // Stops the test here if the grade is missing, because the next line reads through the
    // optional.
    ASSERT_TRUE(c.kGradeForStars(10).has_value());
    EXPECT_EQ(c.kGradeForStars(10)->rank, "Master Chef");
    EXPECT_FALSE(c.kGradeForStars(11).has_value());
    // A negative index must be refused too, not turned into a huge unsigned one.
    EXPECT_FALSE(c.kGradeForStars(-1).has_value());
}

TEST(ConstantsTest, RanksAndCookTitles) {
    const game::Constants& c = constants();
    EXPECT_EQ(c.rankPosition("D"), 0);
    // Ranks have to be compared by position, counted from 0 at the lowest: as text "C" sorts
    // before "D", though it is the better rank.
    EXPECT_LT(c.rankPosition("D"), c.rankPosition("C"));
    EXPECT_EQ(c.rankPosition("AA"), 4);
    // The totals sit on both sides of a limit: 4 and 5 around the first step, 139 and 140 around
    // the last. 200 shows that the top title has no upper end.
    const std::pair<int, const char*> titles[] = {{0, "Beginner"},      {4, "Beginner"},
                                                  {5, "Novice Cook"},   {139, "Professional Chef"},
                                                  {140, "Master Chef"}, {200, "Master Chef"}};
    for (const auto& [stars, title] : titles)
        EXPECT_EQ(c.gradeForStarTotal(stars), title) << stars;
}

TEST(ConstantsTest, TheModuleGivesOneRecordOfTheTable) {
    // A registry of its own keeps this load out of the shared one that other tests use.
    qv::ModuleRegistry registry;
    game::registerConstantsModule(registry);
    engine::Value first = registry.load("Constants");
    ASSERT_TRUE(first.isTable());
    engine::TablePtr t = first.asTable();
    EXPECT_EQ(t->get("kMaxBoxLineSize"), engine::Value(7));
    EXPECT_EQ(t->get("kGoalPercentforStar").asTable()->length(), 5u);
    // Reading past the end of the list gives nil, as the empty optional does for the lookup
    // function.
    EXPECT_TRUE(t->get("kGoalPercentforStar").asTable()->get(6).isNil());
    EXPECT_EQ(t->get("kBoxesParams")["boxXOffset"], engine::Value(55));
    // The list is counted from one, so this is its first entry.
    EXPECT_EQ(t->get("kResultforPoints")[1]["result"], engine::Value("Bad"));
    // Forgetting the module makes the next load run the loader again. Getting an equal value back
    // shows that the loader hands out one record and does not build a new table each time.
    registry.forget("Constants");
    EXPECT_EQ(registry.load("Constants"), first);
}

} // namespace
