// The recipe page's utensil card: order the appliance, watch its clock, hurry or claim it; the
// claim, here or from its order box, gives it once and hands the card back to the page; a card
// that goes, shown or not, leaves nothing of itself alive.
#include "game/Screens/ContentRecipePage/CellUtensil.hpp"

#include "engine/time/WallClock.hpp"
#include "game/Managers/PacksManager.hpp"
#include "qvskeleton/QVWidget/ButtonBaseSkeleton.hpp"
#include "tests/game/Screens/ContentRecipePage/RecipePageFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Value;
using game::CellUtensil;
using game::OrderButton;

// The tests reach the card through one member, so a single card is up at a time; a test that wants
// another one stops and removes the first before it calls showCard again.
class CellUtensilTest : public gametest::RecipePageFixture {
protected:
    // Covers a test that ends with its card still up, also one cut short by a failed ASSERT. The
    // card goes before the base fixture is torn down. After a claim the callback has already
    // stopped it, so a second gameObject_stop must do no harm.
    void TearDown() override {
        if (card) {
            card->gameObject_stop();
            card->removeSelf();
        }
        RecipePageFixture::TearDown();
    }
    // Overwrites the member without stopping the card it held. The callback captures the fixture
    // and not the card, so it stops whichever card the member holds when the claim comes.
    void showCard(const std::string& id) {
        card = CellUtensil::new_({id, [this] {
                                      ++bought;
                                      card->gameObject_stop(); // as the page does
                                  },
                                  std::nullopt});
        card->setPosition(300, 160);
        runtime.stage().insert(card);
        card->gameObject_start();
    }
    // Swaps the prefix: "kUtensilOven" loses its first 8 letters and becomes "kCreditUtensilOven".
    // An id shorter than that prefix would make substr throw.
    std::string credit(const std::string& id) const {
        return "kCreditUtensil" + id.substr(std::string("kUtensil").size());
    }

    std::shared_ptr<CellUtensil> card;
    int bought = 0;
};

// The clock text counts minutes past the hour instead of starting an hours field, so a long
// delivery reads "179:59". The price text serves twice: coins before the order, the hurry's price
// after it.
TEST_F(CellUtensilTest, AnOrderShowsTheWholeDeliveryLessTheFirstTickAndItsHurryPrice) {
    struct Case {
        const char* id;
        double price;
        const char* clock;
        double hurry;
    };
    for (Case c : {Case{"kUtensilOven", 200, "59:59", 4}, Case{"kUtensilFryer", 3000, "179:59", 12},
                   Case{"kUtensilBlender", 3000, "179:59", 12}}) {
        SCOPED_TRACE(c.id);
        // Each case starts with no order running and the time back at kNow, since the case before
        // it moved the time half a second on.
        clocks->clocks().clearAllClocks();
        engine::wallclock::setOverride(kNow);
        // The purse holds the exact price, so a balance of 0 after the tap proves that the whole
        // price was taken.
        qv::QVCredits().setCredits(game::kCreditCoins, Value(c.price));
        posted.clear();
        showCard(c.id);
        EXPECT_FALSE(card->alreadyBoughtUtensil());
        ASSERT_TRUE(card->orderButton->priceText);
        EXPECT_EQ(card->orderButton->priceText->text(), std::to_string(int(c.price)));
        tapButton(card->orderButton->buyButton, 0);
        EXPECT_EQ(balance(game::kCreditCoins), 0);
        EXPECT_EQ(posted, (std::vector<std::string>{"kBoxBought " + std::string(c.id), "kUpdateCoinsAmount"}));
        // Wall time and frame time are moved separately: the override puts the order half a second
        // in, and the advance runs the frames in which the card can redraw its texts.
        engine::wallclock::setOverride(kNow + 0.5);
        runtime.advance(100);
        EXPECT_EQ(card->orderButton->clockString->text(), c.clock);
        EXPECT_EQ(card->orderButton->priceText->text(), std::to_string(int(c.hurry)));
        EXPECT_TRUE(card->orderButton->timeHolder->isVisible());
        card->gameObject_stop();
        card->removeSelf();
        card = nullptr;
    }
}

// The order ended ten seconds before the card was built, so the card has to come up in its claim
// look without having watched the clock run out. With no coins in the purse, the claim can only
// pass if it costs nothing.
TEST_F(CellUtensilTest, ADeliveryThatEndedWhileAwayIsClaimedForNothingAndGivesTheUtensilOnce) {
    game::PacksManager().totalStars = 7;
    qv::QVCredits().setCredits(game::kCreditCoins, Value(0));
    deliver("kUtensilOven", -10);
    showCard("kUtensilOven");
    EXPECT_EQ(card->orderButton->look(), OrderButton::claimLook());
    EXPECT_EQ(card->clockState(), OrderButton::kClockStateCompleted);
    tapButton(card->orderButton->buyButton, 0);
    EXPECT_EQ(balance(credit("kUtensilOven")), 100);
    EXPECT_TRUE(card->alreadyBoughtUtensil());
    EXPECT_EQ(bought, 1);
    // The lists are compared in order, so kUpdateUtensils has to go out before kBoxClaimed.
    EXPECT_EQ(posted, (std::vector<std::string>{"kUpdateUtensils", "kBoxClaimed kUtensilOven"}));
    EXPECT_EQ(eventHits, (std::vector<std::string>{"InGame/UnlockedUtensil/kUtensilOven"}));
    EXPECT_FALSE(clocks->clocks().getClock("kUtensilOven"));
    // Called directly, past the button, on a card the callback has already stopped. A second grant
    // or a second callback would show in the two counts below.
    card->orderButton->claim(); // nothing left to claim
    EXPECT_EQ(balance(credit("kUtensilOven")), 100);
    EXPECT_EQ(bought, 1);
}

// The hurry pays 4 of the 10 diamonds, leaving 6, and the same tap makes the claim. The hurry's
// event comes before the unlock's.
TEST_F(CellUtensilTest, APaidHurryGivesTheUtensilOnceWithOneHitOfEachAndOpensItsBox) {
    qv::QVCredits().setCredits(game::kCreditDiamonds, Value(10));
    deliver("kUtensilMixer", 3000); // 4 diamonds
    // The order is placed before the table is shown, so that the table has a box for it.
    showTable();
    showCard("kUtensilMixer");
    ASSERT_EQ(card->orderButton->look(), OrderButton::hurryLook());
    tapButton(card->orderButton->buyButton, 0);
    EXPECT_EQ(balance(game::kCreditDiamonds), 6);
    EXPECT_EQ(balance(credit("kUtensilMixer")), 100);
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(eventHits, (std::vector<std::string>{"inGame/HurriedWithHardCurrency/kUtensilMixer",
                                                   "InGame/UnlockedUtensil/kUtensilMixer"}));
    runtime.advance(1300);
    EXPECT_TRUE(table->boxes.empty());
}

TEST_F(CellUtensilTest, AClaimOfItsOrderBoxHandsTheCardBackWithoutASecondGrant) {
    deliver("kUtensilOven", -1);
    showTable();
    showCard("kUtensilOven");
    // The claim starts at the box and the card's own button is never touched, so the card can
    // learn of it only from outside. The oven is the one order here, hence box 0.
    table->boxes.at(0)->claimBox();
    EXPECT_EQ(balance(credit("kUtensilOven")), 100);
    EXPECT_EQ(bought, 1);

    // A claim signal for a utensil that is still not owned hands nothing back.
    card->gameObject_stop();
    card->removeSelf();
    bought = 0;
    showCard("kUtensilBlender");
    // The signal is sent by hand with no grant behind it: a matching id is not enough, and the
    // card must also find the utensil owned before it calls back.
    qv::QVNotification::shared().notify(Value("kBoxClaimed"), {Value("kUtensilBlender")});
    EXPECT_EQ(bought, 0);
    EXPECT_FALSE(card->alreadyBoughtUtensil());
}

TEST_F(CellUtensilTest, ACardDroppedUnshownOrShownAndRemovedLeavesNothingAlive) {
    // The page builds a card for an owned utensil and drops it unshown; a card it shows goes
    // with the page. Either way nothing of the card, its order button or the button's look and
    // skeleton may be left holding itself alive.
    struct Case {
        const char* name;
        bool shown;
    };
    for (Case c : {Case{"dropped unshown", false}, Case{"shown, started and removed", true}}) {
        SCOPED_TRACE(c.name);
        // A local pointer and no callback: the fixture's member would itself keep the card alive
        // and spoil the check.
        auto made = CellUtensil::new_({"kUtensilOven", nullptr, std::nullopt});
        if (c.shown) {
            runtime.stage().insert(made);
            made->gameObject_start();
            runtime.advance(100);
            made->gameObject_stop();
            made->removeSelf();
        }
        // The weak pointers are taken while the card still lives, because its parts can't be
        // reached through it once it is released.
        std::weak_ptr<CellUtensil> cell = made;
        std::weak_ptr<OrderButton> order = made->orderButton;
        std::weak_ptr<qv::MultiStateButton> button = made->orderButton->buyButton;
        std::weak_ptr<qv::ButtonGroup> look = made->orderButton->buyButton->current;
        // This cast yields an owning pointer, which is why it is reset below; kept, it would hold
        // the look and its skeleton alive by itself.
        auto skeletonLook = std::dynamic_pointer_cast<qv::SkeletonButtonGroup>(look.lock());
        ASSERT_TRUE(skeletonLook);
        std::weak_ptr<qv::QVSkeleton> skeleton = skeletonLook->skeleton;
        skeletonLook.reset();
        made.reset();
        // Some frames pass first, so that a release put off to a later frame still counts.
        runtime.advance(100);
        EXPECT_TRUE(cell.expired());
        EXPECT_TRUE(order.expired());
        EXPECT_TRUE(button.expired()) << "the order button's multi-state button is still held";
        EXPECT_TRUE(look.expired()) << "its look is still held";
        EXPECT_TRUE(skeleton.expired()) << "the look's skeleton is still held";
    }
}

} // namespace
