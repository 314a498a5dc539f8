/*
 * Checks the dummy banner, interstitial and rewarded video modules on a live stage with a
 * simulated clock. The fixture registers them and initialises a network from a table entry, as a
 * configuration would. The tests then prepare or show ads, move time with advanceBy, act by tap or
 * back key, and look at the stage, the opened pages and the callbacks. Adapters keep their ads and
 * callbacks between calls, so the tests that loop over cases take a new loader and forget the
 * module before each one.
 */
#include "qvlibrary/RAZoz/Modules/QVDummyBanner.hpp"
#include "qvlibrary/RAZoz/Modules/QVDummyIncentivizedInterstitial.hpp"
#include "qvlibrary/RAZoz/Modules/QVDummyInterstitial.hpp"

#include "AdScreenFixture.hpp"
#include "engine/services/System.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/RAZoz/NetworkLoader.hpp"
#include "tests/qvlibrary/LogCapture.hpp"

#include <gtest/gtest.h>

using engine::Table;
using engine::Value;
using qv::AdObjectPtr;
using qv::NetworkPtr;

namespace {

/// The dummy networks as the managers reach them: through the registry, on the landscape screen.
class QVDummyNetworksTest : public adtest::AdScreenFixture {
public:
    void SetUp() override {
        AdScreenFixture::SetUp();
        // The registry outlives the test, so TearDown forgets the same three modules again, under
        // the library path plus the path of each.
        auto& registry = qv::ModuleRegistry::shared();
        qv::QVDummyBanner::registerModule(registry);
        qv::QVDummyInterstitial::registerModule(registry);
        qv::QVDummyIncentivizedInterstitial::registerModule(registry);
    }

    void TearDown() override {
        for (const char* path : {qv::QVDummyBanner::kModulePath, qv::QVDummyInterstitial::kModulePath,
                                 qv::QVDummyIncentivizedInterstitial::kModulePath})
            qv::ModuleRegistry::shared().forget(qv::configQV().libPath + path);
        AdScreenFixture::TearDown();
    }

    NetworkPtr initialised(const std::string& name, const std::string& type, const qv::AdCallbacks& callbacks = {},
                           engine::TablePtr networkParams = nullptr) {
        auto entry = Table::of({{"name", name}, {"enabled", true}});
        // Without parameters the key is left out altogether, and the module uses its defaults,
        // such as the 2000 ms video download.
        if (networkParams) entry->set("networkParams", networkParams);
        NetworkPtr network = loader.initializeNetwork(entry, type, callbacks);
        // A failure is reported with the network name, since the caller's own line would not tell
        // which of several networks it was.
        EXPECT_TRUE(network) << name;
        return network;
    }

    // Declared before the loader, so it is there when the loader is built and outlives it.
    qvtest::LogCapture log;
    qv::NetworkLoader loader;
};

// ---- banner -----------------------------------------------------------------------------------

TEST_F(QVDummyNetworksTest, TheBannerIsPlacedByItsAnchorPointAnswersAtOnceAndOpensTheHomePage) {
    // The point and anchor are what the caller passes; left and top are the expected upper left
    // corner in content units.
    struct Case {
        double x, y;
        std::optional<qv::AnchorPoint> anchor;
        double left, top;
    };
    NetworkPtr banner = initialised("dummyBanner", "banner");
    // A static_cast checks nothing, so the name used above has to be that of the banner module.
    auto& dummy = static_cast<qv::QVDummyBanner&>(banner->adapter());
    // With the anchor (0.5, 1) the point is the bottom centre: left is 240 - 0.5 * 320 = 80, top
    // is 320 - 1 * 50 = 270. Without an anchor the point is the upper left corner itself, so (10,
    // 20) stays as it is.
    for (const Case& c : {Case{240, 320, qv::AnchorPoint{0.5, 1}, 80, 270}, Case{10, 20, std::nullopt, 10, 20}}) {
        std::vector<std::pair<bool, std::string>> loaded;
        // The callback refers to a vector that lives for one pass of the loop; this works because
        // the answer comes before showBanner returns.
        banner->adapter().showBanner(c.x, c.y, c.anchor, [&loaded](bool ok, const std::string& name) {
            loaded.emplace_back(ok, name);
        });
        EXPECT_EQ(loaded, (std::vector<std::pair<bool, std::string>>{{true, "dummyBanner"}}));
        ASSERT_TRUE(dummy.banner());
        const engine::Bounds box = dummy.banner()->contentBounds();
        EXPECT_DOUBLE_EQ(box.xMin, c.left);
        EXPECT_DOUBLE_EQ(box.yMin, c.top);
        EXPECT_DOUBLE_EQ(box.width(), 320);
        EXPECT_DOUBLE_EQ(box.height(), 50);
        EXPECT_EQ(runtime->stage().numChildren(), 1); // a new show replaces the banner shown
    }
    // The label has to be the second child. If the children are reordered the cast gives null, and
    // the ASSERT stops the test before it is read.
    auto text = std::dynamic_pointer_cast<engine::Text>(dummy.banner()->child(2));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "Dummy Banner Ad");
    // The banner shown last covers x from 10 to 330 and y from 20 to 70, so this tap lands on it.
    tap(100, 40);
    EXPECT_EQ(openedSince(), std::vector<std::string>{qv::kDummyAdsHomePage});
    banner->adapter().hideBanner();
    EXPECT_EQ(dummy.banner(), nullptr);
    EXPECT_EQ(runtime->stage().numChildren(), 0);
}

// ---- interstitial -----------------------------------------------------------------------------

TEST_F(QVDummyNetworksTest, AnInterstitialIsKeptPerScreenAndASecondPrepareGetsTheSameOneAtOnce) {
    // The preparation time is random, and the fixed seed makes the run repeatable. The checks
    // allow a range: nothing at 1490 ms, both ads by 1490 + 1020 = 2510 ms.
    qv::seedSharedRandom(3);
    NetworkPtr network = initialised("dummyInterstitial", "interstitial");
    qv::AdNetworkAdapter& dummy = network->adapter();
    std::vector<AdObjectPtr> lobby, kitchen;
    // Makes a callback that appends to the given list. The list is held by reference, so it must
    // outlive a pending prepare, and a failed answer counts as a test failure.
    auto into = [](std::vector<AdObjectPtr>& list) {
        return [&list](bool ok, const AdObjectPtr& ad) {
            EXPECT_TRUE(ok);
            list.push_back(ad);
        };
    };
    const double start = now();
    dummy.prepareInterstitial("Lobby", into(lobby));
    dummy.prepareInterstitial("Kitchen", into(kitchen));
    advanceBy(1490);
    EXPECT_TRUE(lobby.empty());
    advanceBy(1020);
    ASSERT_EQ(lobby.size(), 1u);
    ASSERT_EQ(kitchen.size(), 1u);
    EXPECT_LE(now() - start, 2510);
    EXPECT_NE(lobby[0], kitchen[0]);
    EXPECT_EQ(lobby[0]->screen, std::optional<std::string>("Lobby"));
    EXPECT_EQ(qv::QVDummyInterstitial::viewOf(kitchen[0])->label->text(), "Dummy Interstitial Ad\nKitchen");
    // The view is built during the prepare but stays hidden until the ad is displayed.
    EXPECT_FALSE(qv::QVDummyInterstitial::viewOf(lobby[0])->isVisible());

    dummy.prepareInterstitial("Lobby", into(lobby));
    ASSERT_EQ(lobby.size(), 2u); // at once
    EXPECT_EQ(lobby[1], lobby[0]);
    EXPECT_EQ(dummy.getPreparedInterstitial("Lobby"), lobby[0]);

    // A validation always drops the interstitial.
    EXPECT_FALSE(dummy.validateCache(kitchen[0]));
    EXPECT_EQ(dummy.getPreparedInterstitial("Kitchen"), nullptr);
    // The test still holds the ad, so its view can be examined; a null parent shows that it has
    // left the stage.
    EXPECT_EQ(qv::QVDummyInterstitial::viewOf(kitchen[0])->parent(), nullptr);
}

TEST_F(QVDummyNetworksTest, AShownInterstitialClosesByItsButtonTheBackKeyOrOnADeviceItsBackground) {
    // One way of trying to close the ad: whether it succeeds, and how many pages it opens.
    struct Case {
        const char* how;
        bool simulator;
        // The fixture is passed in, so the table's lambdas need no captures.
        std::function<void(QVDummyNetworksTest&)> act;
        bool closes;
        std::size_t urls;
    };
    // On a device a tap on the background counts as a click, so it opens one page and closes the
    // ad. In the simulator the same tap does neither.
    const Case cases[] = {
        {"close button", false, [](QVDummyNetworksTest& t) { t.tapCloseButton(); }, true, 0},
        {"back key", false, [](QVDummyNetworksTest& t) { t.runtime->injectKey("back", "up"); }, true, 0},
        {"background on a device", false, [](QVDummyNetworksTest& t) { t.tap(100, 200); }, true, 1},
        {"background in the simulator", true, [](QVDummyNetworksTest& t) { t.tap(100, 200); }, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        engine::device::DeviceSettings settings;
        settings.simulator = c.simulator;
        engine::device::configure(settings);
        // The reload makes the new simulator flag visible and has to come before the network is
        // initialised.
        qv::QVDevices::reload();
        // Marks the pages opened so far, so that openedSince() leaves out those of earlier cases.
        urlsBefore = engine::System::shared().openedUrls().size();
        // The adapter of the previous case would keep callbacks that point at a counter which no
        // longer exists. Forgetting the module does not stop initialised() from finding it again
        // below.
        loader = qv::NetworkLoader();
        qv::ModuleRegistry::shared().forget(qv::configQV().libPath + qv::QVDummyInterstitial::kModulePath);
        int closed = 0;
        qv::AdCallbacks callbacks;
        callbacks.close = [&closed] { ++closed; };
        NetworkPtr network = initialised("dummyInterstitial", "interstitial", callbacks);
        AdObjectPtr shown;
        network->adapter().prepareInterstitial("Lobby", [&shown](bool, const AdObjectPtr& ad) { shown = ad; });
        // No seed is set here, but 2600 ms lies beyond the 2510 ms within which an ad is expected
        // to be ready.
        advanceBy(2600);
        ASSERT_TRUE(shown);
        auto view = qv::QVDummyInterstitial::viewOf(shown);
        engine::newGroup(); // something drawn after the interstitial was built
        network->adapter().displayInterstitial(shown, "Lobby");
        EXPECT_TRUE(view->isVisible());
        // The last child of the stage is drawn on top, so the display has to bring the view in
        // front of the group added just before.
        EXPECT_EQ(runtime->stage().children().back(), view);
        EXPECT_EQ(network->adapter().getPreparedInterstitial("Lobby"), nullptr);

        c.act(*this);
        EXPECT_EQ(closed, c.closes ? 1 : 0);
        EXPECT_EQ(view->parent() == nullptr, c.closes);
        EXPECT_EQ(openedSince().size(), c.urls);
        // The simulator case leaves the ad open, so it is closed by hand before the listener
        // check.
        if (!c.closes) view->close();
        // Whichever way the ad was closed, its back key listener must go with it, or it would
        // still take the key in the next case.
        EXPECT_TRUE(qv::QVBackKeyListeners::getSharedInstance().listeners.empty());
        while (runtime->stage().numChildren() > 0) runtime->stage().remove(1);
    }
}

// ---- rewarded video ---------------------------------------------------------------------------

TEST_F(QVDummyNetworksTest, PreparesDuringADownloadWaitForItAndHearTheSameVideoAfterAvailable) {
    // One list takes the events of the manager and of the callers, so that their order can be
    // compared.
    std::vector<std::string> events;
    qv::AdCallbacks callbacks;
    callbacks.available = [&events](const AdObjectPtr&) { events.push_back("available"); };
    NetworkPtr network = initialised("dummyIncentivizedInterstitial", "incentivizedInterstitial", callbacks);
    std::vector<AdObjectPtr> answers;
    // The prepares go out at 0, 500 and 1000 ms and the loop ends at 1500 ms, still inside the
    // download. The 510 ms below bring the clock to 2010 ms.
    for (int i = 0; i < 3; ++i) {
        network->adapter().prepareIncentivizedInterstitial([&events, &answers](bool ok, const AdObjectPtr& ad) {
            events.push_back(ok ? "answer" : "failed");
            answers.push_back(ad);
        });
        advanceBy(500);
    }
    EXPECT_TRUE(events.empty());
    advanceBy(510); // the download takes 2000 ms from the first prepare
    // A single download serves the three waiting prepares, and the manager hears of the video
    // before the first of them.
    EXPECT_EQ(events, (std::vector<std::string>{"available", "answer", "answer", "answer"}));
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[1], answers[0]);
    EXPECT_EQ(answers[2], answers[0]);
    EXPECT_EQ(answers[0]->network(), nullptr); // the mediation, not the module, sets it

    // A stored video answers at once; another network name is another instance with its own video.
    network->adapter().prepareIncentivizedInterstitial([&answers](bool, const AdObjectPtr& ad) { answers.push_back(ad); });
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[3], answers[0]);
    NetworkPtr second = initialised("dummyIncentivizedInterstitial-2", "incentivizedInterstitial");
    EXPECT_NE(&second->adapter(), &network->adapter());
    EXPECT_EQ(second->name(), "dummyIncentivizedInterstitial-2");
}

TEST_F(QVDummyNetworksTest, AVideoReportsWhetherItWasClosedAfterTheCountdownRanOut) {
    // When and how the video is closed, with the countdown text expected at that moment and the
    // result to be reported.
    struct Case {
        const char* how;
        double closeAfter;
        bool byBackKey;
        std::string text;
        bool watched;
    };
    // The countdown runs for 5 seconds. Closed after 3 s, 2 seconds are left and the result is
    // false; at 5100 ms it has run out, the text has changed and the result is true.
    const Case cases[] = {
        {"close button after 3 s", 3000, false, "2 seconds left for reward", false},
        {"back key once thanked", 5100, true, "Thanks for \"watching\".", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        loader = qv::NetworkLoader();
        qv::ModuleRegistry::shared().forget(qv::configQV().libPath + qv::QVDummyIncentivizedInterstitial::kModulePath);
        std::vector<AdObjectPtr> invalidated;
        qv::AdCallbacks callbacks;
        callbacks.invalidate = [&invalidated](const AdObjectPtr& ad) { invalidated.push_back(ad); };
        // The 100 ms delay replaces the default, so the 110 ms below are enough for the download.
        NetworkPtr network = initialised("dummyIncentivizedInterstitial", "incentivizedInterstitial", callbacks,
                                         Table::of({{"downloadDelay", 100}}));
        AdObjectPtr video;
        network->adapter().prepareIncentivizedInterstitial([&video](bool, const AdObjectPtr& ad) { video = ad; });
        advanceBy(110);
        ASSERT_TRUE(video);
        int blocked = 0;
        // Kept in a variable because the same listener has to be deregistered at the end of the
        // pass; it refers to the local counter.
        Value onBlock([&blocked](const engine::Args&) {
            ++blocked;
            return engine::Args{};
        });
        qv::QVNotification::shared().register_(Value(qv::kQVWillBlockUI), onBlock);

        std::vector<bool> reported;
        // An ad the module did not hand out is turned away: it causes no withdrawal, no UI block
        // and no report. The single entries checked below come from the second call.
        network->adapter().showIncentivizedInterstitial(std::make_shared<qv::AdObject>(),
                                                        [&reported](bool w) { reported.push_back(w); });
        network->adapter().showIncentivizedInterstitial(video, [&reported](bool w) { reported.push_back(w); });
        EXPECT_EQ(invalidated, std::vector<AdObjectPtr>{video});
        EXPECT_EQ(blocked, 1);
        auto view = qv::QVDummyIncentivizedInterstitial::viewOf(video);
        EXPECT_EQ(view->countdown->text(), "5 seconds left for reward");
        advanceBy(c.closeAfter);
        EXPECT_EQ(view->countdown->text(), c.text);
        if (c.byBackKey)
            runtime->injectKey("back", "up");
        else
            tapCloseButton();
        EXPECT_EQ(view->parent(), nullptr);
        EXPECT_TRUE(reported.empty()); // on the next frame
        advanceBy(10);
        EXPECT_EQ(reported, std::vector<bool>{c.watched});
        // Longer than the whole countdown, so a timer that survived the close would show up as a
        // second report.
        advanceBy(6000);
        EXPECT_EQ(reported.size(), 1u);
        qv::QVNotification::shared().deregister(Value(qv::kQVWillBlockUI), onBlock);
    }
}

TEST_F(QVDummyNetworksTest, WithAutoCacheTheEndOfAVideoStartsTheNextDownload) {
    std::vector<double> available;
    qv::AdCallbacks callbacks;
    callbacks.available = [this, &available](const AdObjectPtr&) { available.push_back(now()); };
    // Built by hand because the auto cache flag belongs to the entry itself, beside networkParams
    // and not inside it, and initialised() has no argument for it.
    auto entry = Table::of({{"name", "dummyIncentivizedInterstitial"},
                            {"enabled", true},
                            {"incentivizedInterstitialSimulateAutoCache", true},
                            {"networkParams", Table::of({{"downloadDelay", 500}})}});
    NetworkPtr network = loader.initializeNetwork(entry, "incentivizedInterstitial", callbacks);
    ASSERT_TRUE(network);
    EXPECT_TRUE(available.empty()); // nothing is called back before init returns
    // The first download starts with the initialisation, without a prepare, and takes the
    // configured 500 ms.
    advanceBy(500);
    ASSERT_EQ(available.size(), 1u);
    auto& dummy = static_cast<qv::QVDummyIncentivizedInterstitial&>(network->adapter());
    // No prepare is made in this test, so the video is taken from where the adapter keeps it until
    // the show.
    AdObjectPtr video = dummy.storage;
    ASSERT_TRUE(video);
    bool ended = false;
    dummy.showIncentivizedInterstitial(video, [&ended](bool) { ended = true; });
    // Far short of the 5 second countdown: a video that was not watched to its end starts the next
    // download too.
    advanceBy(300);
    tapCloseButton();
    advanceBy(10);
    EXPECT_TRUE(ended);
    const double endedAt = now();
    advanceBy(600);
    ASSERT_EQ(available.size(), 2u);
    // The end is noted after a 10 ms step, so the measured gap can differ from 500 ms by about
    // that step.
    EXPECT_NEAR(available[1] - endedAt, 500, 10);
    EXPECT_NE(dummy.storage, video);
}

} // namespace
