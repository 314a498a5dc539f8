// The ad mediation stand-in: the document address it settles on and the no-ads credit.

#include "qvlibrary/RAZoz.hpp"

#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Table;
using engine::Value;

class RAZozTest : public qvtest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        saved_ = qv::QVStore();
        qv::QVStore() = {};
        qv::QVStore().amazon = true;
        qv::QVConfigSelectorByStore::reload();
    }
    void TearDown() override {
        qv::QVStore() = saved_;
        qv::QVConfigSelectorByStore::reload();
        EconomyFixture::TearDown();
    }
    void configure(engine::TablePtr config) {
        setConfig(qv::kRAZozConfigName, [config] { return config->shallowCopy(); });
    }
    qv::StoreFlags saved_;
};

TEST_F(RAZozTest, TheCurrentStoresAddressIsChosen) {
    configure(Table::of({{"urlAndroid", "https://ads.example/and.json"},
                         {"urlAmazon", "https://ads.example/amz.json"},
                         {"noAdsCredit", "kCreditNoAds"}}));
    qv::RAZoz::init();
    EXPECT_EQ(qv::RAZoz::adsUrl(), "https://ads.example/amz.json");
    EXPECT_TRUE(hits.empty());
}

TEST_F(RAZozTest, AMissingOrPlainAddressIsReportedAndNotUsed) {
    const std::pair<Value, const char*> cases[] = {
        {Value(), "Missing ads url for store 'amazon'."},
        {Value(""), "Missing ads url for store 'amazon'."},
        {Value(12), "Missing ads url for store 'amazon'."},
        {Value("http://ads.example/amz.json"), "Ads url for store 'amazon' is not https."},
    };
    for (const auto& [url, hit] : cases) {
        engine::TablePtr config = Table::of({{"urlAndroid", "https://ads.example/and.json"}});
        config->set("urlAmazon", url);
        configure(config);
        hits.clear();
        qv::RAZoz::init();
        EXPECT_FALSE(qv::RAZoz::adsUrl().has_value());
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0], hit);
    }
}

TEST_F(RAZozTest, WithoutAConfigurationNothingIsSetUpOrReported) {
    removeConfig(qv::kRAZozConfigName);
    qv::RAZoz::init();
    EXPECT_FALSE(qv::RAZoz::adsUrl().has_value());
    EXPECT_TRUE(hits.empty());
    EXPECT_FALSE(qv::RAZoz::hasNoAdsCredits());
}

TEST_F(RAZozTest, TheNoAdsCreditAboveZeroRemovesAds) {
    configure(Table::of({{"noAdsCredit", "kCreditNoAds"}}));
    EXPECT_FALSE(qv::RAZoz::hasNoAdsCredits());
    qv::QVCredits().setCredits("kCreditNoAds", Value(1));
    EXPECT_TRUE(qv::RAZoz::hasNoAdsCredits());
    qv::QVCredits().setCredits("kCreditNoAds", Value(0));
    EXPECT_FALSE(qv::RAZoz::hasNoAdsCredits());
    configure(Table::of({{"noAdsCredit", 5}}));
    qv::QVCredits().setCredits("kCreditNoAds", Value(1));
    EXPECT_FALSE(qv::RAZoz::hasNoAdsCredits());
}

} // namespace
