// The shop and no-currency popups: their rows and texts, the close on a completed purchase, the
// Free control's routing over the two offer allowances, and Buy opening the shop only once the
// no-currency popup has left the stack.
#include "engine/display/Text.hpp"
#include "game/QVConfig/QVProductsConfig.hpp"
#include "game/Screens/Popups/PopupGeneric.hpp"
#include "game/Screens/Popups/PopupShop.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVProducts.hpp"
#include "qvlibrary/QVShop.hpp"
#include "qvlibrary/RAZoz.hpp"
#include "qvlibrary/RAZoz/QVIncentivizedInterstitial.hpp"
#include "tests/qvlibrary/RAZoz/AdTestSupport.hpp"
#include "tests/game/WidgetFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using engine::Table;
using engine::Value;
using game::FreeOffer;
using game::OfferAllowances;
using game::PopupNoCurrency;
using game::PopupShop;

// Walks the tree depth first and appends each text in child order. Duplicates are kept, which the
// counts of "Buy" and "Free" rely on. A null object matches neither cast and adds nothing.
void collectTexts(const engine::DisplayObjectPtr& object, std::vector<std::string>& out) {
    if (auto text = std::dynamic_pointer_cast<engine::Text>(object)) out.push_back(text->text());
    if (auto group = std::dynamic_pointer_cast<engine::Group>(object))
        for (const engine::DisplayObjectPtr& child : group->children()) collectTexts(child, out);
}

// Compares the whole string, so "1 diamond" is not found in "1 diamonds" or "21 diamond". Only
// presence in the tree counts; nothing here looks at visibility or position.
bool shows(const engine::DisplayObjectPtr& object, const std::string& label) {
    std::vector<std::string> texts;
    collectTexts(object, texts);
    return std::find(texts.begin(), texts.end(), label) != texts.end();
}

class PopupShopTest : public gametest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        game::registerQVProductsConfigModule(qv::ModuleRegistry::shared());
        screen = pushScreen();
        // videoReady() hands out a reference to a hook shared by the whole program. The copy taken
        // here is what TearDown puts back, so a predicate installed by one test does not leak into
        // the next.
        savedReady_ = FreeOffer::videoReady();
    }
    void TearDown() override {
        FreeOffer::videoReady() = savedReady_;
        WidgetFixture::TearDown();
    }
    void setAllowances(double video, double share) {
        qv::QVCredits().setCredits("kVideoOfferManagerCredit", Value(video));
        qv::QVCredits().setCredits("kFacebookShareManagerCredit", Value(share));
    }
    // Gives null when the pushed content is of another type than P, which is why callers assert on
    // the result. P must supply modulePath(), the path the stack loads it by.
    template <class P>
    std::shared_ptr<P> push(const std::string& shopType = "kCreditCoins") {
        return std::dynamic_pointer_cast<P>(stack->pushContentAndStart(
            Value(P::modulePath()), {Value(Table::of({{"shopType", shopType}}))}));
    }
    // Posts only the purchase notification, carrying a real product record. buyProduct is not
    // called, so these tests exercise the popup's listener apart from the purchase itself.
    void didBuy() {
        qv::QVNotification::shared().notify(Value(qv::kNotificationDidBuy),
                                            {Value(qv::QVProducts().getProduct("kProductCoinPack1"))});
    }

    std::shared_ptr<qv::QVContent> screen;
    std::function<bool()> savedReady_;
};

TEST_F(PopupShopTest, EachShopShowsItsTitleAmountsAndBuyWhilePricesAreUnknown) {
    struct Case {
        const char* shopType;
        const char* title;
        std::vector<std::string> amounts;
    };
    const Case cases[] = {
        {"kCreditCoins", "Get coins?", {"70 coins", "1200 coins", "3500 coins", "8000 coins", "20000 coins"}},
        {"kCreditDiamonds", "Get diamonds?", {"1 diamond", "20 diamonds", "60 diamonds", "150 diamonds", "400 diamonds"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shopType);
        auto shop = push<PopupShop>(c.shopType);
        ASSERT_TRUE(shop);
        // 350 ms takes the shop past its growth: the next test finds it not yet listening at 250
        // ms and listening at 350 ms.
        runtime.advance(350);
        EXPECT_TRUE(shows(shop, c.title));
        EXPECT_TRUE(shows(shop, "All purchases remove ads"));
        for (const std::string& amount : c.amounts) EXPECT_TRUE(shows(shop, amount)) << amount;
        std::vector<std::string> texts;
        collectTexts(shop, texts);
        // Five amounts are matched by four "Buy" labels and one "Free", so one of the five rows is
        // the free one.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "Buy"), 4);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "Free"), 1);
        // Closing the shop and letting 300 ms pass leaves just the screen pushed in SetUp, so the
        // diamonds case starts from the same stack as the coins case.
        shop->closeButtonEvent();
        runtime.advance(300);
        EXPECT_EQ(stack->getAmountContents(), 1);
    }
}

TEST_F(PopupShopTest, ADidBuyClosesTheShopOnlyAfterItsGrowth) {
    auto shop = push<PopupShop>();
    runtime.advance(200);
    // Sent at 200 ms, while the shop still grows. At 250 ms the shop is active and not listening,
    // so this notice is missed and not replayed once listening begins.
    didBuy();
    runtime.advance(50);
    EXPECT_TRUE(shop->active);
    EXPECT_FALSE(shop->listening());
    runtime.advance(100);
    EXPECT_TRUE(shop->listening());
    // The second notice comes at 350 ms, with the listener in place. The shop turns inactive at
    // once but leaves the stack later, hence the separate check after another 300 ms.
    didBuy();
    EXPECT_FALSE(shop->active);
    runtime.advance(300);
    EXPECT_EQ(stack->getAmountContents(), 1);
    EXPECT_FALSE(shop->listening());
    // A late purchase after the shop has gone closes nothing else.
    auto next = push<PopupShop>("kCreditDiamonds");
    // No time passes between the push and this notice, so the new shop is still growing and must
    // stay active.
    didBuy();
    EXPECT_TRUE(next->active);
}

TEST_F(PopupShopTest, ALateDidBuyUnderTheNoOffersNoticeClosesTheShopAndLeavesTheNotice) {
    setAllowances(0, 0);
    auto shop = push<PopupShop>();
    runtime.advance(350);
    tapOn(shop->freeButton);
    // The three contents are the screen, the shop and the notice on top of it.
    ASSERT_EQ(stack->getAmountContents(), 3);
    auto notice = std::dynamic_pointer_cast<game::PopupGeneric>(stack->peekContent());
    ASSERT_TRUE(notice);
    EXPECT_TRUE(shows(notice, FreeOffer::kNoOffersTitle));
    EXPECT_TRUE(shop->active);
    // The shop closes from beneath the notice, so the stack must remove a content that is not its
    // top. The count falls from 3 to 2 while the top stays the same object.
    didBuy();
    runtime.advance(300);
    EXPECT_EQ(stack->getAmountContents(), 2);
    EXPECT_EQ(stack->peekContent(), notice);
    EXPECT_TRUE(notice->active);
}

TEST_F(PopupShopTest, TheFreeControlChoosesTheOfferByTheAllowancesAndTheVideo) {
    struct Case {
        double video, share;
        bool videoReady;
        const char* offer;
    };
    // An offer needs its own allowance, and the video one needs a ready video too. With 1, 1 and
    // no video the choice falls to the share offer; with 1, 0 and no video nothing is left. An
    // empty name stands for no offer.
    const Case cases[] = {{1, 1, true, "PopupVideoOffer"},  {1, 1, false, "PopupFacebookShareOffer"},
                          {0, 1, true, "PopupFacebookShareOffer"}, {1, 0, false, ""},
                          {0, 0, true, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.video) + " " + std::to_string(c.share) + " " + c.offer);
        // The predicate captures a copy because it stays installed after this iteration's locals
        // are gone, until the next case or TearDown replaces it.
        const bool ready = c.videoReady;
        FreeOffer::videoReady() = [ready] { return ready; };
        const OfferAllowances allowances{c.video, c.share};
        EXPECT_EQ(FreeOffer::chosenOffer(allowances), *c.offer ? game::Popup::popupPath(c.offer) : "");
        EXPECT_EQ(FreeOffer::isActive(allowances), *c.offer != 0);
    }
}

TEST_F(PopupShopTest, ByDefaultTheFreeControlAsksTheAdsFacadeWhetherAVideoIsReady) {
    FreeOffer::videoReady() = savedReady_;
    // Starts from empty ad state, so the first answer is false because no network has been set up,
    // whatever earlier tests did.
    qv::RAZoz::reset();
    EXPECT_FALSE(FreeOffer::videoReady()());

    // A rewarded network that reports a video at its first prepare.
    auto adapter = std::make_shared<adtest::ScriptedAdapter>();
    adtest::RegisteredModule module("QVNatives.QVVungle", adtest::RegisteredModule::single(adapter));
    auto& rewarded = qv::QVIncentivizedInterstitial::shared();
    rewarded.addNetwork(Table::of({{"name", "vungle"}, {"enabled", true}, {"weight", 1}}));
    rewarded.setup();
    runtime.advance(20);
    // A fatal check, since requests[0] is indexed below.
    ASSERT_EQ(adapter->requests.size(), 1u);
    auto video = std::make_shared<qv::AdObject>();
    adapter->callbacks.available(video);
    adapter->requests[0].answer(true, video);
    EXPECT_TRUE(FreeOffer::videoReady()());
    EXPECT_EQ(FreeOffer::chosenOffer(OfferAllowances{1, 1}), game::Popup::popupPath("PopupVideoOffer"));
    // The network added above lives in shared ad state, so it is cleared for the tests that
    // follow.
    qv::RAZoz::reset();
}

TEST_F(PopupShopTest, AllowancesAreReadWhenThePopupIsBuilt) {
    setAllowances(0, 1);
    auto shop = push<PopupShop>();
    EXPECT_DOUBLE_EQ(shop->allowances.video, 0);
    EXPECT_DOUBLE_EQ(shop->allowances.share, 1);
}

TEST_F(PopupShopTest, NoCurrencyShowsItsTextsAndBuyOpensTheShopOnceItHasLeftTheStack) {
    struct Case {
        const char* shopType;
        const char* title;
    };
    const Case cases[] = {{"kCreditCoins", "Not enough coins!"}, {"kCreditDiamonds", "Not enough diamonds!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shopType);
        popupRequests.clear();
        // With answering off, a request is recorded but no shop is pushed. That lets the stack
        // count of 1 below prove that the no-currency popup itself has left.
        answerPopups = false;
        auto popup = push<PopupNoCurrency>(c.shopType);
        runtime.advance(350);
        EXPECT_TRUE(shows(popup, c.title));
        // The 0 leaves no time after the tap, so the checks see the popup already inactive but its
        // request not yet made. The request turns up only after the 250 ms below.
        tapOn(popup->buyButton, 0);
        EXPECT_TRUE(popupRequests.empty());
        EXPECT_FALSE(popup->active);
        runtime.advance(250);
        EXPECT_EQ(stack->getAmountContents(), 1);
        ASSERT_EQ(popupRequests.size(), 1u);
        EXPECT_EQ(popupRequests[0]->get("popupPath").asString(), PopupShop::modulePath());
        EXPECT_EQ(popupRequests[0]->get("shopType").asString(), c.shopType);
    }
    // With answering on, the request really opens the shop. The final count of 2 is the screen and
    // the shop, so the no-currency popup is no longer under it.
    answerPopups = true;
    auto popup = push<PopupNoCurrency>("kCreditDiamonds");
    runtime.advance(350);
    tapOn(popup->buyButton, 400);
    auto shop = std::dynamic_pointer_cast<PopupShop>(stack->peekContent());
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->shopType, "kCreditDiamonds");
    EXPECT_EQ(stack->getAmountContents(), 2);
}

TEST_F(PopupShopTest, FreeWithNoOfferOpensTheNoticeOverTheNoCurrencyPopupWhichStaysOpen) {
    setAllowances(0, 0);
    auto popup = push<PopupNoCurrency>();
    runtime.advance(350);
    tapOn(popup->freeButton);
    ASSERT_EQ(stack->getAmountContents(), 3);
    auto notice = std::dynamic_pointer_cast<game::PopupGeneric>(stack->peekContent());
    ASSERT_TRUE(notice);
    EXPECT_TRUE(shows(notice, "No offers available right now. Please check back later!"));
    // Dismissing the notice must uncover the same popup object, still active, rather than close
    // both.
    tapOn(notice->okButton);
    EXPECT_EQ(stack->getAmountContents(), 2);
    EXPECT_EQ(stack->peekContent(), popup);
    EXPECT_TRUE(popup->active);
}

} // namespace

namespace {

// The catalogue's store packs add their coins and leave the ad-removal credit alone.
TEST_F(PopupShopTest, AStorePackAddsItsCoinsAndNoAdRemoval) {
    // Read before the purchase, because the check below compares against this balance plus the
    // pack's own coin amount.
    const double coins = balance("kCreditCoins");
    const engine::TablePtr pack = qv::QVProducts().getProduct("kProductCoinPack2");
    ASSERT_TRUE(pack);
    qv::QVProducts().buyProduct(pack, true);
    EXPECT_DOUBLE_EQ(balance("kCreditCoins"), coins + qv::QVProductsModule::purchasedCreditsOfType(pack, "kCreditCoins"));
    // Guards the equality above, which would also hold for a pack that grants zero coins.
    EXPECT_GT(balance("kCreditCoins"), coins);
    EXPECT_DOUBLE_EQ(balance("kCreditNoAds"), 0);
}

} // namespace
