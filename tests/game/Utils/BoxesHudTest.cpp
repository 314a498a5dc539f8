// The order crates on their table: countdown and hurry price, claim and hurry through the order
// cycle (one delivery per clock), the opening and the slides that close the gap.
#include "game/Utils/BoxesHud.hpp"

#include "game/Managers/OrderItem.hpp"
#include "game/Managers/PacksManager.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "tests/game/WidgetFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using game::Box;
using game::BoxesHud;
using game::BoxPtr;

// Drives the crates with the wall clock held at kNow and the runtime advanced by hand. deliver()
// sets an item's clock, showTable() puts up a crate for each clock, and the results are read from
// balances, sounds, popup requests and event hits. A delivery set after showTable() gets its crate
// only through a kBoxBought notification.
class BoxesHudTest : public gametest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // Returns the function it replaces, which tear-down puts back: the new one captures this
        // and must not be called once the test is gone.
        previousHits = qv::setEventHitFunction([this](const std::string& category, const std::string& action,
                                                      const std::string& label, const Value& value) {
            eventHits.push_back(category + "/" + action + "/" + label);
            recordedHitValues.push_back(value);
        });
    }
    void TearDown() override {
        // Tests that work on a single Box never make a table, so the pointer may be null here.
        if (table) {
            table->gameObject_stop();
            table->removeSelf();
        }
        qv::setEventHitFunction(previousHits);
        WidgetFixture::TearDown();
    }
    /// A delivery of the item ending `secondsLeft` from now (negative: already over).
    void deliver(const std::string& id, double secondsLeft) {
        // The clock began 100 seconds ago, so secondsLeft must stay above -100 for the start to
        // come before the end.
        clocks->clocks().setAbsoluteClock(id, kNow - 100, kNow + secondsLeft);
    }
    void showTable() {
        table = BoxesHud::new_();
        runtime.stage().insert(table);
        table->gameObject_start();
    }
    double stock(const std::string& id) {
        // The stock is a credit balance, and the credit's name comes from the item's record, so
        // the id must be that of a known item.
        auto item = game::OrderItem::forId(id);
        return balance(item->record->get("ingredientCredit").stringOr(""));
    }
    void tapCrate(const BoxPtr& box) {
        // Aims at the middle of the image where it stands now, so a crate that has moved is still
        // hit. The runtime time a tap takes counts in the tests that add up milliseconds.
        const engine::Bounds b = box->boxImage->contentBounds();
        tapAt((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, 0); // 50 ms
    }
    std::vector<double> xs() const {
        std::vector<double> out;
        for (const BoxPtr& box : table->boxes)
            out.push_back(box->x());
        return out;
    }

    std::shared_ptr<BoxesHud> table;
    std::vector<std::string> eventHits;
    std::vector<Value> recordedHitValues;
    qv::EventHitFunction previousHits;
};

TEST_F(BoxesHudTest, TheHurryPriceIsOneDiamondPerNineHundredSecondsBegunAndIsWhatIsCharged) {
    struct Case {
        double secondsLeft, price;
        const char* shown;
    };
    // The price is the seconds divided by 900, rounded up: 2700 gives 3, one second more begins a
    // fourth, and 3725 gives 4.14, so 5. The minutes do not roll over into hours, which is why
    // 3725 seconds show as 62:05.
    for (Case c :
         {Case{2700, 3, "45:00"}, Case{2701, 4, "45:01"}, Case{1, 1, "00:01"}, Case{3725, 5, "62:05"}}) {
        SCOPED_TRACE(c.secondsLeft);
        // Refilled for each case, since hurry() spends from it; 10 covers the dearest price of 5.
        qv::QVCredits().setCredits(game::kCreditDiamonds, Value(10));
        deliver("kIngredientApple", c.secondsLeft);
        auto box = Box::new_("kIngredientApple");
        runtime.stage().insert(box);
        box->gameObject_start();
        EXPECT_EQ(box->state, Box::kStateHurry);
        EXPECT_DOUBLE_EQ(box->hurryPrice, c.price);
        EXPECT_EQ(box->priceText->text(), std::to_string(int(c.price)));
        EXPECT_EQ(box->timeText->text(), c.shown);
        const double before = stock("kIngredientApple");
        box->hurry();
        EXPECT_DOUBLE_EQ(balance(game::kCreditDiamonds), 10 - c.price);
        EXPECT_DOUBLE_EQ(stock("kIngredientApple") - before, 8);
        // The hurry delivers and ends the clock in one go, which also lets the next case set it
        // afresh.
        EXPECT_FALSE(clocks->clocks().getClock("kIngredientApple"));
        box->gameObject_stop();
        box->removeSelf();
    }
    EXPECT_EQ(eventHits.back(), "inGame/HurriedWithHardCurrency/kIngredientApple");
}

TEST_F(BoxesHudTest, ACrateOverAClockEndingBeyondTheWholeRangeShowsTheLargestWholePrice) {
    deliver("kIngredientApple", 1e308); // a damaged save
    auto box = Box::new_("kIngredientApple");
    runtime.stage().insert(box);
    box->gameObject_start();
    EXPECT_EQ(box->state, Box::kStateHurry);
    // The price stops at the largest signed 64-bit number. The time shown is that same number
    // taken as seconds: divided by 60 it gives 153722867280912930 minutes and 7 seconds.
    EXPECT_EQ(box->priceText->text(), "9223372036854775807");
    EXPECT_EQ(box->timeText->text(), "153722867280912930:07");
    box->gameObject_stop();
    box->removeSelf();
}

TEST_F(BoxesHudTest, AHurryWithoutEnoughDiamondsAsksForTheNoCurrencyPopupAndChangesNothing) {
    answerPopups = false;
    qv::QVCredits().setCredits(game::kCreditDiamonds, Value(2));
    // 2701 seconds cost 4 diamonds, two more than the player has.
    deliver("kIngredientApple", 2701);
    showTable();
    ASSERT_EQ(table->boxes.size(), 1u);
    table->boxes[0]->hurry();
    ASSERT_EQ(popupRequests.size(), 1u);
    EXPECT_EQ(popupRequests[0]->get("popupPath"), Value("Screens.Popups.PopupNoCurrency"));
    EXPECT_EQ(popupRequests[0]->get("shopType"), Value("kCreditDiamonds"));
    EXPECT_DOUBLE_EQ(balance(game::kCreditDiamonds), 2);
    EXPECT_TRUE(clocks->clocks().getClock("kIngredientApple"));
}

TEST_F(BoxesHudTest, ClaimingTheSecondOfFourCratesOpensItThenTheLastTwoSlideOneSlotLeft) {
    const char* ids[] = {"kIngredientApple", "kIngredientEgg", "kIngredientMilk", "kIngredientOnion"};
    // The id is compared as a std::string, because two char pointers would be compared by address.
    // The egg's delivery ended five seconds ago; the others have ten minutes left.
    for (const char* id : ids)
        deliver(id, id == std::string("kIngredientEgg") ? -5 : 600);
    showTable();
    ASSERT_EQ(table->boxes.size(), 4u);
    // Keyed by id, so a size of four shows that no two crates stand for the same item.
    std::map<std::string, double> slots;
    for (const BoxPtr& box : table->boxes)
        slots[box->id] = box->x();
    EXPECT_EQ(slots.size(), 4u);
    BoxPtr egg;
    for (const BoxPtr& box : table->boxes)
        if (box->id == "kIngredientEgg") egg = box;
    ASSERT_TRUE(egg);
    EXPECT_EQ(egg->state, Box::kStateCompleted); // ended while away: ready at once, silently
    EXPECT_EQ(playing("kSFXIngredientReady"), 0);
    // The crates stand in the clocks' order; put the ready one second for the slides to check.
    std::vector<std::string> order;
    // Noted before the claim, which empties the egg crate's id.
    for (const BoxPtr& box : table->boxes)
        order.push_back(box->id);
    const auto eggAt = std::find(order.begin(), order.end(), "kIngredientEgg") - order.begin();

    const double eggsBefore = stock("kIngredientEgg");
    tapCrate(egg);
    EXPECT_DOUBLE_EQ(stock("kIngredientEgg") - eggsBefore, 6);
    // The emptied id marks the crate as claimed at once, though it stays on the table until its
    // opening ends. The two taps that follow must therefore deliver nothing more.
    EXPECT_TRUE(egg->id.empty());
    tapCrate(egg); // during the opening
    runtime.advance(500);
    tapCrate(egg);
    EXPECT_DOUBLE_EQ(stock("kIngredientEgg") - eggsBefore, 6);
    EXPECT_EQ(table->boxes.size(), 4u);

    // Three taps of 50 ms and the 500 make up the 650, so this reaches 1180 ms from the start of
    // the first tap with the crate still there; the next 20 ms remove it.
    runtime.advance(1180 - 650);
    EXPECT_EQ(table->boxes.size(), 4u);
    EXPECT_EQ(playing("kSFXBoxSlide"), 0);
    runtime.advance(20);
    ASSERT_EQ(table->boxes.size(), 3u);
    // Only the crates after the gap slide: with the egg at index 1 that is 3 - 1 = 2, and with the
    // egg last it is none.
    const int sliding = 3 - static_cast<int>(eggAt);
    EXPECT_EQ(playing("kSFXBoxSlide"), sliding);
    runtime.advance(150); // 55 units at 0.4 a millisecond: 137.5 ms
    // Whichever slot was freed, the three that remain fill the first three slots, 55 units apart
    // from -165.
    EXPECT_EQ(xs(), (std::vector<double>{-165, -110, -55}));
}

TEST_F(BoxesHudTest, OneCratePerClockAndOneDeliveryPerClock) {
    deliver("kIngredientApple", 600);
    showTable();
    ASSERT_EQ(table->boxes.size(), 1u);
    // The apple's clock already has its crate, so the notice must not add a second.
    qv::QVNotification::shared().notify(Value("kBoxBought"), {Value("kIngredientApple")});
    EXPECT_EQ(table->boxes.size(), 1u);

    deliver("kIngredientMilk", -1);
    qv::QVNotification::shared().notify(Value("kBoxBought"), {Value("kIngredientMilk")});
    ASSERT_EQ(table->boxes.size(), 2u);
    // Slot 9 is -165 + 8 * 55 = 275. From there to the second slot at -110 are 385 units, 962.5 ms
    // at 0.4 a millisecond, so the 1100 ms below are enough.
    EXPECT_DOUBLE_EQ(table->boxes[1]->x(), 275); // slides in from slot 9
    runtime.advance(1100);
    EXPECT_DOUBLE_EQ(table->boxes[1]->x(), -110);

    auto milk = Box::new_("kIngredientMilk"); // a second crate over the same clock
    runtime.stage().insert(milk);
    milk->gameObject_start();
    const double before = stock("kIngredientMilk");
    // The first claim uses up the clock. The other crate and the repeated claim then find no
    // delivery, and the stock rises by 3 once.
    milk->claimBox();
    table->boxes[1]->claimBox();
    milk->claimBox();
    EXPECT_DOUBLE_EQ(stock("kIngredientMilk") - before, 3);
    milk->gameObject_stop();
    milk->removeSelf();

    // A claim of a running delivery delivers nothing.
    const double apples = stock("kIngredientApple");
    table->boxes[0]->claimBox();
    EXPECT_DOUBLE_EQ(stock("kIngredientApple"), apples);
}

TEST_F(BoxesHudTest, AUtensilsCrateOffersOneAndItsClaimAddsAHundredWithTheStarTotalInItsHit) {
    game::PacksManager().totalStars = 12;
    deliver("kUtensilOven", -1);
    auto box = Box::new_("kUtensilOven");
    runtime.stage().insert(box);
    box->gameObject_start();
    // The crate shows one utensil, but the credit counts it as 100, so the text and the balance
    // below differ on purpose.
    EXPECT_EQ(box->amountText->text(), "x1");
    const double before = balance("kCreditUtensilOven");
    std::vector<std::string> claimed;
    Value listener([&](const Args& args) {
        claimed.push_back(args.at(1).toString());
        return Args{};
    });
    qv::QVNotification::shared().register_(Value("kBoxClaimed"), listener);
    box->claimBox();
    // The listener refers to a local vector, so it has to be deregistered before the test ends,
    // with the same Value it was registered with.
    qv::QVNotification::shared().deregister(Value("kBoxClaimed"), listener);
    EXPECT_DOUBLE_EQ(balance("kCreditUtensilOven") - before, 100);
    EXPECT_EQ(claimed, (std::vector<std::string>{"kUtensilOven"}));
    // The comparison is exact: the category is "InGame" here but "inGame" for a hurry.
    EXPECT_EQ(eventHits, (std::vector<std::string>{"InGame/UnlockedUtensil/kUtensilOven"}));
    ASSERT_EQ(recordedHitValues.size(), 1u);
    EXPECT_EQ(recordedHitValues.back(), Value(12));
    box->gameObject_stop();
    box->removeSelf();
}

TEST_F(BoxesHudTest, ATouchOnTheTableBackgroundClosesTheOpenBalloonAndReachesTheScreen) {
    int screenTouches = 0;
    auto screenButton = engine::newRect(&runtime.stage(), 60, 60, 40, 40);
    screenButton->addEventListener("touch", Value([&](const Args&) {
                                       ++screenTouches;
                                       return Args{Value(true)};
                                   }));
    // Put behind everything else, so that a touch at (60, 60) meets the table's background first
    // and reaches the button only if it is let through.
    screenButton->toBack();
    deliver("kIngredientApple", 600);
    deliver("kIngredientMilk", 600);
    showTable();
    tapCrate(table->boxes[0]);
    runtime.advance(250);
    EXPECT_TRUE(table->boxes[0]->balloon->isVisible());
    tapCrate(table->boxes[1]); // opening one balloon closes the other
    runtime.advance(250);
    EXPECT_FALSE(table->boxes[0]->balloon->isVisible());
    EXPECT_TRUE(table->boxes[1]->balloon->isVisible());
    tapAt(60, 60, 250);
    EXPECT_FALSE(table->boxes[1]->balloon->isVisible());
    // One tap is a press and a release, so the button counts two touches; the taps on the crates
    // add none.
    EXPECT_EQ(screenTouches, 2);
    screenButton->removeSelf();
}

TEST_F(BoxesHudTest, ADeliveryThatEndsWhileShownTurnsReadyWithSoundAndHops) {
    deliver("kIngredientBread", 0.05);
    showTable();
    BoxPtr box = table->boxes.at(0);
    EXPECT_EQ(box->state, Box::kStateHurry);
    EXPECT_EQ(playing("kSFXIngredientReady"), 0);
    // The delivery ends by the wall clock, which moves only when set; the runtime's 120 ms then
    // give the crate time to notice.
    engine::wallclock::setOverride(kNow + 1);
    runtime.advance(120);
    EXPECT_EQ(box->state, Box::kStateCompleted);
    EXPECT_EQ(playing("kSFXIngredientReady"), 1);
    EXPECT_FALSE(box->clock->isVisible());
    const double rest = box->y();
    // y grows downwards, so the highest point is the smallest y. It is sampled at every frame for
    // 2.5 seconds, because a hop is over before the end.
    double highest = rest;
    for (int i = 0; i < 150; ++i) {
        runtime.advance(1000.0 / 60);
        highest = std::min(highest, box->y());
    }
    EXPECT_LT(highest, rest - 15);
    engine::wallclock::setOverride(kNow);
}

} // namespace
