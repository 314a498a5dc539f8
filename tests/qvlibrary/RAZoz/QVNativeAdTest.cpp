/*
 * Checks how native ads are fetched and cached per screen, with one scripted pubnative adapter.
 * Adding the screens starts a run for each screen that has a usable network, and the adapter's
 * answer fills that screen's cache. createNative takes an ad out and starts the next run, so the
 * tests follow the cache, the progress flag and the number of requests together.
 */
#include "qvlibrary/RAZoz/QVNativeAd.hpp"

#include "tests/qvlibrary/RAZoz/AdManagerFixture.hpp"

#include <gtest/gtest.h>

using adtest::DrivenAdapter;
using engine::Table;
using engine::Value;
using qv::AdObject;
using qv::QVNativeAd;

namespace {

class QVNativeAdTest : public adtest::AdManagerFixture {
protected:
    void SetUp() override {
        AdManagerFixture::SetUp();
        pubnative = serve("pubnative");
    }
    QVNativeAd& manager() { return QVNativeAd::shared(); }
    void configure(const engine::TablePtr& screens) {
        manager().addNetwork(entry("pubnative", {{"weight", 1}}));
        manager().addScreensInfo(screens);
    }
    // An entry is either a network name or a table that also carries settings for that screen.
    static Value screenOf(std::initializer_list<Value> networks) {
        return Value(Table::of({{"networks", Value(Table::list(networks))}}));
    }

    std::shared_ptr<DrivenAdapter> pubnative;
};

TEST_F(QVNativeAdTest, TwoAdsAskedOfAScreenHoldingOneGiveTheAdOnceAndStartOneNewRun) {
    configure(Table::of({{"Lobby", screenOf({Value("pubnative")})}}));
    advanceBy(20);
    ASSERT_EQ(pubnative->requests.size(), 1u);
    auto ad = std::make_shared<AdObject>();
    pubnative->requests[0].answer(true, ad);
    // The manager marks the ad with its network when the answer arrives; the test never sets it.
    EXPECT_EQ(ad->network()->name(), "pubnative");

    EXPECT_TRUE(qv::RAZoz::createNative("Lobby"));
    EXPECT_EQ(pubnative->nativesMade, std::vector<qv::AdObjectPtr>{ad});
    // Taking the last ad has already started a new run, so the second ask finds an empty cache and
    // a run in progress.
    EXPECT_TRUE(manager().cacheOnProgress("Lobby"));
    EXPECT_EQ(qv::RAZoz::createNative("Lobby"), nullptr);
    advanceBy(20);
    EXPECT_EQ(pubnative->requests.size(), 2u); // the second ask started no second run
}

TEST_F(QVNativeAdTest, ALateAnswerOrOneForAnotherScreenIsNotCached) {
    configure(Table::of({{"Lobby", screenOf({Value("pubnative")})}}));
    advanceBy(20);
    // After 16 s the run has been given up, as the progress flag shows, but the adapter's callback
    // can still be called.
    advanceBy(16000);
    EXPECT_FALSE(manager().cacheOnProgress("Lobby"));
    pubnative->requests[0].answer(true, std::make_shared<AdObject>());
    EXPECT_TRUE(manager().cacheOf("Lobby")->empty());

    EXPECT_EQ(manager().createNative("Lobby", Table::make()), nullptr); // starts a new run
    advanceBy(20);
    ASSERT_EQ(pubnative->requests.size(), 2u);
    // Answers Lobby's request with an ad made for Kitchen. It is not cached, and the run stays in
    // progress.
    pubnative->requests[1].answer(true, std::make_shared<AdObject>(Value(), std::string("Kitchen")));
    EXPECT_TRUE(manager().cacheOnProgress("Lobby"));
    EXPECT_TRUE(manager().cacheOf("Lobby")->empty());
}

TEST_F(QVNativeAdTest, ScreenRecordsAndUnknownOrEmptyScreensFollowTheirOwnRules) {
    // Quiet lists a network with weight 0 and priority 0, which leaves nothing to choose from, so
    // it is reported just like Empty.
    configure(Table::of(
        {{"Quiet", screenOf({Value(Table::of(
                       {{"name", "pubnative"}, {"nativeWeight", 0}, {"nativeBackfillPriority", 0}}))})},
         {"Lobby", screenOf({Value("pubnative")})},
         {"Empty", Value(Table::make())}}));
    EXPECT_TRUE(printed("RAZoz - QVNativeAd :: WARNING :: No networks configured for Quiet"));
    EXPECT_TRUE(printed("RAZoz - QVNativeAd :: WARNING :: No networks configured for Empty"));
    advanceBy(20);
    // Of the three screens Lobby alone leads to a request.
    ASSERT_EQ(pubnative->requests.size(), 1u);
    EXPECT_EQ(pubnative->requests[0].screen, "Lobby");
    const auto network = qv::NetworkLoader::shared().getInstance("pubnative");
    // The test gives no priority for pubnative, and the zero set for Quiet does not reach Lobby.
    EXPECT_EQ(network->getConfigurationField("native", std::string("Lobby"), "backfillPriority"), Value(1));

    // Clears the earlier warnings so that the count covers this single call, which prints the line
    // twice.
    log.lines.clear();
    EXPECT_EQ(qv::RAZoz::createNative("Nowhere"), nullptr);
    EXPECT_EQ(count("RAZoz - QVNativeAd :: WARNING :: Unknown screen Nowhere"), 2u);
}

} // namespace
