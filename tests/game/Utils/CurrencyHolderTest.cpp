// The coin and diamond counters: counting to a refreshed balance, the refresh signals they hear
// while started, and the "+" button's shop request; and the star row.
#include "game/Utils/CurrencyHolder.hpp"

#include "game/Managers/OrderItem.hpp"
#include "game/Utils/GeneralStyle.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVShop.hpp"
#include "tests/game/WidgetFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Table;
using engine::Value;
using game::CurrencyHolder;

// Runs the currency counters against real credit balances and reads the text they show as time
// advances. A test changes the balance first and then posts a refresh signal, because the counter
// moves on the signal and not on the change itself. The first of fifteen steps is taken while the
// signal is being delivered, the others follow from the runtime's clock. Balances and signals are
// shared, so each test sets the balance it counts from or compares with the stored one. The star
// row is checked separately, without a runtime step.
class CurrencyHolderTest : public gametest::WidgetFixture {
protected:
    // Millisecond frames, so the counter's 20 ms steps show at their own times.
    CurrencyHolderTest() : WidgetFixture(1000) {}

    // The holder is started only once it is on the stage. Stopping and removing it is left to the
    // caller, since a started holder goes on hearing signals.
    std::shared_ptr<CurrencyHolder> show(const CurrencyHolder::Kind& kind) {
        auto holder = CurrencyHolder::new_(kind);
        holder->setPosition(300, 20);
        runtime.stage().insert(holder);
        holder->gameObject_start();
        return holder;
    }
    /// The texts the counter shows over `ms`, each with the time it appeared (from now).
    std::vector<std::pair<double, std::string>> watch(const CurrencyHolder& holder, double ms,
                                                      std::vector<std::pair<double, std::string>> seen = {}) {
        std::string last = seen.empty() ? "" : seen.back().second;
        // The text is sampled at 0 before any time passes, then after every millisecond. Passing
        // the current text in `seen` keeps that first sample from being recorded twice.
        for (double t = 0; t <= ms; t += 1) {
            if (t > 0) runtime.advance(1);
            if (holder.text->text() != last) {
                last = holder.text->text();
                seen.emplace_back(t, last);
            }
        }
        return seen;
    }
};

TEST_F(CurrencyHolderTest, ARefreshCountsInFifteenStepsTwentyMillisecondsApartToTheExactBalance) {
    qv::QVCredits().setCredits(game::kCreditCoins, Value(3));
    auto holder = show(CurrencyHolder::coins());
    EXPECT_EQ(holder->text->text(), "3");
    qv::QVCredits().addCredits(game::kCreditCoins, Value(100));
    // Fifty milliseconds would cover several 20 ms steps, so a count that began with the balance
    // change alone would show here.
    runtime.advance(50);
    EXPECT_EQ(holder->text->text(), "3"); // no refresh signal yet

    qv::QVNotification::shared().notify(Value("kUpdateCoinsAmount"));
    // The seeded entry is step one, already shown when notify returns. Steps of 100 / 15, about
    // 6.67, change the whole part each time, so fifteen steps give fifteen texts, at 0, 20 and so
    // on up to 280 ms.
    std::vector<std::pair<double, std::string>> seen = watch(*holder, 400, {{0, holder->text->text()}});
    ASSERT_EQ(seen.size(), 15u);
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_DOUBLE_EQ(seen[i].first, 20.0 * i) << i;
    EXPECT_EQ(seen.front().second, "9"); // 3 + 100 / 15, shown by its whole part
    EXPECT_EQ(seen.back().second, "103");
    holder->gameObject_stop();
    holder->removeSelf();
}

TEST_F(CurrencyHolderTest, ASecondRefreshContinuesFromTheValueReached) {
    qv::QVCredits().setCredits(game::kCreditDiamonds, Value(0));
    auto holder = show(CurrencyHolder::diamonds());
    qv::QVCredits().setCredits(game::kCreditDiamonds, Value(150));
    qv::QVNotification::shared().notify(Value("kUpdateDiamondsAmount"));
    // Steps fall at 0, 20, 40, 60, 80 and 100 ms, each 150 / 15 = 10, so the count is caught at 60
    // with nine steps still to go.
    runtime.advance(100);
    const double reached = holder->text->value;
    EXPECT_DOUBLE_EQ(reached, 60); // six steps of ten
    qv::QVCredits().setCredits(game::kCreditDiamonds, Value(0));
    qv::QVNotification::shared().notify(Value("kUpdateDiamondsAmount"));
    // The new count is divided afresh from 60 to 0: 60 / 15 = 4, and its first step is taken at
    // once, giving 56.
    EXPECT_DOUBLE_EQ(holder->text->value, 56); // one fifteenth of the way down from 60
    runtime.advance(400);
    EXPECT_EQ(holder->text->text(), "0");
    holder->gameObject_stop();
    holder->removeSelf();
}

TEST_F(CurrencyHolderTest, EachCounterHearsPurchasesRefundsAndOnlyItsOwnRefreshWhileStarted) {
    auto coins = show(CurrencyHolder::coins());
    auto diamonds = show(CurrencyHolder::diamonds());
    const std::string coinsShown = coins->text->text();
    qv::QVCredits().setCredits(game::kCreditCoins, Value(40));
    qv::QVCredits().setCredits(game::kCreditDiamonds, Value(7));
    qv::QVNotification::shared().notify(Value("kUpdateDiamondsAmount"));
    runtime.advance(400);
    EXPECT_EQ(coins->text->text(), coinsShown);
    EXPECT_EQ(diamonds->text->text(), "7");
    // One coin is added before each signal so that there is a change to hear: 40 becomes 41 after
    // the purchase and 42 after the refund. The earlier 40 was never announced to the coin
    // counter, which catches up with it here.
    for (const char* signal : {qv::kNotificationDidBuy, qv::kNotificationDidRefund}) {
        SCOPED_TRACE(signal);
        qv::QVCredits().addCredits(game::kCreditCoins, Value(1));
        qv::QVNotification::shared().notify(Value(signal));
        runtime.advance(400);
        EXPECT_EQ(coins->text->text(), std::to_string(static_cast<int>(
                                           qv::QVCredits().getCredits(game::kCreditCoins).numberOr(0))));
    }
    coins->gameObject_stop();
    qv::QVCredits().addCredits(game::kCreditCoins, Value(10));
    qv::QVNotification::shared().notify(Value("kUpdateCoinsAmount"));
    runtime.advance(400);
    // The balance is now 52, but the stopped counter keeps the last value it counted to.
    EXPECT_EQ(coins->text->text(), "42");
    diamonds->gameObject_stop();
    coins->removeSelf();
    diamonds->removeSelf();
}

TEST_F(CurrencyHolderTest, ThePlusButtonAsksForTheShopOfItsCurrency) {
    answerPopups = false;
    for (const CurrencyHolder::Kind* kind : {&CurrencyHolder::coins(), &CurrencyHolder::diamonds()}) {
        SCOPED_TRACE(kind->credit);
        // Requests are cleared for each currency, so the size of 1 below counts this tap alone.
        popupRequests.clear();
        auto holder = show(*kind);
        runtime.advance(20);
        const int before = playing("kSFXShopButton");
        tapOn(holder->coinButton);
        ASSERT_EQ(popupRequests.size(), 1u);
        EXPECT_EQ(popupRequests[0]->get("popupPath"), Value("Screens.Popups.PopupShop"));
        EXPECT_EQ(popupRequests[0]->get("shopType"), Value(kind->credit));
        EXPECT_EQ(playing("kSFXShopButton"), before + 1);
        holder->gameObject_stop();
        holder->removeSelf();
        runtime.advance(2000);
    }
}

TEST_F(CurrencyHolderTest, TheStarRowLightsAtMostItsStars) {
    struct Case {
        int maxStars, currentStars;
        std::vector<std::string> frames;
    };
    // The cases are an empty row, a partly lit one whose remaining stars are unlit, and five stars
    // earned in a row of two, where the surplus adds no picture.
    const Case cases[] = {{0, 0, {}}, {3, 1, {"on", "od", "od"}}, {2, 5, {"on", "on"}}};
    for (const Case& c : cases) {
        auto meter = game::StarMeter::new_(c.maxStars, c.currentStars);
        ASSERT_EQ(meter->numChildren(), static_cast<int>(c.frames.size()));
        // Children count from 1 and the expected frames from 0. The first star sits at x 0 and the
        // third at 30.
        for (int i = 1; i <= meter->numChildren(); ++i) {
            const auto expected = game::GeneralStyle::image("icon_star_" + c.frames[i - 1]);
            EXPECT_EQ(meter->child(i)->get("frame"), expected->get("frame")) << i;
            expected->removeSelf();
            EXPECT_DOUBLE_EQ(meter->child(i)->x(), 15.0 * (i - 1));
        }
    }
}

} // namespace
