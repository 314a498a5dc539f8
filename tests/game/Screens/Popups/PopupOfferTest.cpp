// The reward-offer popups: the Free control opening them in place of their host, the video reward
// booked through the shop service only for a completed video, the share reward booked once on a
// posted message, and the alerts of the share.
#include "engine/services/NativeDialogs.hpp"
#include "game/QVConfig/QVFeatureConfigs.hpp"
#include "game/QVConfig/QVProductsConfig.hpp"
#include "game/Screens/Popups/PopupOffer.hpp"
#include "game/Screens/Popups/PopupShop.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVFB.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "tests/game/GoogleStoreBuild.hpp"
#include "tests/game/WidgetFixture.hpp"
#include "tests/qvlibrary/QVFBFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Args;
using engine::Table;
using engine::Value;
using game::FreeOffer;
using game::PopupFacebookShareOffer;
using game::PopupVideoOffer;

// Runs the offer popups against scripted outside services: the video hook stores its callbacks,
// the social backend answers when told to, and native alerts are read back as text. A test sets
// the allowances, opens an offer, taps a button and then delivers the outcome by hand, so it can
// look at the balances before and after. Hooks, dialogs and social state are shared by the whole
// process, so the set-up saves or resets them and the tear-down puts them back.
class PopupOfferTest : public gametest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        game::registerQVProductsConfigModule(qv::ModuleRegistry::shared());
        game::registerFeatureConfigModules(qv::ModuleRegistry::shared());
        // Both hooks are references to shared functions. The current ones are kept here because
        // the replacements capture this fixture and must not outlive it.
        savedReady_ = FreeOffer::videoReady();
        savedShow_ = PopupVideoOffer::showVideo();
        FreeOffer::videoReady() = [this] { return videoReady; };
        // Stores the callback instead of calling it, which lets a test act between the request and
        // the end of the video and choose the outcome.
        PopupVideoOffer::showVideo() = [this](std::function<void(bool)> callback) {
            videoCallbacks.push_back(std::move(callback));
        };
        engine::NativeDialogs::shared().reset();
        qv::QVFB::reset();
        backend = std::make_shared<qvtest::ScriptedSocialBackend>();
        // Already logged in with the permissions granted, so the first call a share makes is the
        // feed dialog itself.
        backend->loggedIn = true;
        backend->granted = {"public_profile", "publish_actions"};
        qv::QVFB::useBackend(backend);
        // One listener serves both signals, so a booking that announces coins and diamonds once
        // each adds 2 to refreshes.
        for (const char* signal : {"kUpdateCoinsAmount", "kUpdateDiamondsAmount"})
            qv::QVNotification::shared().register_(Value(signal), refreshHeard_);
        // The shop service sells through the store of the build.
        store_.begin();
        pushScreen();
    }
    void TearDown() override {
        for (const char* signal : {"kUpdateCoinsAmount", "kUpdateDiamondsAmount"})
            qv::QVNotification::shared().deregister(Value(signal), refreshHeard_);
        FreeOffer::videoReady() = savedReady_;
        PopupVideoOffer::showVideo() = savedShow_;
        qv::QVFB::reset();
        engine::NativeDialogs::shared().reset();
        store_.end();
        WidgetFixture::TearDown();
    }
    // Sets how many video and share rewards may still be taken; a paid reward uses up one of its
    // kind.
    void setAllowances(double video, double share) {
        qv::QVCredits().setCredits("kVideoOfferManagerCredit", Value(video));
        qv::QVCredits().setCredits("kFacebookShareManagerCredit", Value(share));
    }
    // Opens the offer of type P for the given currency and waits 350 ms, so that it has finished
    // opening and takes taps.
    template <class P>
    std::shared_ptr<P> push(const std::string& offerCreditType = "kCreditCoins") {
        auto popup = std::dynamic_pointer_cast<P>(stack->pushContentAndStart(
            Value(P::modulePath()), {Value(Table::of({{"offerCreditType", offerCreditType}}))}));
        runtime.advance(350);
        return popup;
    }
    // Joins title and message of each waiting alert. Alerts pile up until the dialogs are reset,
    // so a test that expects a single new one resets first.
    std::vector<std::string> alerts() const {
        std::vector<std::string> out;
        for (const auto& alert : engine::NativeDialogs::shared().pendingAlerts())
            out.push_back(alert->title + " / " + alert->message);
        return out;
    }

    bool videoReady = false;
    std::vector<std::function<void(bool)>> videoCallbacks;
    std::shared_ptr<qvtest::ScriptedSocialBackend> backend;
    int refreshes = 0;

private:
    std::function<bool()> savedReady_;
    PopupVideoOffer::ShowVideo savedShow_;
    gametest::GoogleStoreBuild store_;
    // Kept as a member because the tear-down must pass the same value to deregister that the
    // set-up registered.
    Value refreshHeard_ = Value([this](const Args&) {
        ++refreshes;
        return Args{};
    });
};

TEST_F(PopupOfferTest, FreeReplacesTheShopWithTheOfferOfItsCurrency) {
    struct Case {
        double video, share;
        bool ready;
        const char* shopType;
        std::string offer;
    };
    // With no video allowance left, the first row gets the share offer even though a video is
    // ready. The second has 2 videos allowed and one ready, so it gets the video offer although a
    // share is also allowed.
    const Case cases[] = {
        {0, 1, true, "kCreditCoins", PopupFacebookShareOffer::modulePath()},
        {2, 1, true, "kCreditDiamonds", PopupVideoOffer::modulePath()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offer);
        setAllowances(c.video, c.share);
        videoReady = c.ready;
        auto shop = std::dynamic_pointer_cast<game::PopupShop>(stack->pushContentAndStart(
            Value(game::PopupShop::modulePath()), {Value(Table::of({{"shopType", c.shopType}}))}));
        runtime.advance(350);
        tapOn(shop->freeButton, 500);
        auto offer = std::dynamic_pointer_cast<game::PopupOffer>(stack->peekContent());
        ASSERT_TRUE(offer);
        EXPECT_EQ(stack->getAmountContents(), 2) << "the shop has left the stack";
        // The currency of the shop carries over to the offer, so a diamond shop leads to a diamond
        // reward.
        EXPECT_EQ(offer->offerCreditType, c.shopType);
        stack->popContent();
    }
}

TEST_F(PopupOfferTest, OnlyACompletedVideoBuysTheRewardWithTheAllowance) {
    setAllowances(3, 0);
    const double coins = balance("kCreditCoins");
    auto popup = push<PopupVideoOffer>();
    tapOn(popup->okButton);
    EXPECT_EQ(stack->getAmountContents(), 1) << "the popup closes without waiting for the video";
    ASSERT_EQ(videoCallbacks.size(), 1u);

    videoCallbacks[0](false); // skipped
    EXPECT_DOUBLE_EQ(balance("kCreditCoins"), coins);
    EXPECT_EQ(refreshes, 0);

    // The same callback is used again with the other outcome. The skipped video paid nothing and
    // used no allowance; the completed one adds 70 coins and takes the allowance from 3 to 2, all
    // after the popup has left the stack.
    videoCallbacks[0](true);
    EXPECT_DOUBLE_EQ(balance("kCreditCoins"), coins + 70);
    EXPECT_DOUBLE_EQ(balance("kVideoOfferManagerCredit"), 2);
    EXPECT_EQ(refreshes, 2);

    // A diamond offer pays one diamond.
    const double diamonds = balance("kCreditDiamonds");
    auto gems = push<PopupVideoOffer>("kCreditDiamonds");
    tapOn(gems->okButton);
    // The list still holds the callback of the coin offer, so the newest entry is the one that
    // belongs to this popup.
    videoCallbacks.back()(true);
    EXPECT_DOUBLE_EQ(balance("kCreditDiamonds"), diamonds + 1);
}

TEST_F(PopupOfferTest, NoClosesWithoutChargingAnything) {
    setAllowances(3, 1);
    auto popup = push<PopupVideoOffer>();
    tapOn(popup->noButton);
    EXPECT_EQ(stack->getAmountContents(), 1);
    EXPECT_TRUE(videoCallbacks.empty());
    EXPECT_DOUBLE_EQ(balance("kVideoOfferManagerCredit"), 3);
}

TEST_F(PopupOfferTest, AFailedShareKeepsThePopupAndAPostedOnePaysOnce) {
    setAllowances(0, 1);
    const double coins = balance("kCreditCoins");
    auto popup = push<PopupFacebookShareOffer>();
    tapOn(popup->okButton);
    ASSERT_EQ(backend->what(), std::vector<std::string>{"dialog feed"});
    // A cancelled dialog counts as a failed share: the user gets an alert, nothing is booked, and
    // the popup stays active so that Ok can be tapped again.
    backend->answerLast({{"type", "dialog"}, {"response", "The operation was cancelled by user."}});
    EXPECT_EQ(alerts(), std::vector<std::string>{"Error / Sorry, we could not post your message..."});
    EXPECT_TRUE(popup->active);
    EXPECT_DOUBLE_EQ(balance("kCreditCoins"), coins);

    // Clears the error alert; otherwise the list compared after the second attempt would hold both
    // messages.
    engine::NativeDialogs::shared().reset();
    tapOn(popup->okButton);
    ASSERT_EQ(backend->calls.size(), 2u);
    backend->answerLast({{"type", "dialog"}, {"response", R"({"post_id":"7"})"}});
    EXPECT_EQ(alerts(), std::vector<std::string>{"Success / Message posted!"});
    // One posted message pays 100 coins and brings the share allowance from 1 to 0.
    EXPECT_DOUBLE_EQ(balance("kCreditCoins"), coins + 100);
    EXPECT_DOUBLE_EQ(balance("kFacebookShareManagerCredit"), 0);
    EXPECT_EQ(refreshes, 2);

    // A second answer of the same popup books nothing more.
    popup->shared(Value(Table::of({{"isError", false}})));
    // The repeated answer reports success, so the balance stays put only because the popup
    // remembers that it has already paid.
    EXPECT_DOUBLE_EQ(balance("kCreditCoins"), coins + 100);
    runtime.advance(300);
    EXPECT_EQ(stack->getAmountContents(), 1);
}

} // namespace
