// The daily-reward popup (the streak's cells, the coins paid, opening and claim) and the two
// rank popups (their texts and onFinish).
#include "engine/display/Text.hpp"
#include "game/Constants.hpp"
#include "game/Managers/DailyRewardManager.hpp"
#include "game/Managers/OrderItem.hpp"
#include "game/Screens/Popups/PopupDailyReward.hpp"
#include "game/Screens/Popups/PopupRank.hpp"
#include "game/Utils/GeneralStyle.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTouchLocker.hpp"
#include "tests/game/WidgetFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using game::PopupDailyReward;
using game::PopupRankInfo;
using game::PopupRankUp;

// Reads a label's text. A null pointer or an object of another kind gives the placeholder, so a
// comparison fails with a readable message instead of crashing.
std::string textOf(const engine::DisplayObjectPtr& object) {
    auto text = std::dynamic_pointer_cast<engine::Text>(object);
    return text ? text->text() : "<no text>";
}

// Checks the popups that show progress: the daily reward, which pays while it is being built, and
// the rank popups, which give advice and report when they are dismissed. Text and payout checks
// build a popup directly and remove it by hand, while checks of timing, keys and closing push it
// on the stack above a plain screen. The streak is read from the shared settings file, so a test
// writes it before creating the reward.
class PopupRewardAndRankTest : public gametest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        screen = stack->pushContentAndStart(Value(qv::QVContentStack::defaultContentPath()));
    }
    std::shared_ptr<PopupDailyReward> pushReward() {
        return std::dynamic_pointer_cast<PopupDailyReward>(
            stack->pushContentAndStart(Value(game::paths().dailyRewardContentScriptFile)));
    }
    engine::DisplayObjectPtr screen;
};

TEST_F(PopupRewardAndRankTest, TheStreakDayPaysItsCoinsAndIsTheCellReadingToday) {
    struct Case {
        Value streak;
        int today;
        double coins;
    };
    // A missing, zero or non-numeric streak counts as day 1 and pays 50. A streak beyond the last
    // cell stays on day 5, so 7 pays 200 just as 5 does.
    const Case cases[] = {{Value(), 1, 50},   {Value(1), 1, 50}, {Value(3), 3, 100}, {Value(5), 5, 200},
                          {Value(7), 5, 200}, {Value(0), 1, 50}, {Value("x"), 1, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.streak.toString());
        qv::QVSettingsFile::shared().write(game::kConsecutiveDays, c.streak);
        const double before = balance(game::kCreditCoins);
        int refreshes = 0;
        Value count([&](const Args&) {
            ++refreshes;
            return Args{};
        });
        // Registered around the construction alone, so the single refresh counted must come from
        // building the popup, which is also when the coins are paid.
        qv::QVNotification::shared().register_(Value("kUpdateCoinsAmount"), count);
        auto popup = PopupDailyReward::new_();
        qv::QVNotification::shared().deregister(Value("kUpdateCoinsAmount"), count);
        EXPECT_DOUBLE_EQ(balance(game::kCreditCoins) - before, c.coins);
        EXPECT_EQ(refreshes, 1);
        // Days count from 1 but dayTitles from 0: for a streak of 3, the entry at index 2 reads
        // "Today" and the others keep their numbers.
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(textOf(popup->dayTitles[std::size_t(i - 1)]),
                      i == c.today ? "Today" : "Day " + std::to_string(i))
                << i;
        popup->removeSelf();
    }
}

TEST_F(PopupRewardAndRankTest, TheRewardGrowsInAfterADelayAndClaimClosesItAtOnceLeavingTheScreensBackKey) {
    qv::QVSettingsFile::shared().write(game::kConsecutiveDays, Value(2));
    int screenBackKeys = 0;
    Value screenBack([&](const Args&) {
        ++screenBackKeys;
        return Args{Value(true)};
    });
    // Stands for the screen's own back handling. It has to stay silent while the popup is open and
    // still be registered once the popup has closed.
    qv::QVBackKeyListeners::insertBackKeyListener(screenBack, 1);
    auto popup = pushReward();
    ASSERT_TRUE(popup);
    // Read after the push, so the day's coins are already in it. Finding the same balance at the
    // end shows that claiming pays nothing further.
    const double paid = balance(game::kCreditCoins);
    EXPECT_TRUE(qv::QVTouchLocker::touchLock(*stack));
    // Still silent at 180 ms and the sound has played by 210 ms, so the growth begins after a
    // delay. Touch is locked from the push on, covering that delay too.
    runtime.advance(180);
    EXPECT_EQ(playing("kSFXPopup"), 0);
    runtime.advance(30);
    EXPECT_EQ(playing("kSFXPopup"), 1);
    runtime.advance(300);
    EXPECT_FALSE(qv::QVTouchLocker::touchLock(*stack));
    EXPECT_DOUBLE_EQ(popup->box->xScale(), 1);

    std::vector<std::string> signals;
    for (const char* signal : {"kUpdateCoinsAmount", "kUpdateDiamondsAmount"})
        qv::QVNotification::shared().register_(Value(signal), Value([&signals, signal](const Args&) {
                                                   // Each listener records its own name, so the test
                                                   // checks the order of the two signals as well as
                                                   // their number.
                                                   signals.push_back(signal);
                                                   return Args{};
                                               }));
    // The back key acts as a claim. The clock is not advanced before the next check, so the popup
    // must leave the stack at once, without a closing fade.
    backKey();
    EXPECT_EQ(stack->peekContent(), screen);
    EXPECT_EQ(playing("kSFXButtonMenuOut"), 1);
    EXPECT_EQ(signals, (std::vector<std::string>{"kUpdateCoinsAmount", "kUpdateDiamondsAmount"}));
    popup->claimButtonEvent(); // a second claim finds the popup gone
    EXPECT_EQ(stack->peekContent(), screen);
    EXPECT_DOUBLE_EQ(balance(game::kCreditCoins), paid);
    // With the popup's listener gone, this press reaches the screen. The count of 1 also shows
    // that the earlier press, which closed the popup, was not passed on.
    backKey();
    EXPECT_EQ(screenBackKeys, 1);
    // The listeners were created in place and no handle was kept, so they are removed by signal.
    // They refer to the local list and must not outlive it.
    for (const char* signal : {"kUpdateCoinsAmount", "kUpdateDiamondsAmount"})
        qv::QVNotification::shared().deregisterAll(Value(signal));
}

TEST_F(PopupRewardAndRankTest, TheRankInfoAdvisesTheNextTier) {
    // The advice names the stars needed for the tier above the given rank, so "D" asks for 1 star
    // and "AA" for 5. "S" has no tier above it and gets the master text instead.
    const std::pair<const char*, const char*> cases[] = {
        {"D", "Get 1 star on every recipe to raise rewards!"},
        {"C", "Get 2 stars on every recipe to raise rewards!"},
        {"AA", "Get 5 stars on every recipe to raise rewards!"},
        {"S", "You are the Master of this recipe Book!"},
    };
    for (auto [rank, advice] : cases) {
        auto popup = PopupRankInfo::new_(Table::of(
            {{"rank", rank}, {"badgeParams", Value(game::GeneralStyle::imageSpec("icon_star_on"))}}));
        EXPECT_EQ(textOf(popup->message), advice) << rank;
        EXPECT_TRUE(popup->badge);
        popup->removeSelf();
    }
    EXPECT_EQ(PopupRankUp::messageFor("S"), "Now, you are the Master of this recipe Book!");
    EXPECT_EQ(PopupRankUp::messageFor("B"),
              "You can now get a better Mastery Rank on all of this book's recipes!");
}

TEST_F(PopupRewardAndRankTest, OnFinishRunsOnceBeforeTheRankPopupCloses) {
    for (const char* path : {"Screens.Popups.PopupRankInfo", "Screens.Popups.PopupRankUp"}) {
        for (bool byBackKey : {false, true}) {
            SCOPED_TRACE(std::string(path) + (byBackKey ? " back key" : " Ok"));
            int finished = 0;
            bool wasActive = false;
            // Declared before the push because onFinish captures it by reference. It is still null
            // while the popup is being created, so the callback may use it only after the push has
            // returned.
            std::shared_ptr<game::PopupRank> popup;
            popup = std::dynamic_pointer_cast<game::PopupRank>(stack->pushContentAndStart(
                Value(path),
                {Value(Table::of({{"rank", "B"}, {"title", "Book"}, {"onFinish", Value([&](const Args&) {
                                                                         ++finished;
                                                                         // Records the popup's state from inside the
                                                                         // callback; true means onFinish ran before closing
                                                                         // had begun.
                                                                         wasActive = popup->active;
                                                                         return Args{};
                                                                     })}}))}));
            ASSERT_TRUE(popup);
            runtime.advance(400);
            // Measured after the growth has ended, as the bounds are scaled with the box while it
            // opens.
            const engine::Bounds box = popup->box->contentBounds();
            EXPECT_NEAR(box.width(), 250, 1);
            EXPECT_NEAR(box.height(), 250, 1);
            if (byBackKey) {
                backKey();
                // The second press follows with no time between, while the popup is closing, and
                // must not run onFinish again.
                backKey();
            } else {
                tapOn(popup->okButton, 0);
                tapOn(popup->okButton, 0);
            }
            runtime.advance(300);
            EXPECT_EQ(finished, 1);
            EXPECT_TRUE(wasActive);
            EXPECT_EQ(stack->peekContent(), screen);
        }
    }
}

} // namespace
