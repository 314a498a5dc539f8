#include "qvlibrary/QVOffers/QVOffersManager.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVOffers/QVOffer.hpp"
#include "qvlibrary/QVShopLink.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"

#include <gtest/gtest.h>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVOffersManager;

namespace {

constexpr double kHour = 3600;
constexpr const char* kOffersFile = "kitchenoffers.json";

TablePtr coinProduct(double price) {
    return Table::of(
        {{"chargeCredits",
          Value(Table::list({Value(Table::of({{"name", "kCreditCoins"}, {"quantity", price}}))}))},
         {"purchaseCredits",
          Value(Table::list({Value(Table::of({{"name", "kCreditChefKit"}, {"quantity", 1}}))}))},
         {"consumable", true}});
}

class QVOffersManagerTest : public qvtest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        runtime = std::make_unique<engine::Runtime>();
        qv::QVTimer::installTimerFunctions();
        setConfig("QVCreditsConfig", [] { return Table::of({{"kCreditCoins", 1000}}); });
        setConfig("QVProductsConfig", [] {
            return Table::of({{"kProductChefKit", Value(coinProduct(500))},
                              {"kProductChefKitDiscount", Value(coinProduct(250))},
                              {"kProductSpiceBox", Value(coinProduct(100))}});
        });
        previousShop_ = qv::QVShopLink::setBuyFunction([this](const qv::ShopBuyRequest& request) {
            bought.push_back(request.product);
            qv::QVNotification::shared().notify(Value(qv::kShopLinkDidBuySignal), {Value(request.product)});
        });
        for (const char* signal : {qv::kQVOfferUpdatedNotification, qv::kQVOfferStopedNotification}) {
            listeners_.push_back(Value([this, signal](const Args& a) {
                const std::string id = a.size() > 1 ? a[1]["offerId"].stringOr("") : "";
                (std::string(signal) == qv::kQVOfferStopedNotification ? stopped : updated).push_back(id);
                return Args{};
            }));
            qv::QVNotification::shared().register_(Value(signal), listeners_.back());
        }
    }
    void TearDown() override {
        for (const char* signal : {qv::kQVOfferUpdatedNotification, qv::kQVOfferStopedNotification,
                                   qv::kShopLinkDidBuySignal, "kKitchenOffers"})
            qv::QVNotification::shared().deregisterAll(Value(signal));
        qv::QVShopLink::setBuyFunction(previousShop_);
        manager.reset();
        qv::QVTimer::cancelAll();
        EconomyFixture::TearDown();
        runtime.reset();
    }

    TablePtr chefKitOffer() {
        return Table::of({
            {"version", 1},
            {"delay", 24},
            {"duration", 3},
            {"conditions",
             Value(Table::list({Value([this](const Args&) { return Args{Value(conditionsHold)}; })}))},
            {"triggers", Value(Table::make())},
            {"product", Value(qv::QVProducts().getProduct("kProductChefKit"))},
            {"discount",
             Value(Table::of({{"value", "50%"},
                              {"product", Value(qv::QVProducts().getProduct("kProductChefKitDiscount"))},
                              {"duration", 1}}))},
            {"onStart", Value([this](const Args& a) {
                 auto offer = a[0].asObjectOf<qv::QVOffer>();
                 discountActiveAtStart = offer && offer->discountActive();
                 ++starts;
                 return Args{};
             })},
        });
    }
    TablePtr spiceBoxOffer() {
        return Table::of({{"version", "a"},
                          {"delay", 1},
                          {"duration", 2},
                          {"conditions", Value(Table::make())},
                          {"triggers", Value(Table::make())},
                          {"product", Value(qv::QVProducts().getProduct("kProductSpiceBox"))},
                          {"keepActiveAfterBuy", true}});
    }
    TablePtr configWith(const std::vector<std::pair<std::string, TablePtr>>& offers) {
        TablePtr priority = Table::make(), configs = Table::make();
        for (const auto& [id, offer] : offers) {
            priority->push(Value(id));
            configs->set(Value(id), Value(offer));
        }
        return Table::of({{"clock", Value(Table::of({{"filename", "kitchenofferclocks.json"},
                                                     {"notificationsPrefix", "kKitchenOffers"},
                                                     {"tickDelay", 1000}}))},
                          {"offersPriority", Value(priority)},
                          {"offersConfig", Value(configs)},
                          {"saveFilename", kOffersFile}});
    }
    void makeManager(const std::vector<std::pair<std::string, TablePtr>>& offers) {
        manager = QVOffersManager::new_(configWith(offers));
    }
    /// Moves the wall clock on and lets the clocks' tick announce the offers' clocks.
    void passHours(double hours) {
        engine::wallclock::advanceOverride(hours * kHour);
        runtime->advance(1000);
    }
    std::vector<std::string> ids(const std::vector<std::shared_ptr<qv::QVOffer>>& offers) {
        std::vector<std::string> out;
        for (const auto& o : offers)
            out.push_back(o->offerId());
        return out;
    }

    std::unique_ptr<engine::Runtime> runtime;
    std::shared_ptr<QVOffersManager> manager;
    std::vector<std::string> updated, stopped;
    std::vector<TablePtr> bought;
    bool conditionsHold = true;
    bool discountActiveAtStart = false;
    int starts = 0;

private:
    qv::ShopBuyFunction previousShop_;
    std::vector<Value> listeners_;
};

TEST_F(QVOffersManagerTest, AFirstOfferStartsWithItsDiscountThenOffersTheProduct) {
    makeManager({{"kOfferChefKit", chefKitOffer()}});
    auto offer = manager->offer("kOfferChefKit");
    EXPECT_FALSE(offer->active());
    updated.clear();
    EXPECT_EQ(ids(manager->checkForActiveOffers()), std::vector<std::string>{"kOfferChefKit"});
    // Once from the announcement of the new clock, once at the end of the update.
    EXPECT_EQ(updated.size(), 2u);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(discountActiveAtStart);
    EXPECT_EQ(offer->getOfferedProduct(), qv::QVProducts().getProduct("kProductChefKitDiscount"));
    EXPECT_EQ(offer->getDiscount()->get("value"), Value("50%"));
    EXPECT_NEAR(offer->getDiscount()->get("remainingTime").asNumber(), kHour * 1000, 1);
    EXPECT_EQ(storedDocument(kOffersFile)["kOfferChefKit"]["lastVersionOffered"], Value(1));

    passHours(0.5);
    EXPECT_EQ(offer->getOfferedProduct(), qv::QVProducts().getProduct("kProductChefKitDiscount"));
    EXPECT_NEAR(*offer->remainingSeconds(), 2.5 * kHour, 1);
    passHours(1);
    EXPECT_TRUE(offer->active());
    EXPECT_FALSE(offer->discountActive());
    EXPECT_FALSE(offer->discountRemainingTime());
    EXPECT_EQ(offer->getOfferedProduct(), qv::QVProducts().getProduct("kProductChefKit"));
    EXPECT_TRUE(stopped.empty());
}

TEST_F(QVOffersManagerTest, AnEndedOfferPostsItsStopOnceAndWaitsForItsDelay) {
    makeManager({{"kOfferChefKit", chefKitOffer()}});
    auto offer = manager->offer("kOfferChefKit");
    manager->checkForActiveOffers();
    passHours(3.01);
    EXPECT_FALSE(offer->active());
    EXPECT_EQ(stopped, std::vector<std::string>{"kOfferChefKit"});
    const Value lastTime = storedDocument(kOffersFile)["kOfferChefKit"]["lastTimeOffered"];
    EXPECT_EQ(lastTime, Value(static_cast<double>(engine::wallclock::osTime())));
    EXPECT_EQ(manager->realWorldClocks()->getClock("kOfferChefKit"), nullptr);
    passHours(1);
    EXPECT_EQ(stopped.size(), 1u);

    passHours(20); // 21 hours after the stop
    EXPECT_TRUE(manager->checkForActiveOffers().empty());
    EXPECT_EQ(starts, 1);
    passHours(3); // 24 hours after the stop
    EXPECT_EQ(manager->checkForActiveOffers().size(), 1u);
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(stopped.size(), 1u);
}

TEST_F(QVOffersManagerTest, ANewVersionRestartsAStoppedOfferAtOnce) {
    makeManager({{"kOfferChefKit", chefKitOffer()}});
    manager->checkForActiveOffers();
    passHours(3.01);
    ASSERT_EQ(stopped.size(), 1u);
    manager.reset();
    restart();
    TablePtr next = chefKitOffer();
    next->set("version", 2);
    makeManager({{"kOfferChefKit", next}});
    EXPECT_EQ(manager->checkForActiveOffers().size(), 1u);
    EXPECT_EQ(storedDocument(kOffersFile)["kOfferChefKit"]["lastVersionOffered"], Value(2));
}

TEST_F(QVOffersManagerTest, BuyingTheDiscountRecordsTheVersionAndEndsTheOffer) {
    makeManager({{"kOfferChefKit", chefKitOffer()}, {"kOfferSpiceBox", spiceBoxOffer()}});
    EXPECT_EQ(ids(manager->checkForActiveOffers()),
              (std::vector<std::string>{"kOfferChefKit", "kOfferSpiceBox"}));
    auto chefKit = manager->offer("kOfferChefKit");
    chefKit->buy();
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0], qv::QVProducts().getProduct("kProductChefKitDiscount"));
    EXPECT_EQ(chefKit->getLastVersionPurchased(), Value(1));
    EXPECT_FALSE(chefKit->active());
    EXPECT_TRUE(stopped.empty()); // a purchase is no stop
    EXPECT_EQ(manager->realWorldClocks()->getClock("kOfferChefKit"), nullptr);
    EXPECT_EQ(storedDocument(kOffersFile)["kOfferChefKit"]["purchaseHistory"][1]["version"], Value(1));
    // The other offer's member of the shared document is kept.
    EXPECT_EQ(storedDocument(kOffersFile)["kOfferSpiceBox"]["lastVersionOffered"], Value("a"));

    // keepActiveAfterBuy leaves the spice box running.
    auto spiceBox = manager->offer("kOfferSpiceBox");
    spiceBox->buy();
    EXPECT_TRUE(spiceBox->active());
    EXPECT_NE(manager->realWorldClocks()->getClock("kOfferSpiceBox"), nullptr);
    EXPECT_EQ(spiceBox->getLastVersionPurchased(), Value("a"));
}

TEST_F(QVOffersManagerTest, AnOfferWhoseConditionsFailIsStoppedByTheNextUpdate) {
    makeManager({{"kOfferChefKit", chefKitOffer()}});
    manager->checkForActiveOffers();
    conditionsHold = false;
    updated.clear();
    EXPECT_TRUE(manager->checkForActiveOffers().empty());
    EXPECT_EQ(stopped.size(), 1u);
    EXPECT_EQ(updated.size(), 1u);
}

TEST_F(QVOffersManagerTest, AfterARestartRunningOffersAreActiveAndEndedOnesAreStopped) {
    makeManager({{"kOfferChefKit", chefKitOffer()}, {"kOfferSpiceBox", spiceBoxOffer()}});
    manager->checkForActiveOffers();
    manager->realWorldClocks()->gameObject_stop();
    manager.reset();
    qv::QVTimer::cancelAll();
    restart();
    engine::wallclock::advanceOverride(2.5 * kHour); // the spice box (2 h) ended meanwhile
    makeManager({{"kOfferChefKit", chefKitOffer()}, {"kOfferSpiceBox", spiceBoxOffer()}});
    EXPECT_TRUE(manager->offer("kOfferChefKit")->active());
    EXPECT_FALSE(manager->offer("kOfferChefKit")->discountActive());
    EXPECT_FALSE(manager->offer("kOfferSpiceBox")->active());
    EXPECT_EQ(stopped, std::vector<std::string>{"kOfferSpiceBox"});
}

} // namespace
