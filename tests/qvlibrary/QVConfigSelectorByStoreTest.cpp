/*
 * Checks how the store is chosen from four flags and how that store then picks an entry from a
 * table. Selectors are mostly built directly from flags; the last test uses the shared one, which
 * takes its flags from the global QVStore(). A lookup turns the store name into a key through an
 * optional mapping and falls back to the name itself.
 */
#include "qvlibrary/QVConfigSelectorByStore.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

using engine::Table;
using engine::Value;
using qv::QVConfigSelectorByStore;
using qv::StoreFlags;

namespace {

StoreFlags flags(bool apple, bool google, bool amazon, bool microsoft) {
    StoreFlags f;
    f.apple = apple;
    f.google = google;
    f.amazon = amazon;
    f.microsoft = microsoft;
    return f;
}

TEST(QVConfigSelectorByStoreTest, LastSetFlagInStoreOrderWins) {
    struct Case {
        StoreFlags flags;
        std::optional<std::string> store;
        bool multiple;
    };
    // A later flag replaces an earlier one and a second flag marks the choice as multiple: apple
    // with amazon gives amazon and true. With no flag set there is no store at all.
    const Case cases[] = {
        {flags(false, true, false, false), "google", false},
        {flags(true, false, true, false), "amazon", true},
        {flags(true, true, false, false), "google", true},
        {flags(false, false, false, true), "microsoft", false},
        {flags(true, true, true, true), "microsoft", true},
        {flags(false, false, false, false), std::nullopt, false},
    };
    for (const auto& c : cases) {
        QVConfigSelectorByStore selector(c.flags);
        EXPECT_EQ(selector.getCurrentStore(), c.store) << c.store.value_or("none");
        EXPECT_EQ(selector.getMultipleStoresDetected(), c.multiple) << c.store.value_or("none");
    }
}

TEST(QVConfigSelectorByStoreTest, IndexTableUsesTheMappingOrTheStoreName) {
    // Mapped keys and bare store names stand side by side with different values, so each result
    // tells which key was used.
    const auto map = Table::of({{"urlAndroid", "android-url"},
                                {"microsoft", "ms-id"},
                                {"googleId", "g-id"},
                                {"google", "plain-google"},
                                {"amazon", "plain-amazon"}});
    const auto& mappings = QVConfigSelectorByStore::defaultMappings();
    const auto ads = mappings->get(qv::kStoreMappingAds).asTable();
    const auto gtm = mappings->get(qv::kStoreMappingGtm).asTable();

    QVConfigSelectorByStore google(flags(false, true, false, false));
    // For google the ads mapping leads to urlAndroid and the gtm mapping to googleId; with no
    // mapping the key is google itself.
    EXPECT_EQ(google.indexTable(map, ads), Value("android-url"));
    EXPECT_EQ(google.indexTable(map, gtm), Value("g-id"));
    EXPECT_EQ(google.indexTable(map), Value("plain-google"));

    // gtm has no microsoft entry: the store name itself is the key.
    QVConfigSelectorByStore microsoft(flags(false, false, false, true));
    EXPECT_EQ(microsoft.indexTable(map, gtm), Value("ms-id"));

    QVConfigSelectorByStore none(flags(false, false, false, false));
    // Without a store there is no key to look up, so the result is nil with or without a mapping.
    // A null table gives nil too.
    EXPECT_TRUE(none.indexTable(map, ads).isNil());
    EXPECT_TRUE(none.indexTable(map).isNil());
    EXPECT_TRUE(google.indexTable(nullptr, ads).isNil());
}

TEST(QVConfigSelectorByStoreTest, DefaultMappings) {
    const auto& m = QVConfigSelectorByStore::defaultMappings();
    EXPECT_EQ(m->get("ads")["apple"], Value("urliOS"));
    EXPECT_EQ(m->get("ads")["microsoft"], Value("urlMicrosoft"));
    EXPECT_EQ(m->get("analytics")["apple"], Value("iOS"));
    EXPECT_EQ(m->get("analytics")["google"], Value("android"));
    EXPECT_EQ(m->get("gtm")["amazon"], Value("amazonId"));
    // This gap is what makes the lookup for microsoft above fall back to the store name.
    EXPECT_TRUE(m->get("gtm")["microsoft"].isNil());
}

TEST(QVConfigSelectorByStoreTest, TheSharedChoiceIsMadeOnce) {
    qv::QVStore() = flags(false, true, false, false);
    // reload makes the shared choice anew from the flags just set.
    auto& shared = QVConfigSelectorByStore::reload();
    EXPECT_EQ(shared.getCurrentStore(), std::optional<std::string>("google"));
    qv::QVStore().apple = true;
    EXPECT_EQ(QVConfigSelectorByStore::shared().getCurrentStore(), std::optional<std::string>("google"));
    // This is the telling check: apple with google would still choose google, but a second
    // evaluation would now report several stores.
    EXPECT_FALSE(QVConfigSelectorByStore::shared().getMultipleStoresDetected());
    // The flags and the shared selector are global, so both are put back to no store for the tests
    // that follow; the flags go first because reload reads them.
    qv::QVStore() = {};
    QVConfigSelectorByStore::reload();
}

} // namespace
