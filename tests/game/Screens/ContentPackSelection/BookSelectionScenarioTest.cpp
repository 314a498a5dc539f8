// A player's paths through recipe-book selection on a fresh data folder, played by scenario
// scripts through the public scenario runner: the first visit with the guided tutorial on "Fried
// Egg" leading to its recipe page (book-selection-tutorial.txt), and a later visit leafing to the
// locked book 2 and back before leaving for the kitchen (book-selection-books.txt).

#include "game/Screens/ContentRecipePage/ContentRecipePage.hpp"
#include "game/Screens/ContentRecipePage/ContentRecipePageStylesheet.hpp"
#include "tests/game/Screens/ContentPackSelection/PackSelectionFixture.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

class BookSelectionScenarioTest : public gametest::PackSelectionFixture {
protected:
    void TearDown() override {
        PackSelectionFixture::TearDown();
        for (const std::string& name : {game::RecipePageStylesheet::modulePath(),
                                        game::RecipePageStylesheet::constantsModulePath()}) {
            qv::unrequire(name);
            qv::ModuleRegistry::shared().unregisterModule(name);
        }
    }
    void beforeScreen() override {
        // The recipe page itself, over its stand-in.
        game::ContentRecipePage::registerModule(qv::ModuleRegistry::shared());
        if (!tutorial) finishTutorial();
    }
    bool tutorial = true;
};

TEST_F(BookSelectionScenarioTest, ANewPlayerIsLedFromTheBooksToTheFriedEggPage) {
    std::string errors;
    EXPECT_EQ(playScenario("Screens/ContentPackSelection/book-selection-tutorial.txt", errors), 0)
        << errors << "\n" << driver->dump();
    EXPECT_TRUE(std::dynamic_pointer_cast<game::ContentRecipePage>(stack->peekContent()));
    EXPECT_TRUE(std::filesystem::exists(temp.path() / "shots" / "book-selection-tutorial.png"));
}

class BookSelectionAfterTutorialScenarioTest : public BookSelectionScenarioTest {
protected:
    void SetUp() override {
        tutorial = false;
        BookSelectionScenarioTest::SetUp();
    }
};

TEST_F(BookSelectionAfterTutorialScenarioTest, APlayerLeafsToTheLockedBookAndBackThenLeaves) {
    std::string errors;
    EXPECT_EQ(playScenario("Screens/ContentPackSelection/book-selection-books.txt", errors), 0)
        << errors << "\n" << driver->dump();
    EXPECT_EQ(pushes(game::paths().lobbyContentScriptFile), 1u);
    EXPECT_TRUE(std::filesystem::exists(temp.path() / "shots" / "book-two-locked.png"));
}

} // namespace
