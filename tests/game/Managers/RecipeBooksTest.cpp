/*
 * Checks the recipe books from three sides: what a first start stores in the settings document,
 * how recipe records are built from a book's config, and how the scan for a cookable recipe loads
 * and releases those configs. A record is reached by requiring its book's config, building a
 * levels manager over it and wrapping one level, so its identity follows the loaded config, not
 * the manager. Progress sits in the savedInfos table of each record and outlasts a config that is
 * forgotten and loaded again. For this reason the tests compare table identity as well as values.
 */
#include "game/Configs/RecipeBooks.hpp"
#include "game/Managers/PacksManager.hpp"
#include "game/Managers/RecipeBookManager.hpp"
#include "game/Managers/RecipeManager.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVGameLevelsManager.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "tests/game/GameFixture.hpp"

#include <gtest/gtest.h>

using engine::Table;
using engine::TablePtr;
using engine::Value;
using game::PacksManager;

namespace {

class RecipeBooksTest : public gametest::GameFixture {
protected:
    // Reads from the stored document, not from a manager's memory. Null when there is no settings
    // document or the key holds no table, so callers assert on the result before indexing it.
    TablePtr stored(const std::string& key) {
        const TablePtr settings = storedDocument(qv::QVSettingsFile::fileName()).tableOr();
        return settings ? settings->get(key).tableOr() : nullptr;
    }
    // Both numbers count from 1. The levels manager is new at each call, yet the record is the
    // same object for as long as the book's config stays loaded.
    static TablePtr recipe(int book, int index) {
        auto manager = qv::QVGameLevelsManager::new_(qv::require(game::packLevelsManagerConfigPath(book)).tableOr());
        return game::RecipeManager::new_(manager->getLevelForIndex(index));
    }
};

TEST_F(RecipeBooksTest, AFreshInstallSavesEveryBookAndRecipeAndCountsNothing) {
    PacksManager().init();

    const TablePtr books = stored("PacksManagerSaveKey");
    ASSERT_TRUE(books);
    EXPECT_EQ(books->get("currentLevel"), Value(1));
    ASSERT_EQ(books->get("levels").asTable()->length(), 4u);
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE("book " + std::to_string(i));
        EXPECT_EQ(books->get("levels")[i]["rank"], Value("D"));
        EXPECT_EQ(books->get("levels")[i]["locked"], Value(i > 1));
    }
    for (int book = 1; book <= 4; ++book) {
        const TablePtr recipes = stored("Pack" + std::to_string(book) + "LevelsManagerSaveKey");
        ASSERT_TRUE(recipes) << book;
        EXPECT_EQ(recipes->get("currentLevel"), Value(1));
        ASSERT_EQ(recipes->get("levels").asTable()->length(), 10u);
        for (int i = 1; i <= 10; ++i) {
            const Value level = recipes->get("levels")[i];
            EXPECT_EQ(level["stars"], Value(0));
            EXPECT_EQ(level["maxStars"], Value(1));
            // Recipes are stored unlocked in books 2 to 4 as well: the lock checked above belongs
            // to the book, not to its recipes.
            EXPECT_EQ(level["locked"], Value(false));
        }
    }
    EXPECT_EQ(PacksManager().totalStars, 0);
    EXPECT_TRUE(PacksManager().canDoUnlockedRecipe); // 10 eggs cover "Fried Egg"
    EXPECT_TRUE(PacksManager().getAllLevelPassed().empty());
    EXPECT_EQ(PacksManager().getRecipeBookRank(1), "D");
    EXPECT_FALSE(PacksManager().getRecipeBookRank().has_value());
}

TEST_F(RecipeBooksTest, RecordsLoadedAgainAfterForgettingAreNewObjectsOverTheSameSavedTables) {
    const TablePtr before = recipe(2, 3);
    before->get("savedInfos").asTable()->set("stars", 1);
    // Without this the next call would find the config still loaded and return the same record,
    // and the identity check below would fail.
    qv::unrequire(game::packLevelsManagerConfigPath(2));
    const TablePtr after = recipe(2, 3);
    EXPECT_NE(before, after);
    EXPECT_EQ(after->get("recipeName"), Value("Steak Parmigiana"));
    EXPECT_EQ(after->get("savedInfos").asTable(), before->get("savedInfos").asTable());
    EXPECT_EQ(after->get("savedInfos")["stars"], Value(1));
    EXPECT_EQ(after->get("locked"), Value(false));
}

TEST_F(RecipeBooksTest, EachBuildStartsFromTheBooksOwnValuesWhateverEarlierRecordsWentThrough) {
    // The recipes are worked out once and copied at each build: what a copy went through (a
    // levels manager's decoration, stars, a lock, an operation) stays out of the next one.
    const TablePtr first = game::makePack2LevelsManagerConfig();
    // Taken from this build's own list, so the writes below go to its tables and would show in the
    // next build if the two shared any.
    const TablePtr changed = first->get("levels")[3].asTable();
    auto manager = qv::QVGameLevelsManager::new_(first);
    game::RecipeManager::new_(manager->getLevelForIndex(3));
    changed->set("locked", true);
    changed->get("savedInfos").asTable()->set("stars", 1);
    changed->get("savedInfos").asTable()->set("maxStars", 4);

    const TablePtr next = game::makePack2LevelsManagerConfig();
    const TablePtr again = next->get("levels")[3].asTable();
    EXPECT_NE(again, changed);
    // The nested table is compared on its own: a copy of the outer record alone would pass the
    // check above and still share its stars with the next build.
    EXPECT_NE(again->get("savedInfos").asTable(), changed->get("savedInfos").asTable());
    EXPECT_EQ(again->get("savedInfos")["stars"], Value(0));
    EXPECT_EQ(again->get("savedInfos")["maxStars"], Value(1));
    EXPECT_EQ(again->get("locked"), Value(false));
    // No manager has been built over `next`, so a key found here could only have come from the
    // first build.
    for (const char* decoration : {"index", "previousIndex", "nextIndex", "getRecipeValue"})
        EXPECT_TRUE(again->get(decoration).isNil()) << decoration;
    EXPECT_EQ(again->get("recipeName"), Value("Steak Parmigiana"));
    EXPECT_EQ(next->get("key"), Value("Pack2LevelsManagerSaveKey"));
    EXPECT_EQ(next->get("levels").asTable()->length(), 10u);
}

TEST_F(RecipeBooksTest, TheScanForACookableRecipeForgetsOnlyTheListsItLoaded) {
    const std::string firstBook = game::packLevelsManagerConfigPath(1);
    // The manager is a temporary and only its field is read, so the scan has already run by the
    // end of construction.
    EXPECT_TRUE(PacksManager().canDoUnlockedRecipe); // the scan read book 1, loaded by none
    EXPECT_FALSE(qv::ModuleRegistry::shared().isLoaded(firstBook));

    // A list the books' walk loaded stays loaded, its records the same, however often it scans.
    const TablePtr held = recipe(1, 1);
    // Marks the held record, so that the checks after the scan can tell both its identity and its
    // progress.
    held->get("savedInfos").asTable()->set("stars", 1);
    EXPECT_TRUE(PacksManager().updateIfCanDoAnyUnlockedRecipe());
    EXPECT_TRUE(qv::ModuleRegistry::shared().isLoaded(firstBook));
    EXPECT_EQ(recipe(1, 1), held);
    EXPECT_EQ(game::RecipeManager::stars(recipe(1, 1)), 1);
}

TEST_F(RecipeBooksTest, RecipeRecordsCarryTheirDishScriptAndIngredients) {
    const TablePtr macNCheese = recipe(1, 8);
    EXPECT_EQ(macNCheese->get("recipeName"), Value("Mac n' Cheese"));
    EXPECT_EQ(macNCheese->get("finalDishName"), Value("final_macncheese"));
    EXPECT_EQ(macNCheese->get("recipeData"), Value("RecipesData.MacNCheese"));
    EXPECT_EQ(macNCheese->get("utensil"), Value("kUtensilOven"));
    // Lists count from 1, so this is the second ingredient of the recipe.
    EXPECT_EQ(macNCheese->get("ingredients")[2]["ingredientID"], Value("kIngredientCheese"));
    EXPECT_EQ(macNCheese->get("ingredients")[2]["recipeAmount"], Value(2));
    // Passes whether the flag is stored as false or is missing from the record.
    EXPECT_FALSE(recipe(1, 3)->get("hotDish").truthy()); // Green Salad
    // The ingredients' worth is the base value (Onion Rings aside), so the profit comes from stars.
    EXPECT_EQ(game::RecipeManager::getRecipeIngredientsPrices(recipe(1, 2)), 38);
    EXPECT_EQ(game::RecipeManager::getRecipeIngredientsPrices(recipe(3, 8)), 122);
}

} // namespace
