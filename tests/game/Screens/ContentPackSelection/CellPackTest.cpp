// The recipe-book pages and their rows: unlocking book 2 by the previous book's rank and coins
// (a book without a saved rank counts "D"), the reveal of the open view, the rank badge, the
// rows' reward and "?" for a recipe without a star, a long name wrapped onto two lines at its full
// size over the stars and the reward, the diamond-challenge mark, and the select button's touch
// (a drag of more than 20 units or a cancel chooses nothing and gives the touch back).

#include "game/Managers/DiamondChallengeManager.hpp"
#include "game/Managers/RecipeManager.hpp"
#include "game/Screens/ContentPackSelection/ContentPackSelectionStylesheet.hpp"
#include "game/Screens/Popups/PopupGeneric.hpp"
#include "game/Screens/Popups/PopupRank.hpp"
#include "game/Screens/Popups/PopupShop.hpp"
#include "qvlibrary/QVShop.hpp"
#include "tests/game/Screens/ContentPackSelection/PackSelectionFixture.hpp"
#include "tests/support/ScreenTexts.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using engine::Table;
using engine::TablePtr;
using engine::Value;

// Checks the book pages and their rows against saved state: ranks, coins, lock flags and the
// diamond challenge are written first, then a screen is pushed and its pages, rows, popups and
// recorded events are read. Tests that go through several cases on the one fixture empty the
// screen stack between them and write the new state before pushing again, so that the new screen
// is built from it. Two tests make a row by itself from a recipe table instead. Waits stand
// between an action and its check wherever a fade, a scroll or a popup has to run.
class CellPackTest : public gametest::PackSelectionFixture {
protected:
    void beforeScreen() override {
        finishTutorial();
        // A null challenge writes nothing, which is how the other tests run. The diamond test
        // fills it and calls this method again itself before it pushes a new screen.
        if (challenge) qv::QVSettingsFile::shared().write(game::kDiamondChallengeData, Value(challenge));
    }
    /// Pages to book 2 and gives its page.
    game::CellPackPtr bookTwo() {
        // The first wait lets the new screen settle before it is paged, the second lets the paging
        // finish before the page is read. The result may be null, so callers assert it.
        driver->wait(700);
        screen->tableView->focusOnItem(2, Value(100));
        driver->wait(300);
        return screen->page(2);
    }
    TablePtr challenge;
};

TEST_F(CellPackTest, BookTwoUnlocksForCoinsOnlyAfterRankCOnBookOne) {
    struct Case {
        const char* name;
        Value rank; // book 1's saved rank (nil: none saved)
        double coins;
        // Exactly one of the three is true in each case: the book opens, or the missing rank is
        // reported, or the missing coins are.
        bool unlocks, noRank, noCurrency;
    };
    // 400 and 399 coins stand on either side of the price. The last two cases have 1000 coins, so
    // it is the rank alone that stops them.
    const Case cases[] = {
        {"rank C, 400 coins", Value("C"), 400, true, false, false},
        {"rank AA, 500 coins", Value("AA"), 500, true, false, false},
        {"rank C, 399 coins", Value("C"), 399, false, false, true},
        {"rank D", Value("D"), 1000, false, true, false},
        {"no saved rank", Value(), 1000, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left a popup on top of its screen. The whole stack goes, so
        // that the popup checks below can find one from this case only.
        if (screen) {
            stack->popAllContents();
            driver->wait(100);
        }
        saveRank(1, c.rank);
        setCoins(c.coins);
        // Cleared before the push, so the check for no events in the refused cases covers opening
        // the screen and paging as well as the tap.
        eventHits.clear();
        pushScreen();
        auto page = bookTwo();
        ASSERT_TRUE(page && page->lockedPackCell);
        EXPECT_FALSE(page->unlockedPackCell->isVisible());
        EXPECT_TRUE(driver->expect("You need rank C or better on previous book to unlock this one."));
        const engine::Point button = centreOf(page->lockedPackCell->unlockButton);
        driver->tap(button.x, button.y);
        driver->wait(100);

        // With 400 coins the balance ends at 0, with 500 at 100; a refused case keeps what it had.
        const double charged = c.unlocks ? 400 : 0;
        EXPECT_EQ(balance("kCreditCoins"), c.coins - charged);
        // The coins and the lock flag are checked 100 after the tap, while the views are still
        // changing over: the purchase does not wait for the fades.
        EXPECT_EQ(game::PacksManager().getLevelForIndex(2)->get("locked").truthy(), !c.unlocks);
        auto generic = topAs<game::PopupGeneric>();
        EXPECT_EQ(bool(generic), c.noRank);
        if (generic) {
            EXPECT_TRUE(driver->expect("No Rank"));
            EXPECT_TRUE(driver->expect("You need rank C or better on previous book to unlock this one."));
        }
        EXPECT_EQ(bool(topAs<game::PopupNoCurrency>()), c.noCurrency);
        if (c.unlocks) {
            ASSERT_FALSE(eventHits.empty());
            EXPECT_EQ(eventHits.back(), "InGame/UnlockedBook/Intermediate Cookbook");
            EXPECT_EQ(eventValues.back(), Value(0)) << "the total of stars";
            EXPECT_TRUE(page->lockedPackCell->deactivated);
            // Counted from the tap, the views are looked at 300, 500 and 900 on: first the locked
            // view is half gone and the open one hidden, then the open one is partly faded in,
            // then it is fully opaque.
            driver->wait(200);
            EXPECT_FALSE(page->unlockedPackCell->isVisible()) << "the locked view fades out first";
            EXPECT_GT(page->lockedPackCell->alpha(), 0);
            EXPECT_LT(page->lockedPackCell->alpha(), 1);
            driver->wait(200);
            EXPECT_TRUE(page->unlockedPackCell->isVisible());
            EXPECT_FALSE(page->lockedPackCell->isVisible());
            EXPECT_LT(page->unlockedPackCell->alpha(), 1);
            driver->wait(400);
            EXPECT_EQ(page->unlockedPackCell->alpha(), 1);
            // The dead unlock button charges nothing more.
            page->lockedPackCell->unlockPressed();
            EXPECT_EQ(balance("kCreditCoins"), c.coins - charged);
            // Unlocking again for the next case.
            game::PacksManager().setLevelLockedByIndex(2, true);
            // The product's purchase count and the unlock credit are not part of the screen, so
            // popping it would not reset them. They are put back together with the lock flag, or
            // the next case would not start from an unbought book.
            qv::QVProducts().resetPurchaseCount(qv::QVProducts().getProduct("kProductPack2Unlock"));
            qv::QVCredits().setCredits("kCreditPack2Unlock", 0);
        } else {
            EXPECT_TRUE(eventHits.empty());
        }
    }
}

// A locked book's parts stand one under the other, none on another: the lace under the cover,
// the requirement's letters under the lace, the unlock button under them and above the order
// table along the screen's bottom.
TEST_F(CellPackTest, ALockedBooksRequirementStandsBetweenTheLaceAndTheButton) {
    pushScreen();
    driver->wait(700);
    ASSERT_TRUE(screen->boxesHud);
    // Starts at 2 because the first book has no requirement to lay out.
    for (int book = 2; book <= 4; ++book) {
        SCOPED_TRACE("book " + std::to_string(book));
        screen->tableView->focusOnItem(book, Value(100));
        driver->wait(300);
        auto page = screen->page(book);
        ASSERT_TRUE(page && page->lockedPackCell);
        const auto& view = *page->lockedPackCell;
        auto requirement = std::dynamic_pointer_cast<engine::Text>(view.requirement);
        ASSERT_TRUE(view.lace && requirement && view.unlockButton);
        // The requirement is measured by its letters and not by the bounds of its text object,
        // which need not match what is drawn.
        const engine::Bounds lace = view.lace->contentBounds(), words = gametest::letters(*requirement);
        const engine::Bounds button = view.unlockButton->contentBounds();
        ASSERT_TRUE(screen->boxesHud->background);
        const engine::Bounds table = screen->boxesHud->background->contentBounds();
        // y grows downwards, so each part's lowest edge is held against the top edge of the next:
        // lace, words, button, table. Equal values pass, as parts may touch.
        EXPECT_LE(lace.yMax, words.yMin) << gametest::describe(lace) << " / " << gametest::describe(words);
        EXPECT_LE(words.yMax, button.yMin) << gametest::describe(words) << " / " << gametest::describe(button);
        EXPECT_LE(button.yMax, table.yMin) << gametest::describe(button) << " / " << gametest::describe(table);
    }
}

TEST_F(CellPackTest, ABookWithoutASavedRankCountsAsRankD) {
    saveRank(1, Value());
    // The "D" is supplied on reading, since a nil rank was saved; the "B" below comes back as it
    // was stored.
    EXPECT_EQ(game::PacksManager().getRecipeBookRank(1), "D");
    saveRank(1, Value("B"));
    EXPECT_EQ(game::PacksManager().getRecipeBookRank(1), "B");
}

TEST_F(CellPackTest, TheRankBadgeOpensTheRankInfoOfTheSavedRankAndDWithoutOne) {
    for (const Value& rank : {Value("AA"), Value()}) {
        // The rank the popup should speak of: "AA" as saved, or "D" when nothing is.
        const std::string shown = rank.isNil() ? "D" : rank.asString();
        SCOPED_TRACE(shown);
        stack->popAllContents();
        saveRank(1, rank);
        pushScreen();
        driver->wait(700);
        auto page = screen->page(1);
        ASSERT_TRUE(page && page->unlockedPackCell->badgeButton);
        const engine::Point badge = centreOf(page->unlockedPackCell->badgeButton);
        driver->tap(badge.x, badge.y);
        driver->wait(600);
        ASSERT_TRUE(topAs<game::PopupRankInfo>());
        // The expected words come from the popup's own advice for that rank, so rewording them
        // does not break the test.
        EXPECT_TRUE(driver->expect(game::PopupRankInfo::advice(shown)));
    }
}

TEST_F(CellPackTest, AnotherProductOrAnOpenBookIgnoresAPurchaseNotice) {
    auto page = bookTwo();
    ASSERT_TRUE(page && page->lockedPackCell);
    // The notice is sent by hand and nothing is bought, so whatever changes is the page's answer
    // to it. The other product goes first, as the right one opens the book and leaves nothing to
    // ignore.
    qv::QVNotification::shared().notify(Value(qv::kNotificationDidBuy),
                                        {Value(qv::QVProducts().getProduct("kProductPack3Unlock"))});
    // As long as the whole change of views takes in the unlock test, so a wrongly started reveal
    // would have shown by now.
    driver->wait(900);
    EXPECT_TRUE(page->lockedPackCell->isVisible());
    EXPECT_TRUE(game::PacksManager().getLevelForIndex(2)->get("locked").truthy());
    qv::QVNotification::shared().notify(Value(qv::kNotificationDidBuy),
                                        {Value(qv::QVProducts().getProduct("kProductPack2Unlock"))});
    driver->wait(900);
    EXPECT_FALSE(page->lockedPackCell->isVisible());
    EXPECT_FALSE(game::PacksManager().getLevelForIndex(2)->get("locked").truthy());
}

TEST_F(CellPackTest, ARowShowsTheRewardOfItsStarsAndAQuestionMarkWithoutAStar) {
    struct Case {
        double stars, baseValue;
        const char* reward;
    };
    // Without a star the reward is the base value itself. With one of two stars 9 gives 10 and 38
    // gives 42, which fits a tenth more, rounded to whole coins: 9.9 and 41.8.
    for (const Case& c : {Case{0, 9, "9"}, Case{0, 38, "38"}, Case{1, 9, "10"}, Case{1, 38, "42"}}) {
        SCOPED_TRACE(std::to_string(c.stars) + " stars, base " + std::to_string(c.baseValue));
        TablePtr recipe = game::RecipeManager::new_(Table::of({{"recipeName", "Pancakes"},
                                                               {"iconImageName", "icon_applepancake"},
                                                               {"baseValue", c.baseValue},
                                                               {"ingredients", Table::make()},
                                                               {"savedInfos", Table::of({{"stars", c.stars}, {"maxStars", 2}})}}));
        auto cell = game::LevelCell::new_({recipe, nullptr, false});
        auto amount = std::dynamic_pointer_cast<engine::Text>(cell->rewardAmount);
        ASSERT_TRUE(amount);
        EXPECT_EQ(amount->text(), c.reward);
        std::vector<gametest::Drawn> shown;
        // The mark has no field to ask for here, so everything drawn under the icon is gathered
        // and searched for the label "?".
        gametest::collect(cell->icon, shown);
        const bool mark = std::any_of(shown.begin(), shown.end(), [](const gametest::Drawn& d) { return d.label == "?"; });
        EXPECT_EQ(mark, c.stars == 0);
        EXPECT_FALSE(cell->diamondMark);
    }
}

TEST_F(CellPackTest, ARowWrapsALongNameAtFullSizeAndKeepsItsStarsAndRewardClearOfIt) {
    struct Case {
        const char* name;
        double maxStars;
        // The number of lines the name should take at full size: two for the long one, one for
        // "Omelet", whatever the number of stars.
        std::size_t lines;
    };
    // The longest name of the books, and a short one; one to five stars, the last one unlit.
    const Case cases[] = {{"Carrot Apple Blended Juice", 1, 2}, {"Carrot Apple Blended Juice", 5, 2},
                          {"Omelet", 3, 1}, {"Omelet", 5, 1}};
    // Read from the stylesheet, so a new title size there does not need a change here.
    const double size = game::PackSelectionStylesheet::get()->get("text")["RecipeTitle"]["size"].asNumber();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(int(c.maxStars)) + " stars");
        TablePtr recipe = game::RecipeManager::new_(
            Table::of({{"recipeName", c.name},
                       {"iconImageName", "icon_applepancake"},
                       {"baseValue", 380},
                       {"ingredients", Table::make()},
                       {"savedInfos", Table::of({{"stars", c.maxStars - 1}, {"maxStars", c.maxStars}})}}));
        auto cell = game::LevelCell::new_({recipe, nullptr, false});
        auto title = std::dynamic_pointer_cast<engine::Text>(cell->title);
        ASSERT_TRUE(title && cell->rewardAmount && cell->rewardCoin && cell->starMeter && cell->frame);
        EXPECT_EQ(title->fontSize(), size) << "never shrunk";
        EXPECT_EQ(title->layout().lines.size(), c.lines);
        const engine::Bounds frame = cell->frame->contentBounds(), name = gametest::letters(*title);
        const engine::Bounds reward = cell->rewardAmount->contentBounds(), coin = cell->rewardCoin->contentBounds();
        const engine::Bounds stars = cell->starMeter->contentBounds();
        const engine::Bounds button = cell->playButtonImage->contentBounds();
        // The name goes in by its letters, the other parts by their bounds. A margin of 0 lets a
        // part reach the frame's edge but not pass it.
        for (const engine::Bounds& part : {name, reward, coin, stars, button})
            EXPECT_TRUE(gametest::inside(part, frame, 0)) << gametest::describe(part) << " leaves the frame";
        // An overlap of 0 or less means that the two at most touch. The button is left out, as the
        // last check below keeps it to the right of the name.
        for (const engine::Bounds& part : {reward, coin, stars})
            EXPECT_LE(gametest::overlap(name, part), 0) << gametest::describe(part) << " meets the name";
        // From left to right the row runs stars, coin, reward, button. The button has to clear
        // whichever of the name and the reward reaches further right.
        EXPECT_LE(stars.xMax, coin.xMin);
        EXPECT_LE(coin.xMax, reward.xMin);
        EXPECT_LE(std::max(name.xMax, reward.xMax), button.xMin);
    }
}

TEST_F(CellPackTest, TheDiamondChallengeMarksExactlyItsRecipe) {
    for (int book : {1, 2}) {
        SCOPED_TRACE(book);
        stack->popAllContents();
        challenge = Table::of({{"pack", book}, {"level", 3}, {"diamondGoal", 0.86}});
        // Saves the new challenge before the push, so the rows are made with it in place.
        beforeScreen();
        pushScreen();
        driver->wait(300);
        // The count is needed because the checks inside the loop run only for marked rows: with no
        // mark at all they would pass unseen. Rows that do not exist are skipped.
        int marked = 0;
        for (int b = 1; b <= 2; ++b)
            for (int r = 1; r <= 10; ++r)
                if (auto cell = row(b, r); cell && cell->diamondMark) {
                    ++marked;
                    EXPECT_EQ(b, book);
                    EXPECT_EQ(r, 3);
                }
        EXPECT_EQ(marked, 1);
    }
    stack->popAllContents();
    // Has to come before the push for the same reason as the saving above: the new rows must find
    // no challenge.
    game::DiamondChallengeManager::clearAllDiamondChallengeData();
    pushScreen();
    driver->wait(300);
    for (int r = 1; r <= 10; ++r)
        EXPECT_FALSE(row(1, r)->diamondMark) << r;
}

TEST_F(CellPackTest, TheSelectButtonChoosesOnlyATouchThatStaysWithin20Units) {
    // The touch begins on the select button, moves to the first point, then to the second, and
    // ends (or is cancelled) there.
    struct Case {
        const char* name;
        // Both points are offsets from where the touch began, not from each other.
        engine::Point first, second;
        const char* end;
        // Whether the button still holds the touch after both moves, whether the recipe page is
        // pushed after the end, and whether the table has moved sideways by then.
        bool keptAfterMoves, chooses, scrolls;
    };
    // The limit is measured from the start of the touch: "20 across and back" covers 40 between
    // its two moves but is never more than 20 away, and still chooses. "21 across" goes on to 42
    // so that there is movement left for the table after the button lets go. "21 down" loses the
    // touch too, but gives the table nothing to scroll by sideways.
    const Case cases[] = {
        {"still", {0, 0}, {0, 0}, "ended", true, true, false},
        {"20 across and back", {20, 0}, {-20, 0}, "ended", true, true, false},
        {"20 down", {0, 20}, {0, 20}, "ended", true, true, false},
        {"21 across", {-21, 0}, {-42, 0}, "ended", false, false, true},
        {"21 down", {0, 21}, {0, 21}, "ended", false, false, false},
        {"cancelled", {0, 0}, {0, 0}, "cancelled", true, false, false},
    };
    driver->wait(700);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the pushes of earlier cases, so the count at the end belongs to this one.
        game::RecordingScreens::clear();
        // A case that chooses leaves another screen on top, so the next one needs a new book
        // screen.
        if (!topAs<game::ContentPackSelection>()) {
            stack->popAllContents();
            pushScreen();
            driver->wait(700);
        }
        // A swipe before may have paged on: book 1 comes back to the centre, where its rows are
        // drawn and touched.
        screen->tableView->focusOnItem(1);
        driver->wait(100);
        auto cell = row(1, 1);
        ASSERT_TRUE(cell);
        // Taken after the return to book 1, so only this case's own moves can make a difference.
        const double before = screen->tableView->itemsGroup()->x();
        const engine::Point start = centreOf(cell->playButtonImage);
        touch("began", start);
        // While pressed the button is darkened or lit by 0.5 and the cell is bound; both must be
        // undone after the end, even when the touch was given up earlier or cancelled.
        EXPECT_EQ(cell->playButtonImage->brightness(), 0.5);
        EXPECT_TRUE(cell->bound());
        touch("moved", {start.x + c.first.x, start.y + c.first.y});
        touch("moved", {start.x + c.second.x, start.y + c.second.y});
        EXPECT_EQ(driver->runtime().focusOf(1) == cell->playButtonImage, c.keptAfterMoves);
        EXPECT_EQ(screen->tableView->itemsGroup()->x() != before, c.scrolls);
        touch(c.end, {start.x + c.second.x, start.y + c.second.y});
        EXPECT_EQ(cell->playButtonImage->brightness(), 0);
        EXPECT_FALSE(cell->bound());
        EXPECT_NE(driver->runtime().focusOf(1), cell->playButtonImage);
        // Gives a choice time to push its page, and gives a wrong one the time to show up.
        driver->wait(600);
        EXPECT_EQ(pushes(game::paths().recipePageContentScriptFile), c.chooses ? 1u : 0u);
    }
}

} // namespace
