// The heads-up display: the gift check, the letter and its notices, the extra-button column, the
// star total and where the counters stand.
#include "game/Utils/ScreenHud.hpp"

#include "engine/display/Text.hpp"
#include "game/Configs/IngredientsData.hpp"
#include "game/Managers/DiamondChallengeManager.hpp"
#include "game/Managers/OrderItem.hpp"
#include "game/Managers/PacksManager.hpp"
#include "game/Screens/Popups/PopupGeneric.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/game/WidgetFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Args;
using engine::Table;
using engine::Value;
using game::ScreenHud;

// Shared set-up for the display tests. Balances, flag, clocks, challenge data and star totals have
// to be in place before show(), because the tests look at the buttons and the flag directly after
// it, without advancing the clock first. The display lives inside a host screen, which is also
// what the popup tests expect to find on top of the stack again.
class ScreenHudTest : public gametest::WidgetFixture {
protected:
    ScreenHudTest() = default;
    explicit ScreenHudTest(const engine::RuntimeOptions& options) : WidgetFixture(options) {}
    void SetUp() override {
        WidgetFixture::SetUp();
        // Nothing can be cooked unless a test says so (the starting stock can cook a recipe).
        game::PacksManager().canDoUnlockedRecipe = false;
        screen = pushScreen();
    }
    void TearDown() override {
        // Tests that loop over several displays take each one down themselves and clear the
        // pointer, so there may be nothing left to remove here. A remaining display goes before
        // the base fixture is torn down.
        if (hud) {
            hud->gameObject_stop();
            hud->removeSelf();
        }
        WidgetFixture::TearDown();
    }
    // Each call replaces hud without stopping the old one, so a loop has to stop, remove and clear
    // the previous display before calling this again.
    void show(bool extraButtons = true, bool hideDiamondChallenge = false) {
        ScreenHud::Params params;
        params.content = screen;
        params.showExtraButtons = extraButtons;
        params.hideDiamondChallengeButton = hideDiamondChallenge;
        hud = ScreenHud::new_(params);
        screen->insert(hud);
        hud->gameObject_start();
    }
    // Returns the stored Value, not a bool, so a test can ask for exactly true or false as well as
    // for mere truthiness.
    static Value flag() { return qv::QVSettingsFile::shared().read(game::kSpecialGiftFlag); }
    // Takes 0 to 7 orders, the length of the id list. The gift's own id is left out on purpose: a
    // test can fill the table and still check that no clock was started for the gift.
    void fillTable(int orders) {
        const char* ids[] = {"kIngredientApple", "kIngredientEgg",    "kIngredientMilk", "kIngredientOnion",
                             "kIngredientBread", "kIngredientButter", "kIngredientBeef"};
        for (int i = 0; i < orders; ++i)
            clocks->clocks().setClock(ids[i], 600000);
    }
    void pressLetter() {
        // A failed ASSERT leaves only this helper, not the test that called it, so the callers
        // check for the popup themselves.
        ASSERT_TRUE(hud->letterButtonGroup);
        // Children are counted from 1, so this is the first child of the group.
        tapOn(hud->letterButtonGroup->child(1), 400);
    }
    // Null when the top content is another kind of screen, such as the host screen after the popup
    // has closed.
    std::shared_ptr<game::PopupGeneric> notice() const {
        return std::dynamic_pointer_cast<game::PopupGeneric>(stack->peekContent());
    }
    // A null object or one that is not a Text gives "", so a missing label shows up as a failed
    // comparison and not as a crash.
    static std::string textOf(const engine::DisplayObjectPtr& object) {
        auto text = std::dynamic_pointer_cast<engine::Text>(object);
        return text ? text->text() : "";
    }

    std::shared_ptr<qv::QVContent> screen;
    std::shared_ptr<ScreenHud> hud;
};

TEST_F(ScreenHudTest, ABrokePlayerWithNothingToCookGetsTheLetter) {
    struct Case {
        double coins;
        bool giftClock, flagBefore;
        bool flagAfter;
    };
    // The limit lies between 49 and 50 coins: 49 raises the flag, 50 does not. A gift already on
    // its way keeps the flag down even at 0 coins, and a flag that was already up stays up, so the
    // letter is offered again.
    const Case cases[] = {{49, false, false, true},
                          {50, false, false, false},
                          {0, true, false, false},
                          {10, false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        qv::QVCredits().setCredits(game::kCreditCoins, Value(c.coins));
        // Settings outlast a single display, so every case writes its own starting flag; the empty
        // Value stands for a flag that has not been set.
        qv::QVSettingsFile::shared().write(game::kSpecialGiftFlag, c.flagBefore ? Value(true) : Value());
        if (c.giftClock) clocks->clocks().setClock(game::kIngredientSpecialGift, 300000);
        show();
        EXPECT_EQ(flag().truthy(), c.flagAfter);
        EXPECT_EQ(hud->letterButtonGroup != nullptr, c.flagAfter);
        hud->gameObject_stop();
        hud->removeSelf();
        hud = nullptr;
        // Without this the gift clock of the third case would still run in the fourth, which is
        // meant to start with no gift ordered.
        clocks->clocks().clearAllClocks();
    }
}

TEST_F(ScreenHudTest, WithSevenOrdersTheLetterSaysNoMoreRoomAndStays) {
    qv::QVCredits().setCredits(game::kCreditCoins, Value(49));
    fillTable(7);
    show();
    // Taken before the press, so that a letter which slid away would be noticed at the end.
    const double letterX = hud->letterButtonGroup->x();
    pressLetter();
    auto popup = notice();
    ASSERT_TRUE(popup);
    EXPECT_EQ(textOf(popup->title), "No more room");
    EXPECT_EQ(textOf(popup->description),
              "You can only have up to 7 orders at time. Open a few crates to make room for more.");
    // Dismissing the notice must count as neither accepting nor losing the gift: the flag stays
    // true, the letter keeps its place and no gift clock starts. The player can try again once
    // there is room.
    backKey();
    runtime.advance(400);
    EXPECT_EQ(stack->peekContent(), screen);
    EXPECT_EQ(flag(), Value(true));
    EXPECT_DOUBLE_EQ(hud->letterButtonGroup->x(), letterX);
    EXPECT_FALSE(clocks->clocks().getClock(game::kIngredientSpecialGift));
}

// The order hangs on the popup closing, not on its Ok button, so the back key must lead to the
// same flag, clock, notification and slide. Both passes start from the same balance and flag and
// clear the clocks afterwards.
TEST_F(ScreenHudTest, ClosingTheLetterOrdersTheGiftWhicheverWayItCloses) {
    for (bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "Ok");
        qv::QVCredits().setCredits(game::kCreditCoins, Value(0));
        qv::QVSettingsFile::shared().write(game::kSpecialGiftFlag, Value(true));
        show();
        std::vector<std::string> bought;
        // The bought id is the second argument of the notification. The lambda holds a reference
        // to a local list of this pass, which is why it is deregistered before the pass ends.
        Value listener([&](const Args& args) {
            bought.push_back(args.at(1).toString());
            return Args{};
        });
        qv::QVNotification::shared().register_(Value("kBoxBought"), listener);
        pressLetter();
        auto popup = notice();
        ASSERT_TRUE(popup);
        const std::string message = textOf(popup->description);
        // The letter may carry one of several texts, so the test asks only that the message is in
        // the list.
        EXPECT_NE(std::find(ScreenHud::letterTexts().begin(), ScreenHud::letterTexts().end(), message),
                  ScreenHud::letterTexts().end());
        if (byBackKey)
            backKey();
        else
            tapOn(popup->okButton, 0);
        runtime.advance(500);
        qv::QVNotification::shared().deregister(Value("kBoxBought"), listener);
        EXPECT_EQ(flag(), Value(false));
        auto clock = clocks->clocks().getClock(game::kIngredientSpecialGift);
        ASSERT_TRUE(clock);
        EXPECT_DOUBLE_EQ(clock->get("endTime").asNumber() - clock->get("startTime").asNumber(), 300);
        // Comparing the whole list also catches a second notification, which would mean that the
        // gift was ordered twice.
        EXPECT_EQ(bought, (std::vector<std::string>{game::kIngredientSpecialGift}));
        // The used letter has moved out past the left edge of the screen.
        EXPECT_LT(hud->letterButtonGroup->x(), qv::screenLeft() - 30);
        // The gift is free: a balance of 0 is still 0 after the order.
        EXPECT_DOUBLE_EQ(balance(game::kCreditCoins), 0);
        hud->gameObject_stop();
        hud->removeSelf();
        hud = nullptr;
        clocks->clocks().clearAllClocks();
    }
}

// Rows are 40 units apart, the first at top + 90. The challenge button takes the first row if it
// is shown, which moves the letter to top + 130; if it is hidden or no challenge is stored, the
// letter moves up to top + 90 and leaves no gap.
TEST_F(ScreenHudTest, TheExtraButtonColumnHoldsWhatIsDueFromTheTopRowDown) {
    struct Case {
        bool extra, hideChallenge, challenge, letter;
        bool diamondShown;
        double letterY; // 0: no letter
    };
    const double top = qv::screenTop();
    const Case cases[] = {
        {false, false, true, true, false, 0},       {true, false, false, true, false, top + 90},
        {true, false, true, true, true, top + 130}, {true, true, true, true, false, top + 90},
        {true, false, true, false, true, 0},
    };
    // With 500 coins the gift check does not raise the flag by itself, so the letter depends only
    // on what each case writes.
    qv::QVCredits().setCredits(game::kCreditCoins, Value(500));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.extra) + std::to_string(c.hideChallenge) + std::to_string(c.challenge) +
                     std::to_string(c.letter));
        qv::QVSettingsFile::shared().write(game::kSpecialGiftFlag, Value(c.letter));
        if (c.challenge)
            qv::QVSettingsFile::shared().write(
                game::kDiamondChallengeData,
                Value(Table::of({{"pack", 1}, {"level", 1}, {"diamondGoal", 0.86}})));
        else {
            // The first case stores a challenge, so the second must clear both the saved and the
            // temporary data to start without one.
            game::DiamondChallengeManager::clearDiamondChallengeData();
            game::DiamondChallengeManager::clearTempDiamondChallengeData();
        }
        show(c.extra, c.hideChallenge);
        EXPECT_EQ(hud->diamondChallengeButton != nullptr, c.diamondShown);
        if (c.diamondShown) {
            EXPECT_DOUBLE_EQ(hud->diamondChallengeButton->y(), top + 90);
        }
        EXPECT_EQ(hud->letterButtonGroup != nullptr, c.letterY != 0);
        if (hud->letterButtonGroup) {
            EXPECT_DOUBLE_EQ(hud->letterButtonGroup->y(), c.letterY);
        }
        EXPECT_EQ(hud->settingsButton != nullptr, c.extra);
        hud->gameObject_stop();
        hud->removeSelf();
        hud = nullptr;
    }
}

TEST_F(ScreenHudTest, WithoutAHostScreenTheShortcutsDoNothing) {
    qv::QVSettingsFile::shared().write(game::kDiamondChallengeData,
                                       Value(Table::of({{"pack", 1}, {"level", 1}, {"diamondGoal", 0.86}})));
    qv::QVSettingsFile::shared().write(game::kSpecialGiftFlag, Value(true));
    // Params.content is left unset: the display is drawn inside the screen but has no host to open
    // popups from. The challenge and the flag are stored first so that there are shortcuts to try.
    ScreenHud::Params params;
    params.showExtraButtons = true;
    hud = ScreenHud::new_(params);
    screen->insert(hud);
    hud->gameObject_start();
    ASSERT_TRUE(hud->diamondChallengeButton);
    // The handlers are called directly, so the result does not depend on where a tap would land.
    // The wait after them gives a delayed popup time to appear before the stack is counted.
    hud->onDiamondChallengeButton();
    hud->onLetterButton();
    hud->onSettingsButton();
    runtime.advance(500);
    EXPECT_EQ(stack->getAmountContents(), 1);
    EXPECT_EQ(stack->peekContent(), screen);
    game::DiamondChallengeManager::clearDiamondChallengeData();
    game::DiamondChallengeManager::clearTempDiamondChallengeData();
}

// 19 to 20 stars crosses into the next title, 20 to 22 stays within it. The number must follow
// both times, but the title may change and swell only the first time.
TEST_F(ScreenHudTest, TheStarTotalCountsAndTheTitleChangesOnlyAcrossABand) {
    qv::QVCredits().setCredits(game::kCreditCoins, Value(500));
    game::PacksManager().totalStars = 19;
    show(false);
    EXPECT_EQ(hud->rankText->text(), "Chef in Training");
    game::PacksManager().totalStars = 20;
    qv::QVNotification::shared().notify(Value(game::kUpdateLevelRank));
    // 150 ms falls in the middle of the animation: the count is already new and the title is
    // enlarged. By 850 ms the new title is in place and back at scale 1.
    runtime.advance(150);
    EXPECT_EQ(hud->starsAmount->text(), "20");
    EXPECT_GT(hud->rankText->xScale(), 1);
    runtime.advance(700);
    EXPECT_EQ(hud->rankText->text(), "Kitchen Prodigy");
    EXPECT_DOUBLE_EQ(hud->rankText->xScale(), 1);
    game::PacksManager().totalStars = 22;
    qv::QVNotification::shared().notify(Value(game::kUpdateLevelRank));
    // The same moment at which the title was enlarged before, so a scale of exactly 1 shows that
    // no animation was started.
    runtime.advance(150);
    EXPECT_EQ(hud->starsAmount->text(), "22");
    EXPECT_DOUBLE_EQ(hud->rankText->xScale(), 1);
    // The star's place is level with the rank holder and to the left of the holder's own x.
    const auto [x, y] = hud->getStarPosition();
    EXPECT_DOUBLE_EQ(y, hud->levelRankHolder->y());
    EXPECT_LT(x, hud->levelRankHolder->x());
}

// In the landscape window and the wider 16:10 one, with balances of every width: the pictures of
// the two counters stand apart on the bar (the coin icon clear of the diamond "+"), right of the
// cook title's holder and inside the screen.
class ScreenHudPlacesTest : public ScreenHudTest, public ::testing::WithParamInterface<int> {
protected:
    // The window size has to reach the base fixture while it is being constructed; SetUp would be
    // too late. GetParam() can be used here because gtest sets the parameter before it creates the
    // test object.
    ScreenHudPlacesTest() : ScreenHudTest(gametest::landscapeWindow(GetParam())) {}
};

TEST_P(ScreenHudPlacesTest, TheCountersPicturesStandApartBetweenTheTitleAndTheScreensEdge) {
    // The balances run from one digit to six, since wider numbers could push the pictures of the
    // counters into each other.
    for (double balance : {0.0, 100.0, 999999.0}) {
        SCOPED_TRACE(balance);
        qv::QVCredits().setCredits(game::kCreditCoins, Value(balance));
        qv::QVCredits().setCredits(game::kCreditDiamonds, Value(balance));
        show();
        runtime.advance(400);
        const engine::Bounds diamonds = hud->diamondsHolder->contentBounds();
        const engine::Bounds coins = hud->coinsHolder->contentBounds();
        const engine::Bounds plus = hud->diamondsHolder->coinButton->contentBounds();
        const engine::Bounds coinIcon = hud->coinsHolder->icon->contentBounds();
        // Measured between the two closest pictures, not between the holders, and needs a gap of
        // at least 2 units.
        EXPECT_GE(coinIcon.xMin - plus.xMax, 2) << "the coin icon touches the diamond \"+\"";
        EXPECT_GE(coins.xMin, diamonds.xMax);
        EXPECT_GE(diamonds.xMin, hud->levelRankHolder->contentBounds().xMax);
        EXPECT_LE(coins.xMax, qv::screenRight());
        EXPECT_GE(diamonds.yMin, qv::screenTop());
        EXPECT_DOUBLE_EQ(diamonds.yMin, coins.yMin);
        hud->gameObject_stop();
        hud->removeSelf();
        hud.reset();
    }
}

// 480 is the usual landscape width, 512 the wider one (512 to 320 is 16:10). Each runs the whole
// test once.
INSTANTIATE_TEST_SUITE_P(Windows, ScreenHudPlacesTest, ::testing::Values(480, 512));

} // namespace
