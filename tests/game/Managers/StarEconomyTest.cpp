/*
 * Checks what stars do for a recipe and its book: the coins a recipe pays, the bonus still to be
 * won, and how full rounds of stars raise a book's rank. The value tests work on recipes built
 * from plain tables, the others on the recipes of a real book. Those keep their stars in saved
 * data shared by the managers, so a test changes stars through one object, then builds new recipes
 * or books, or restarts, to see what was stored. The last test follows the flag that says whether
 * an unlocked recipe can be cooked.
 */
#include "game/Configs/RecipeBooks.hpp"
#include "game/Managers/PacksManager.hpp"
#include "game/Managers/RecipeBookManager.hpp"
#include "game/Managers/RecipeManager.hpp"
#include "qvlibrary/QVGameLevelsManager.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/game/GameFixture.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using engine::Table;
using engine::TablePtr;
using engine::Value;
using game::PacksManager;
using game::RecipeManager;

namespace {

// Builds a recipe straight from a table with no book behind it, so base value, stars and maximum
// can be set freely, even to combinations that play would not reach.
TablePtr recipeWith(double base, double stars, double maxStars) {
    return RecipeManager::new_(Table::of(
        {{"baseValue", base}, {"savedInfos", Value(Table::of({{"stars", stars}, {"maxStars", maxStars}}))}}));
}

class StarEconomyTest : public gametest::GameFixture {
protected:
    // Each call builds a new levels manager and new recipes from the book's configuration. A
    // second call therefore shows what earlier calls to addStar or updateRank saved, not the state
    // of objects a test still holds.
    std::vector<TablePtr> bookRecipes(int book) {
        auto manager = qv::QVGameLevelsManager::new_(qv::require(game::packLevelsManagerConfigPath(book)).tableOr());
        std::vector<TablePtr> list;
        // Level indexes start at 1, so the recipe with index 1 ends up at position 0 of the list.
        for (int i = 1; i <= 10; ++i)
            list.push_back(RecipeManager::new_(manager->getLevelForIndex(i)));
        return list;
    }
    TablePtr book(int index) { return game::RecipeBookManager::new_(PacksManager().getLevelForIndex(index)); }
};

TEST_F(StarEconomyTest, RecipeValueMultipliesInDoublesAndRoundsUp) {
    // The exact product 210 * 1.1 is 231, but in doubles it lands just above 231 and rounding up
    // makes it 232. Integer or decimal arithmetic would give 231 and fail here.
    EXPECT_EQ(RecipeManager::getRecipeValue(recipeWith(210, 1, 1)), 232);
    // Each star adds a tenth of the base: 344 * 1.1 = 378.4 pays 379, 344 * 1.2 = 412.8 pays 413,
    // and five stars pay 344 * 1.5 = 516.
    const double pays[] = {344, 379, 413, 448, 482, 516};
    for (int stars = 0; stars <= 5; ++stars)
        EXPECT_EQ(RecipeManager::getRecipeValue(recipeWith(344, stars, 5)), pays[stars]) << stars;
}

TEST_F(StarEconomyTest, StarBonusIsATenthOfBaseTimesMaximumAndNothingAtTheMaximum) {
    // A tenth of 38 is 3.8. Times the maximum and rounded up, that gives 3.8 to 4, 7.6 to 8, 11.4
    // to 12 and 15.2 to 16, while 3.8 * 5 is 19 already. The recipe is one star short of its
    // maximum each time.
    const double bonus[] = {4, 8, 12, 16, 19};
    for (int maxStars = 1; maxStars <= 5; ++maxStars)
        EXPECT_EQ(RecipeManager::getStarCoinBonus(recipeWith(38, maxStars - 1, maxStars)), bonus[maxStars - 1]);
    EXPECT_EQ(RecipeManager::getStarCoinBonus(recipeWith(38, 3, 3)), 0);
}

// The saved stars are outside input (a damaged or edited save): a count that is no number, out of
// the recipe's range or fractional is read as the whole stars within range, so a recipe never
// pays, counts or gives a bonus beyond the five stars it can hold; the stored value stays as it
// was.
TEST_F(StarEconomyTest, SavedStarsOutsideTheRecipesRangeCountAsTheNearestWholeStars) {
    struct Case {
        Value stars, maxStars;
        double readStars, readMax;
    };
    // The maximum is brought into 1 to 5 first and the stars then into 0 to that maximum: 7 of 3
    // reads as 3 of 3, and 4 of 1e308 as 4 of 5. Text is not converted, so "3" counts as no stars.
    const std::vector<Case> cases = {
        {Value(1e308), Value(5), 5, 5},     {Value(7), Value(3), 3, 3},      {Value(-2), Value(1), 0, 1},
        {Value("3"), Value(2), 0, 2},       {Value(2.5), Value(5), 2, 5},    {Value(1), Value(-1), 1, 1},
        {Value(4), Value(1e308), 4, 5},     {Value(true), Value("x"), 0, 1}, {Value(-1e308), Value(0.5), 0, 1},
    };
    const double pays[] = {344, 379, 413, 448, 482, 516};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars.toString() + " of " + c.maxStars.toString());
        const TablePtr recipe = RecipeManager::new_(Table::of(
            {{"baseValue", 344}, {"savedInfos", Value(Table::of({{"stars", c.stars}, {"maxStars", c.maxStars}}))}}));
        EXPECT_EQ(RecipeManager::stars(recipe), c.readStars);
        EXPECT_EQ(RecipeManager::maxStars(recipe), c.readMax);
        // The index stays within the six entries because the expected stars run from 0 to 5.
        EXPECT_EQ(RecipeManager::getRecipeValue(recipe), pays[static_cast<int>(c.readStars)]);
        // The bonus depends on the corrected numbers too: 0 of 2 gives 34.4 * 2 = 68.8, rounded up
        // to 69, and 7 of 3 counts as full and gives 0.
        EXPECT_EQ(RecipeManager::getStarCoinBonus(recipe), c.readStars == c.readMax ? 0 : std::ceil(34.4 * c.readMax));
        EXPECT_EQ(recipe->get("savedInfos")["stars"], c.stars) << "the stored value is left as it is";
    }

    // A saved book whose first recipe claims 1e308 stars of a maximum of -1 counts one star.
    qv::QVSettingsFile::shared().write(
        "Pack1LevelsManagerSaveKey",
        Value(Table::of({{"currentLevel", 1},
                         {"levels", Value(Table::list({Value(Table::of({{"stars", 1e308}, {"maxStars", -1}}))}))}})));
    // The document was written behind the managers' backs, so they have to start again to take it
    // up.
    restart();
    EXPECT_EQ(PacksManager().updateTotalStars(), 1);
    ASSERT_EQ(PacksManager().getAllLevelPassed().size(), 1u);
    EXPECT_EQ(PacksManager().getAllLevelPassed()[0], (game::LevelPassed{1, 1}));
}

TEST_F(StarEconomyTest, AStarStopsAtTheMaximumAndIsCountedAtOnce) {
    const TablePtr friedEgg = bookRecipes(1)[0];
    // The second call meets a recipe that is already full and must leave the count at 1.
    RecipeManager::addStar(friedEgg);
    RecipeManager::addStar(friedEgg);
    EXPECT_EQ(friedEgg->get("savedInfos")["stars"], Value(1));
    // The total is read without calling updateTotalStars first, so addStar itself has to keep it
    // current.
    EXPECT_EQ(PacksManager().totalStars, 1);
    restart();
    EXPECT_EQ(PacksManager().updateTotalStars(), 1); // on disk already
    ASSERT_EQ(PacksManager().getAllLevelPassed().size(), 1u);
    EXPECT_EQ(PacksManager().getAllLevelPassed()[0], (game::LevelPassed{1, 1}));
}

TEST_F(StarEconomyTest, ABookRanksUpOnEachFullRoundOfStars) {
    // Round r brings the book to r * 10 stars and to ranks[r - 1]. Round 1 ends with 10 stars,
    // rank C and a maximum of 2 for each recipe; round 5 ends with 50 stars and rank S, and the
    // maximum stays at 5.
    const char* ranks[] = {"C", "B", "A", "AA", "S"};
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE(round);
        // The recipes are built again in each round because updateRank raised their maximum at the
        // end of the round before. Without that raise addStar would stop at the old maximum and
        // the total would stand still.
        for (const TablePtr& recipe : bookRecipes(1))
            RecipeManager::addStar(recipe);
        // The book is built after the stars are added, so its total includes this round.
        const TablePtr first = book(1);
        EXPECT_EQ(first->get("savedInfos")["totalStars"], Value(round * 10));
        game::RecipeBookManager::updateRank(first);
        EXPECT_EQ(first->get("savedInfos")["rank"], Value(ranks[round - 1]));
        EXPECT_EQ(first->get("savedInfos")["newRank"], Value(true));
        for (const TablePtr& recipe : bookRecipes(1))
            EXPECT_EQ(recipe->get("savedInfos")["maxStars"], Value(std::min(round + 1, 5)));
        // The mark is removed by hand so that a second updateRank which wrongly ranked the book up
        // again would show by setting it. The maximum of 2 on a sample recipe shows that it was
        // not raised twice either.
        if (round == 1) {
            // A second call at the same total changes nothing.
            first->get("savedInfos").asTable()->remove("newRank");
            game::RecipeBookManager::updateRank(first);
            EXPECT_EQ(first->get("savedInfos")["rank"], Value("C"));
            EXPECT_FALSE(first->get("savedInfos")["newRank"].truthy());
            EXPECT_EQ(bookRecipes(1)[4]->get("savedInfos")["maxStars"], Value(2));
        }
    }
}

TEST_F(StarEconomyTest, TheBoxClaimedSignalRescansWhetherARecipeCanBeCooked) {
    PacksManager().init();
    EXPECT_TRUE(PacksManager().canDoUnlockedRecipe);
    // Cooks the stock down until each recipe of the book lacks a utensil or an ingredient. A
    // recipe without its utensil is skipped, and the loop ends because each pass uses up
    // ingredients.
    for (const TablePtr& recipe : bookRecipes(1))
        while (RecipeManager::hasUtensil(recipe) && RecipeManager::hasRecipeIngredients(recipe))
            RecipeManager::removeRecipeIngredientsFromStock(recipe);
    EXPECT_TRUE(PacksManager().canDoUnlockedRecipe); // not rescanned yet
    qv::QVNotification::shared().notify(game::kBoxClaimed, {Value("kIngredientEgg")});
    EXPECT_FALSE(PacksManager().canDoUnlockedRecipe);
}

} // namespace
