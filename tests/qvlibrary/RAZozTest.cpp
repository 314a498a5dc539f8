// The ads facade: the document address it settles on, the no-ads credit, and the mediation set up
// from the remote document.

#include "qvlibrary/RAZoz.hpp"

#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Table;
using engine::Value;

// Covers the facade without any download. The store flags are global, so they are saved before
// each test and put back after it, and the by-store selector is reloaded after both changes so
// that it does not go on choosing by the earlier flags.
class RAZozTest : public qvtest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        saved_ = qv::QVStore();
        // All flags are cleared first, which leaves Amazon as the one store set.
        qv::QVStore() = {};
        qv::QVStore().amazon = true;
        qv::QVConfigSelectorByStore::reload();
    }
    void TearDown() override {
        qv::QVStore() = saved_;
        qv::QVConfigSelectorByStore::reload();
        EconomyFixture::TearDown();
    }
    // The provider hands out a shallow copy on each run, so code that changes the top level of its
    // configuration does not change the test's table.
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
    // A chosen address must not leave any report behind; init without a network argument is enough
    // to settle it.
    EXPECT_TRUE(hits.empty());
}

// Each case has a sound Android address next to the bad Amazon one, so an empty adsUrl also shows
// that the address of another store is not taken instead.
TEST_F(RAZozTest, AMissingOrPlainAddressIsReportedAndNotUsed) {
    const std::pair<Value, const char*> cases[] = {
        {Value(), "Missing ads url for store 'amazon'."},
        {Value(""), "Missing ads url for store 'amazon'."},
        {Value(12), "Missing ads url for store 'amazon'."},
        {Value("http://ads.example/amz.json"), "Ads url for store 'amazon' is not https."},
        {Value("http://127.0.0.1.example/amz.json"), "Ads url for store 'amazon' is not https."},
        {Value("http://user@127.0.0.1/amz.json"), "Ads url for store 'amazon' is not https."},
    };
    for (const auto& [url, hit] : cases) {
        engine::TablePtr config = Table::of({{"urlAndroid", "https://ads.example/and.json"}});
        config->set("urlAmazon", url);
        configure(config);
        // Cleared for each case, so the count of 1 below belongs to this init alone.
        hits.clear();
        qv::RAZoz::init();
        EXPECT_FALSE(qv::RAZoz::adsUrl().has_value());
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0], hit);
    }
}

// A missing configuration is a valid state, unlike a missing address: no report is made, and the
// calls for showing ads answer false or null. The closing reset has to work with nothing set up as
// well.
TEST_F(RAZozTest, WithoutAConfigurationNothingIsSetUpOrReported) {
    removeConfig(qv::kRAZozConfigName);
    qv::RAZoz::init();
    EXPECT_FALSE(qv::RAZoz::adsUrl().has_value());
    EXPECT_TRUE(hits.empty());
    EXPECT_FALSE(qv::RAZoz::hasNoAdsCredits());
    EXPECT_FALSE(qv::RAZoz::showInterstitialIfNoCredits("HomeScreen"));
    EXPECT_EQ(qv::RAZoz::createNativeIfNoCredits("Lobby"), nullptr);
    qv::RAZoz::reset();
}

TEST_F(RAZozTest, TheNoAdsCreditAboveZeroRemovesAds) {
    configure(Table::of({{"noAdsCredit", "kCreditNoAds"}}));
    EXPECT_FALSE(qv::RAZoz::hasNoAdsCredits());
    qv::QVCredits().setCredits("kCreditNoAds", Value(1));
    EXPECT_TRUE(qv::RAZoz::hasNoAdsCredits());
    qv::QVCredits().setCredits("kCreditNoAds", Value(0));
    EXPECT_FALSE(qv::RAZoz::hasNoAdsCredits());
    // The credit's name must be text. With 5 as the name the answer is false, although
    // kCreditNoAds itself stands at 1.
    configure(Table::of({{"noAdsCredit", 5}}));
    qv::QVCredits().setCredits("kCreditNoAds", Value(1));
    EXPECT_FALSE(qv::RAZoz::hasNoAdsCredits());
}

} // namespace

// ---- the facade over the remote document ---------------------------------------------------------

#include "engine/data/Network.hpp"
#include "engine/display/Texture.hpp"
#include "engine/services/KeyStore.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/RAZoz/Modules/QVDummyBanner.hpp"
#include "qvlibrary/RAZoz/Modules/QVDummyIncentivizedInterstitial.hpp"
#include "qvlibrary/RAZoz/Modules/QVDummyInterstitial.hpp"
#include "qvlibrary/RAZoz/QVBanner.hpp"
#include "qvlibrary/RAZoz/QVIncentivizedInterstitial.hpp"
#include "qvlibrary/RAZoz/QVInterstitial.hpp"
#include "qvlibrary/RAZoz/QVNativeAd.hpp"
#include "tests/engine/display/ImageTestFiles.hpp"
#include "tests/qvlibrary/AssertionText.hpp"
#include "tests/qvlibrary/RAZoz/AdManagerFixture.hpp"
#include "tests/support/LocalHttpServer.hpp"

#include <filesystem>

namespace {

/// The facade started against the local HTTP server, which serves the document at the Amazon
/// store's address; the library's dummy networks can draw (a close-button image in the library's
/// assets).
class RAZozDocumentTest : public adtest::AdManagerFixture {
protected:
    // The order matters: the base fixture comes first, the image is written into the folder that
    // libAssetsFolder then names, and the dummy modules are registered before a test can start the
    // facade.
    void SetUp() override {
        AdManagerFixture::SetUp();
        saved_ = qv::QVStore();
        qv::QVStore() = {};
        qv::QVStore().amazon = true;
        qv::QVConfigSelectorByStore::reload();
        // The folder has to exist before the image is written into it.
        std::filesystem::create_directories(temp.path() / "resources" / "qvlibrary" / "QVAssets");
        graphicstest::writePng((temp.path() / "resources" / "qvlibrary" / "QVAssets" / "QVClose_button.png").string(),
                               44, 44, [](int, int) -> Uint32 { return 0xFF0000FF; });
        previousAssets_ = qv::configQV().libAssetsFolder;
        qv::configQV().libAssetsFolder = "qvlibrary/QVAssets/";
        qv::QVScreenDimensions::load(*runtime);
        qv::QVStyle::load();
        auto& registry = qv::ModuleRegistry::shared();
        qv::QVDummyBanner::registerModule(registry);
        qv::QVDummyInterstitial::registerModule(registry);
        qv::QVDummyIncentivizedInterstitial::registerModule(registry);
        useAddress(server.url("/ads/pottlebrook-ads-amz.json"));
    }
    // Takes things down roughly in reverse: the facade is reset while its modules, style and
    // screen dimensions are still there, and only then are those removed and the saved globals
    // restored.
    void TearDown() override {
        qv::RAZoz::reset();
        // The registry key is the library path followed by the module's own path, so the bare
        // kModulePath would not match.
        for (const char* path : {qv::QVDummyBanner::kModulePath, qv::QVDummyInterstitial::kModulePath,
                                 qv::QVDummyIncentivizedInterstitial::kModulePath})
            qv::ModuleRegistry::shared().forget(qv::configQV().libPath + path);
        qv::QVBackKeyListeners::resetShared();
        qv::QVStyle::resetDefaultStyleSheet();
        qv::QVScreenDimensions::unload();
        qv::QVStore() = saved_;
        qv::QVConfigSelectorByStore::reload();
        qv::configQV().libAssetsFolder = previousAssets_;
        AdManagerFixture::TearDown();
        // The cache outlives a test, so it is emptied to keep images of this test's files from
        // being used by the next one.
        engine::TextureCache::instance().clear();
    }

    // The address is captured by value, as the provider can run long after this call has returned.
    void useAddress(const std::string& url) {
        setConfig(qv::kRAZozConfigName, [url] {
            return Table::of({{"urlAmazon", url}, {"noAdsCredit", "kCreditNoAds"}});
        });
    }
    /// Starts the facade with `body` served and lets the download end.
    void start(const std::string& body, int status = 200) {
        // The answer is set before init, because init starts the download.
        server.answer(status, body, "Content-Type: application/json\r\n");
        qv::RAZoz::init(&network);
        testsupport::runUntilIdle(network);
        // A fatal assertion in a helper leaves only the helper, so the calling test still goes on
        // after a failure here.
        ASSERT_EQ(network.activeCount(), 0u);
    }

    // Declared before the network, so it is destroyed after it and outlives any transfer the
    // network still holds.
    testsupport::LocalHttpServer server;
    engine::data::Network network;

private:
    qv::StoreFlags saved_;
    std::optional<std::string> previousAssets_;
};

// The first two interstitial calls are skipped, and the chance of 1 leaves nothing to luck from
// the third call on. The banner type is there for the suspend test.
const std::string kInterstitialDocument = R"({
  "configs": {"interstitial": {"showAfterCalls": 2}},
  "networks": [{"name": "mopub", "enabled": true, "type": ["interstitial", "banner"], "weight": 1}],
  "types": {"interstitials": {"HomeScreen": {"prob": 1}}}
})";

// In each case the facade must stay unconfigured and show nothing. A JSON list gets the message of
// a failed download, since it does decode but is no object; the invalid-json message is for text
// that cannot be decoded.
TEST_F(RAZozDocumentTest, AFailedDownloadOrABodyThatIsNoJsonLeavesTheMediationUnconfigured) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        const char* printed;
    };
    // The 404 case carries a sound document, which shows that the status alone is enough to refuse
    // it.
    const Case cases[] = {
        {"empty body", 200, "", "RAZoz :: Error ::  Download of ads information failed"},
        {"error status", 404, kInterstitialDocument, "RAZoz :: Error ::  Download of ads information failed"},
        {"not JSON", 200, "<html>maintenance</html>", "RAZoz :: Error :: Ad info response contained invalid json"},
        {"a JSON list", 200, "[1, 2]", "RAZoz :: Error ::  Download of ads information failed"},
    };
    // The network is made available, so that a missing module cannot be the reason why nothing
    // shows.
    serve("mopub");
    for (const Case& c : cases) {
        log.lines.clear();
        start(c.body, c.status);
        EXPECT_TRUE(printed(c.printed)) << c.what;
        EXPECT_FALSE(qv::RAZoz::isConfigured()) << c.what;
        // Three calls are one more than the document's showAfterCalls of 2, so a mediation set up
        // by mistake would get past the skipped calls and be noticed.
        for (int call = 0; call < 3; ++call) EXPECT_FALSE(qv::RAZoz::showInterstitial("HomeScreen")) << c.what;
    }
    // A refused connection.
    testsupport::RefusingPort refusing;
    useAddress(refusing.url("/ads/pottlebrook-ads-amz.json"));
    // The lines of the last case hold the same message, so without clearing them the check below
    // would pass on old output.
    log.lines.clear();
    qv::RAZoz::init(&network);
    testsupport::runUntilIdle(network);
    EXPECT_TRUE(printed("RAZoz :: Error ::  Download of ads information failed"));
    EXPECT_FALSE(qv::RAZoz::showInterstitial("HomeScreen"));
}

// With showAfterCalls at 2, calls one and two answer false and each print the warning, and call
// three answers true. Both ways of showing an interstitial share the one counter.
TEST_F(RAZozDocumentTest, TheFirstCallsAreSkippedAsTheDocumentSays) {
    auto mopub = serve("mopub");
    start(kInterstitialDocument);
    ASSERT_TRUE(qv::RAZoz::isConfigured());
    EXPECT_FALSE(qv::RAZoz::showInterstitial("HomeScreen"));
    EXPECT_FALSE(qv::RAZoz::showInterstitialIfNoCredits("HomeScreen"));
    EXPECT_EQ(count("RAZoz :: WARNING :: Still skipping calls"), 2u);
    EXPECT_TRUE(qv::RAZoz::showInterstitialIfNoCredits("HomeScreen")); // waits for mopub
    // Ad removal bought during the run: the credit is read at each call.
    qv::QVCredits().setCredits("kCreditNoAds", Value(1));
    EXPECT_FALSE(qv::RAZoz::showInterstitialIfNoCredits("HomeScreen"));
    // Skipped calls are counted and the call refused for the credit is not: two skipped and one
    // accepted make 3 out of four calls.
    EXPECT_EQ(qv::QVInterstitial::shared().interstitialInfo()->get("showCount"), Value(3));
}

TEST_F(RAZozDocumentTest, PartsThatFailTheCheckAreLeftOutAndReportedAndTheRestIsSetUp) {
    serve("mopub");
    serve("inmobi");
    start(R"({
      "networks": [{"name": "mopub", "enabled": true, "type": ["interstitial"], "weight": -1},
                   {"name": "inmobi", "enabled": true, "type": ["interstitial"], "weight": 1}],
      "types": {"interstitials": {"Lobby": {"prob": 7}, "HomeScreen": {"prob": 1}}}
    })");
    ASSERT_TRUE(qv::RAZoz::isConfigured());
    // One report for the weight of -1 and one for the chance of 7.
    EXPECT_EQ(hits.size(), 2u);
    const auto& loader = qv::NetworkLoader::shared();
    // The network with the bad weight is dropped as a whole entry, so it is not initialized for
    // any of its types here.
    EXPECT_FALSE(loader.isInitializedForType("mopub", "interstitial"));
    EXPECT_TRUE(loader.isInitializedForType("inmobi", "interstitial"));
    const auto& screens = qv::QVInterstitial::shared().screens();
    EXPECT_TRUE(screens.count("HomeScreen"));
    EXPECT_FALSE(screens.count("Lobby"));
}

// The credit is set before the start, so banners, interstitials and native ads are not set up at
// all, while the rewarded network is. The test then plays one video through to its callback and
// its event.
TEST_F(RAZozDocumentTest, WithTheNoAdsCreditOnlyRewardedVideosAreSetUpAndTheWatchedVideoIsReported) {
    auto mopub = serve("mopub");
    auto pubnative = serve("pubnative");
    qv::QVCredits().setCredits("kCreditNoAds", Value(1));
    start(R"({
      "networks": [
        {"name": "mopub", "enabled": true, "type": ["banner", "interstitial"], "weight": 1},
        {"name": "pubnative", "enabled": true, "type": ["native"], "weight": 1},
        {"name": "dummyIncentivizedInterstitial", "enabled": true, "type": ["incentivizedInterstitial"],
         "weight": 1, "networkParams": {"downloadDelay": 100}}],
      "types": {"interstitials": {"HomeScreen": {"prob": 1}}, "native": {"Lobby": {"networks": ["pubnative"]}}}
    })");
    ASSERT_TRUE(qv::RAZoz::isConfigured());
    EXPECT_TRUE(qv::QVBanner::shared().loadedNetworks().empty());
    EXPECT_TRUE(qv::QVNativeAd::shared().loadedNetworks().empty());
    EXPECT_FALSE(qv::NetworkLoader::shared().isInitializedForType("mopub", "interstitial"));
    // The network is not only unused: its init is not called either.
    EXPECT_EQ(mopub->initCalls, 0);
    EXPECT_FALSE(qv::RAZoz::hasIncentivizedOfferAvailable());
    // The dummy takes 100 to download, so the offer is missing at first and there after 150.
    advanceBy(150);
    ASSERT_TRUE(qv::RAZoz::hasIncentivizedOfferAvailable());
    EXPECT_EQ(qv::RAZoz::getIncentivizedOfferTypesAvaible(),
              std::vector<std::string>{"kRAZozIncentivizedInterstitialType"});

    const auto& pool = qv::QVIncentivizedInterstitial::shared().pool()->storage();
    ASSERT_FALSE(pool.empty());
    ASSERT_FALSE(pool.front().second.empty());
    // Taken from the pool before the offer is shown, because the test needs this object later to
    // reach the view and close it. The assertions above guard the two calls of front().
    const qv::AdObjectPtr video = pool.front().second.front();
    std::vector<bool> watched, second;
    qv::RAZoz::showIncentivizedOffer([&watched](bool completed) { watched.push_back(completed); },
                                     "kRAZozIncentivizedInterstitialType", Table::of({{"reward", "Coins"}}));
    // Asked for while the first offer is still open: its callback gets false and the event says
    // skipped. No reward table is passed, so the reward is reported as Unknown.
    qv::RAZoz::showIncentivizedOffer([&second](bool completed) { second.push_back(completed); },
                                     "kRAZozIncentivizedInterstitialType");
    advanceBy(10);
    EXPECT_EQ(second, std::vector<bool>{false});
    EXPECT_EQ(eventHits, std::vector<std::string>{"QV-Ads | Accepted and Skipped Ad | Reward : Unknown"});

    // Lets the video run on before it is closed. The first callback then gets true exactly once,
    // with the reward given when the offer was shown.
    advanceBy(5100);
    qv::QVDummyIncentivizedInterstitial::viewOf(video)->close();
    advanceBy(20);
    EXPECT_EQ(watched, std::vector<bool>{true});
    EXPECT_EQ(eventHits.back(), "QV-Ads | Accepted and Watched Ad | Reward : Coins");
}

TEST_F(RAZozDocumentTest, ShowingAnOfferNeedsACallbackAndAType) {
    // Both arguments are checked by assertions, whose text is caught and compared here.
    EXPECT_EQ(qvtest::assertionOf([] { qv::RAZoz::showIncentivizedOffer(nullptr, "kRAZozIncentivizedInterstitialType"); }),
              "RAZoz :: Error :: showIncentivizedInterstitial requires a callback function");
    EXPECT_EQ(qvtest::assertionOf([] { qv::RAZoz::showIncentivizedOffer([](bool) {}, ""); }),
              "RAZoz :: Error must specify and incentivedOffer type");
    // An unknown type is neither an assertion nor a skipped offer: the callback is not run. The
    // wait after it gives a delayed call the time to show up as a failure.
    qv::RAZoz::showIncentivizedOffer([](bool) { ADD_FAILURE(); }, "another offer"); // does nothing
    advanceBy(20);
}

// Dummy ads need two switches, the document's debug setting and the library's own debug flag. The
// first start has only the document's, so mopub is set up as usual; the second has both, and the
// dummies take its place.
TEST_F(RAZozDocumentTest, ADebugDocumentServesOnlyTheDummyNetworksInADebugBuild) {
    serve("mopub");
    const std::string document = R"({
      "configs": {"debug": true},
      "networks": [{"name": "mopub", "enabled": true, "type": ["interstitial", "banner"], "weight": 1}],
      "types": {"interstitials": {"HomeScreen": {"prob": 1}}}
    })";
    start(document);
    EXPECT_FALSE(printed("RAZoz :: Warning ::  Using Dummy Ads !!!"));
    EXPECT_TRUE(qv::NetworkLoader::shared().isInitializedForType("mopub", "interstitial"));

    qv::configQV().debug = true;
    start(document);
    EXPECT_TRUE(printed("RAZoz :: Warning ::  Using Dummy Ads !!!"));
    const auto& loader = qv::NetworkLoader::shared();
    EXPECT_FALSE(loader.isInitializedForType("mopub", "interstitial"));
    EXPECT_TRUE(loader.isInitializedForType("dummyInterstitial", "interstitial"));
    EXPECT_TRUE(loader.isInitializedForType("dummyIncentivizedInterstitial", "incentivizedInterstitial"));
    // The document lists mopub for banners as well, so a count of 1 means that the dummy replaced
    // it and did not join it.
    EXPECT_EQ(qv::QVBanner::shared().loadedNetworks().size(), 1u);
    // The screens of the document are kept in debug mode, but each draws from the dummy network
    // alone.
    EXPECT_EQ(qv::QVInterstitial::shared().screens().at("HomeScreen").ordering->networks().size(), 1u);
}

TEST_F(RAZozDocumentTest, ASuspendHidesTheBannerUntilItIsShownAgain) {
    auto mopub = serve("mopub");
    start(kInterstitialDocument);
    qv::RAZoz::showBannerIfNoCredits();
    ASSERT_EQ(mopub->bannerShows.size(), 1u);
    // Plays the network's answer that the banner has loaded; until then there is only a request to
    // show one.
    mopub->bannerShows[0].loaded(true, "mopub");
    runtime->injectSystem("applicationSuspend");
    EXPECT_FALSE(qv::RAZoz::showingBanner());
    EXPECT_EQ(mopub->bannerHides, 1);
    runtime->injectSystem("applicationResume");
    // Resuming does not bring the banner back: the count stays at 1 until showBanner is called.
    EXPECT_EQ(mopub->bannerShows.size(), 1u);
    qv::RAZoz::showBanner();
    EXPECT_EQ(mopub->bannerShows.size(), 2u);

    // A new position while a banner shows: hidden, moved and shown again.
    mopub->bannerShows[1].loaded(true, "mopub");
    qv::RAZoz::setBannerPosition(160, 480);
    // Fatal, because the next line reads the third entry.
    ASSERT_EQ(mopub->bannerShows.size(), 3u);
    EXPECT_DOUBLE_EQ(mopub->bannerShows[2].y, 480);
}

// An event needs both keys: the stored impression id and the clicked mark. The first start finds
// the id alone and sends nothing; the second finds both and sends one event carrying that id.
TEST_F(RAZozDocumentTest, AnImpressionTappedInAnEarlierRunIsReportedAtStart) {
    engine::keystore::registerPlugin();
    engine::keystore::storeKey("impressionUniqueId", Value("device-12.5-7"));
    start(kInterstitialDocument);
    EXPECT_TRUE(eventsNamed("qv_ads_impression_clicked").empty());
    engine::keystore::storeKey("impressionClicked", Value(true));
    start(kInterstitialDocument);
    ASSERT_EQ(eventsNamed("qv_ads_impression_clicked").size(), 1u);
    EXPECT_EQ(eventsNamed("qv_ads_impression_clicked")[0]->get("qv_impression_id"), Value("device-12.5-7"));
}

} // namespace
