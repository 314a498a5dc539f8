// The ad and analytics configuration of the game, by store, as the ad mediation reads it.

#include "game/BuildSettings.hpp"
#include "game/QVConfig.hpp"
#include "game/QVConfig/QVAnalyticsConfig.hpp"
#include "game/QVConfig/RAZozConfig.hpp"
#include "qvlibrary/RAZoz.hpp"
#include "tests/game/GameConfigFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Value;

class AdsAndAnalyticsConfigTest : public gametest::GameConfigFixture {
protected:
    void SetUp() override {
        GameConfigFixture::SetUp();
        game::registerRAZozConfigModule(registry());
        game::registerQVAnalyticsConfigModule(registry());
    }
    void TearDown() override {
        for (const char* name : {game::kRAZozConfigModule, game::kQVAnalyticsConfigModule}) {
            qv::unrequire(name);
            registry().unregisterModule(name);
        }
        GameConfigFixture::TearDown();
    }
    void runAs(const std::string& store) {
        actAsStore(store);
        game::loadQVConfig();
        qv::QVConfigSelectorByStore::reload();
    }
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
    const game::BuildSettings& s = game::buildSettings();
    const Case cases[] = {
        {"google", "/ads/pottlebrook-ads-and.json", s.propertyIdAndroid},
        {"apple", "/ads/pottlebrook-ads-ios.json", s.propertyIdIOS},
        {"amazon", "/ads/pottlebrook-ads-amz.json", s.propertyIdAmazon},
        {"microsoft", "/ads/pottlebrook-ads-wp.json", s.propertyIdMicrosoft},
    };
    for (const Case& c : cases) {
        runAs(c.store);
        EXPECT_EQ(forStore(game::kRAZozConfigModule, qv::kStoreMappingAds), Value(s.adsServer + c.adsEnding))
            << c.store;
        EXPECT_EQ(forStore(game::kQVAnalyticsConfigModule, qv::kStoreMappingAnalytics, "propertyId"),
                  Value(c.propertyId))
            << c.store;
        qv::RAZoz::init();
        EXPECT_EQ(qv::RAZoz::adsUrl(), s.adsServer + c.adsEnding) << c.store;
    }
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
        ASSERT_EQ(id.size(), 14u) << id;
        EXPECT_EQ(id.substr(2), ending);
    }
    for (const std::string& host : {s.adsServer, s.analyticsServer, s.fileServer, s.downloadUrl})
        EXPECT_EQ(host.rfind("https://", 0), 0u) << host;

    Value analytics = qv::require(game::kQVAnalyticsConfigModule);
    EXPECT_EQ(analytics["url"], Value(s.analyticsServer + "/json/pottlebrook.json"));
    EXPECT_EQ(analytics["flurry"]["android"], Value(s.analyticsKeyAndroid));
    EXPECT_TRUE(analytics["omniataApiKey"].isNil());
    Value ads = qv::require(game::kRAZozConfigModule);
    EXPECT_EQ(ads["noAdsCredit"], Value("kCreditNoAds"));
    EXPECT_EQ(ads["removeAdsProductName"], Value("kProductRemoveAds"));
    EXPECT_TRUE(ads["disableDummyOnSimulator"].isNil());
}

TEST_F(AdsAndAnalyticsConfigTest, WithoutTheStoresAddressTheMediationReportsIt) {
    runAs("google");
    setConfig("RAZozConfig", [] {
        engine::TablePtr config = game::makeRAZozConfig();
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
    EXPECT_EQ(qv::QVCredits().getCredits("kCreditNoAds"), Value(100));
    EXPECT_TRUE(qv::RAZoz::hasNoAdsCredits());
}

} // namespace
