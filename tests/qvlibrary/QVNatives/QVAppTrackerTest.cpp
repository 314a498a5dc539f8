/*
 * Checks that purchases are reported to the app tracking plug-in with a shortened product id, and
 * that its answer returns to the caller. The fixture supplies the bundle id, the developer key and
 * the store id that QVAppTracker::load() and the shortening depend on. Reports go through
 * qv::appTrackerLogPurchase, and the tests compare the calls recorded under the plug-in's name.
 */
#include "qvlibrary/QVNatives/QVAppTracker.hpp"

#include "engine/files/Files.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVPurchaseAnalyticsCalls.hpp"
#include "tests/qvlibrary/AnalyticsFixture.hpp"

#include <gtest/gtest.h>

using qv::QVAppTracker;
using Strings = std::vector<std::string>;

namespace {

class QVAppTrackerTest : public qvtest::AnalyticsFixture {
protected:
    // The base class comes first, then the settings file is written, and only then is it reloaded,
    // so that the bundle id used for shortening is the one given here.
    void SetUp() override {
        AnalyticsFixture::SetUp();
        testsupport::writeFile(engine::files::pathFor("QVBuildSettings.json", engine::files::Folder::Resource),
                               R"({"version":"1.0","bundleId":"com.example.pottlebrook"})");
        qv::QVBuildSettingsInfo::reload();
        setConfig("QVAnalyticsConfig", [] { return engine::Table::of({{"appTrackerDevKey", "dev-key-from-settings"}}); });
        savedAppStoreId_ = qv::configQV().appstoreID;
        qv::configQV().appstoreID = "123456789";
    }
    void TearDown() override {
        qv::configQV().appstoreID = savedAppStoreId_;
        AnalyticsFixture::TearDown();
        // Comes after the base class has cleaned up, so the build settings are read afresh instead
        // of keeping this test's bundle id.
        qv::QVBuildSettingsInfo::reload();
    }
    static Strings pluginCalls() { return callsOf(qv::kAppTrackerPluginName); }

private:
    std::optional<std::string> savedAppStoreId_;
};

TEST_F(QVAppTrackerTest, ProductIdsLoseTheBundlePrefixAndKeepTheirLast45Characters) {
    const std::string fifty = "abcdefghij0123456789abcdefghij0123456789abcdefghij";
    ASSERT_EQ(fifty.size(), 50u);
    struct Case {
        std::string id, shortened;
    };
    // The first id has 46 characters, 24 of them the prefix with its dot. Cutting to 45 first
    // would damage the prefix so that it no longer matched, so the prefix has to go before the
    // cut. The 50-character id loses its first 5 characters, and an id without the prefix that is
    // short enough stays as it is.
    const Case cases[] = {
        {"com.example.pottlebrook.iap.softcurrency.pack1", "iap.softcurrency.pack1"},
        {fifty, fifty.substr(5)},
        {"com.example.pottlebrook." + fifty, fifty.substr(5)},
        {"iap.hardcurrency.pack2", "iap.hardcurrency.pack2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVAppTracker::shortenProductId(c.id), c.shortened) << c.id;
}

TEST_F(QVAppTrackerTest, PurchasesReachThePluginWithTheShortenedIdAndItsAnswerGoesToTheShop) {
    QVAppTracker::load();
    EXPECT_TRUE(qv::appTrackerLogPurchase("com.example.pottlebrook.iap.softcurrency.pack1", 1.99, "USD"));
    EXPECT_EQ(pluginCalls(), (Strings{"init(dev-key-from-settings|123456789)",
                                      "logPurchase(iap.softcurrency.pack1|1.99|USD)"}));
    // The key is never printed.
    for (const auto& line : log.lines)
        EXPECT_EQ(line.find("dev-key-from-settings"), std::string::npos) << line;
}

TEST_F(QVAppTrackerTest, WithoutThePluginOrInADebugBuildNothingIsReportedAndTheAnswerIsFalse) {
    qv::configQV().debug = true;
    QVAppTracker::load();
    EXPECT_FALSE(qv::appTrackerLogPurchase("com.example.pottlebrook.iap.softcurrency.pack1", 1.99, "USD"));
    // Not even init is recorded, so a debug build leaves the plug-in alone from load() onwards.
    EXPECT_TRUE(pluginCalls().empty());

    // Clears the state of the debug load, so the second load() decides anew, this time with the
    // plug-in unregistered.
    QVAppTracker::reset();
    qv::configQV().debug = false;
    engine::plugins::unregisterPlugin(qv::kAppTrackerPluginName);
    QVAppTracker::load();
    EXPECT_FALSE(qv::appTrackerLogPurchase("com.example.pottlebrook.iap.softcurrency.pack1", 1.99, "USD"));
    EXPECT_TRUE(pluginCalls().empty());
}

} // namespace
