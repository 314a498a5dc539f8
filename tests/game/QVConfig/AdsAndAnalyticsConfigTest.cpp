// The ad and analytics configuration of the game, by store, as the ad mediation reads it.

#include "game/BuildSettings.hpp"
#include "game/QVConfig.hpp"
#include "game/QVConfig/QVAnalyticsConfig.hpp"
#include "game/QVConfig/RAZozConfig.hpp"
#include "engine/data/Network.hpp"
#include "qvlibrary/RAZoz.hpp"
#include "tests/game/GameConfigFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Value;

// Adds the ad and analytics modules to the game configuration of the base fixture, whose hits list
// collects the messages the library reports.
class AdsAndAnalyticsConfigTest : public gametest::GameConfigFixture {
protected:
    // The base fixture goes first here and last in TearDown, so the two modules live entirely
    // within its registry's setup.
    void SetUp() override {
        GameConfigFixture::SetUp();
        game::registerRAZozConfigModule(registry());
        game::registerQVAnalyticsConfigModule(registry());
    }
    void TearDown() override {
        for (const char* name : {game::kRAZozConfigModule, game::kQVAnalyticsConfigModule}) {
            // The loaded value is dropped along with the loader; a value left loaded would carry
            // one test's settings into the next.
            qv::unrequire(name);
            registry().unregisterModule(name);
        }
        GameConfigFixture::TearDown();
    }
    // The order matters: the store is set first, the configuration is then loaded for it, and the
    // selector reloads last so that it picks entries for the new store.
    void runAs(const std::string& store) {
        actAsStore(store);
        game::loadQVConfig();
        qv::QVConfigSelectorByStore::reload();
    }
    /// The default settings with the servers a real deployment sets.
    static game::BuildSettings deployed() {
        // Works on a copy, so the default settings that other tests compare against stay
        // unchanged.
        game::BuildSettings s = game::buildSettings();
        s.adsServer = "https://ads.deployed.test";
        s.analyticsServer = "https://analytics.deployed.test";
        return s;
    }
    /// The ad and analytics configuration modules as a build with these settings gives them.
    void useSettings(const game::BuildSettings& s) {
        // The settings are captured by value because the loaders can run after the caller's own
        // object is gone.
        setConfig("RAZozConfig", [s] { return game::makeRAZozConfigFor(s); });
        setConfig("QVAnalyticsConfig", [s] { return game::makeAnalyticsConfigFor(s); });
    }
    // Picks the current store's entry out of a configuration table, using the default mapping for
    // the kind of entry asked for. Call runAs first, as the answer depends on the store. With a
    // field the lookup happens in that nested table, and a store without an entry gives nil.
    static Value forStore(const char* module, const char* mapping, const char* field = nullptr) {
        engine::TablePtr config = qv::require(module).asTable();
        if (field) config = config->get(field).asTable();
        return qv::QVConfigSelectorByStore::shared().indexTable(
            config, qv::QVConfigSelectorByStore::defaultMappings()->get(mapping).tableOr());
    }
};

TEST_F(AdsAndAnalyticsConfigTest, EachStoreHasItsOwnAdDocumentAndAnalyticsIds) {
    struct Case {
        const char* store;
        const char* adsEnding;
        std::string propertyId;
    };
    // A deployment's settings: the default build has no ad or analytics server.
    const game::BuildSettings s = deployed();
    // The settings are put in place before the loop, so each store's runAs works with the deployed
    // servers.
    useSettings(s);
    const Case cases[] = {
        {"google", "/ads/pottlebrook-ads-and.json", s.propertyIdAndroid},
        {"apple", "/ads/pottlebrook-ads-ios.json", s.propertyIdIOS},
        {"amazon", "/ads/pottlebrook-ads-amz.json", s.propertyIdAmazon},
        {"microsoft", "/ads/pottlebrook-ads-wp.json", s.propertyIdMicrosoft},
    };
    for (const Case& c : cases) {
        runAs(c.store);
        // The expected address is the deployed server followed by the store's own ending; only the
        // last letters of the file name tell the stores apart.
        EXPECT_EQ(forStore(game::kRAZozConfigModule, qv::kStoreMappingAds), Value(s.adsServer + c.adsEnding))
            << c.store;
        EXPECT_EQ(forStore(game::kQVAnalyticsConfigModule, qv::kStoreMappingAnalytics, "propertyId"),
                  Value(c.propertyId))
            << c.store;
        // The mediation is started again for each store, and has to arrive at the same address as
        // the direct lookup above.
        qv::RAZoz::init();
        EXPECT_EQ(qv::RAZoz::adsUrl(), s.adsServer + c.adsEnding) << c.store;
    }
    // Finding an address for each store must not leave any report behind.
    EXPECT_TRUE(hits.empty());
    // No analytics application key for the Microsoft store.
    EXPECT_TRUE(forStore(game::kQVAnalyticsConfigModule, qv::kStoreMappingAnalytics, "flurry").isNil());
}

TEST_F(AdsAndAnalyticsConfigTest, TheDefaultBuildSettings) {
    const game::BuildSettings& s = game::buildSettings();
    EXPECT_EQ(s.analyticsKeyAndroid, "HJT5QXWB8LRZ2MC7PDKN");
    EXPECT_EQ(s.analyticsKeyIOS, "ZRN4DPKQ9WXC3TLM6BHJ");
    EXPECT_EQ(s.analyticsKeyAmazon, "QMWZ7K2TLXH6PRD3NCAF");
    const std::pair<std::string, const char*> ids[] = {{s.propertyIdIOS, "-40517293-11"},
                                                       {s.propertyIdAndroid, "-40517293-12"},
                                                       {s.propertyIdAmazon, "-40517293-13"},
                                                       {s.propertyIdMicrosoft, "-40517293-14"}};
    for (const auto& [id, ending] : ids) {
        // The length is asserted first because substr throws when its start lies past the end of
        // the string. Fourteen characters are a prefix of two and the twelve of the ending.
        ASSERT_EQ(id.size(), 14u) << id;
        EXPECT_EQ(id.substr(2), ending);
    }
    // The servers the game would ask by itself are a deployment's to set.
    for (const std::string& host : {s.adsServer, s.analyticsServer, s.fileServer, s.webHost, s.socialGraphUrl})
        EXPECT_EQ(host, "");
    // Searching backwards from position 0 can match at the very start alone, so this asks whether
    // the address begins with https.
    EXPECT_EQ(s.downloadUrl.rfind("https://", 0), 0u) << s.downloadUrl;

    // The module is built from the default settings. Without an analytics server its url is absent
    // altogether, not a path with no host in front; the deployed settings below do give one.
    Value analytics = qv::require(game::kQVAnalyticsConfigModule);
    EXPECT_TRUE(analytics["url"].isNil());
    EXPECT_EQ(game::makeAnalyticsConfigFor(deployed())->get("url"),
              Value("https://analytics.deployed.test/json/pottlebrook.json"));
    EXPECT_EQ(analytics["flurry"]["android"], Value(s.analyticsKeyAndroid));
    EXPECT_TRUE(analytics["omniataApiKey"].isNil());
    Value ads = qv::require(game::kRAZozConfigModule);
    EXPECT_EQ(ads["noAdsCredit"], Value("kCreditNoAds"));
    EXPECT_EQ(ads["removeAdsProductName"], Value("kProductRemoveAds"));
    EXPECT_TRUE(ads["disableDummyOnSimulator"].isNil());
}

// A build without an ad server: the mediation asks for nothing, reports nothing, and no screen
// asks for an interstitial (so none is refused with a warning).
TEST_F(AdsAndAnalyticsConfigTest, WithoutAnAdServerNothingIsAskedForOrReported) {
    for (const char* store : {"google", "apple", "amazon", "microsoft"}) {
        SCOPED_TRACE(store);
        runAs(store);
        // Reports are cleared for each store, so a message left by the store before cannot count
        // against this one.
        hits.clear();
        // The counter runs on across requests, so the test compares it with its value before the
        // start instead of expecting zero.
        const std::uint64_t before = engine::data::Network::requestCount();
        qv::RAZoz::init();
        EXPECT_FALSE(qv::RAZoz::adsUrl().has_value());
        EXPECT_TRUE(hits.empty());
        EXPECT_FALSE(qv::RAZoz::shouldShowAds());
        // The call must decline quietly: it returns false and, by the check below, sends no
        // request.
        EXPECT_FALSE(qv::RAZoz::showInterstitialIfNoCredits("HomeScreen"));
        EXPECT_EQ(engine::data::Network::requestCount(), before);
    }
}

TEST_F(AdsAndAnalyticsConfigTest, WithoutTheStoresAddressTheMediationReportsIt) {
    runAs("google");
    setConfig("RAZozConfig", [] {
        engine::TablePtr config = game::makeRAZozConfigFor(deployed());
        // The server is set here and just the Google store's entry is gone. Unlike a build without
        // any server, which stays silent, this has to be reported once.
        config->remove("urlAndroid");
        return config;
    });
    qv::RAZoz::init();
    EXPECT_FALSE(qv::RAZoz::adsUrl().has_value());
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], "Missing ads url for store 'google'.");
}

TEST_F(AdsAndAnalyticsConfigTest, BoughtAdRemovalMeansNoAdsCredits) {
    runAs("google");
    EXPECT_FALSE(qv::RAZoz::hasNoAdsCredits());
    qv::QVProducts().buyProduct(qv::QVProducts().getProduct("kProductRemoveAds"), true);
    // The purchase grants 100 credits, and the mediation reads that balance to decide that ads are
    // off.
    EXPECT_EQ(qv::QVCredits().getCredits("kCreditNoAds"), Value(100));
    EXPECT_TRUE(qv::RAZoz::hasNoAdsCredits());
}

} // namespace
