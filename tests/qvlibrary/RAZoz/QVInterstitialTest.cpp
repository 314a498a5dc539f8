/*
 * Checks the interstitial manager from configuration to close: which screen is prepared first,
 * which network is asked, when a request is shown, held or refused, and what is logged and stored.
 * Tests configure settings, networks and screens, let a tick pass so that requests go out, and
 * answer those requests by hand with answerMopub. A ready interstitial waits in the cache,
 * showInterstitial displays it, and the adapter's close callback ends the display and starts
 * preparation again. Time is simulated: advanceBy moves timers, while the wall clock override
 * stands for time spent in the background. The counters survive a restart through a stored file,
 * which one test reads directly.
 */
#include "qvlibrary/RAZoz/QVInterstitial.hpp"

#include "engine/services/KeyStore.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVTableToDisk.hpp"
#include "qvlibrary/RAZoz/AdImpressions.hpp"
#include "qvlibrary/RAZoz/QVIncentivizedInterstitial.hpp"
#include "tests/qvlibrary/RAZoz/AdManagerFixture.hpp"

#include <gtest/gtest.h>

using adtest::DrivenAdapter;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::AdObject;
using qv::AdObjectPtr;
using qv::QVInterstitial;

namespace {

class QVInterstitialTest : public adtest::AdManagerFixture {
protected:
    void SetUp() override {
        AdManagerFixture::SetUp();
        mopub = serve("mopub");
        inmobi = serve("inmobi");
        // Counts the close notifications, which lets a test tell a real or assumed close from one
        // that never came.
        qv::QVNotification::shared().register_(Value("closedInterstitial"),
                                               Value([this](const engine::Args&) {
                                                   ++closes;
                                                   return engine::Args{};
                                               }));
    }
    // The handler captures this, so it goes before the fixture does.
    void TearDown() override {
        qv::QVNotification::shared().deregisterAll(Value("closedInterstitial"));
        AdManagerFixture::TearDown();
    }

    QVInterstitial& manager() { return QVInterstitial::shared(); }

    /// Configures the manager as the facade does: settings, both networks, then the screens.
    void configure(const TablePtr& settings, const TablePtr& screens) {
        // Passing null leaves the settings out, as most tests here do.
        manager().setConfiguration(settings);
        manager().addNetwork(entry(
            "mopub", {{"type", Value(Table::list({Value("interstitial")}))}, {"interstitialWeight", 1}}));
        // Weight 0 keeps inmobi out of the draw while mopub has weight 1; with backfill priority 5
        // it is asked after mopub fails.
        manager().addNetwork(
            entry("inmobi", {{"interstitialWeight", 0}, {"interstitialBackfillPriority", 5}}));
        // The screens come last because each gets an ordering built from the networks already
        // added.
        manager().addScreensInfo(screens);
    }
    static TablePtr screen(std::initializer_list<std::pair<Value, Value>> fields) {
        return Table::of(fields);
    }

    /// Answers mopub's oldest open request with a new interstitial (for `forScreen` when given).
    AdObjectPtr answerMopub(bool success = true, std::optional<std::string> forScreen = std::nullopt) {
        // The expectation records a failure but does not leave the function, so the check after it
        // is what keeps front() off an empty list.
        EXPECT_FALSE(mopub->requests.empty());
        if (mopub->requests.empty()) return nullptr;
        auto request = mopub->requests.front();
        // The request is copied and removed before it is answered, so a follow-up request made
        // during the answer is not mistaken for this one.
        mopub->requests.erase(mopub->requests.begin());
        // A failure carries no object. A success without forScreen makes an interstitial that
        // belongs to no screen and can serve them all.
        auto object = success ? std::make_shared<AdObject>(Value(), forScreen) : nullptr;
        request.answer(success, object);
        advanceBy(50); // the worker resumes on the next timer tick
        return object;
    }
    std::vector<std::string> requestedScreens(const DrivenAdapter& adapter) const {
        std::vector<std::string> screens;
        for (const auto& request : adapter.requests)
            screens.push_back(request.screen);
        return screens;
    }

    std::shared_ptr<DrivenAdapter> mopub, inmobi;
    int closes = 0;
};

TEST_F(QVInterstitialTest, TheFirstCallsAreSkippedAndTheCountSurvivesARestart) {
    // A probability of 1 takes chance out of the result, so a refusal can come only from the
    // skipped calls.
    configure(Table::of({{"showAfterCalls", 2}}), Table::of({{"Lobby", Value(screen({{"prob", 1}}))}}));
    // With showAfterCalls at 2, calls 1 and 2 are refused and call 3 is the first to be accepted.
    for (int call = 1; call <= 2; ++call)
        EXPECT_FALSE(manager().showInterstitial("Lobby")) << call;
    EXPECT_EQ(count("RAZoz :: WARNING :: Still skipping calls"), 2u);
    EXPECT_EQ(storedDocument(QVInterstitial::kInterstitialInfoFile)["showCount"], Value(2));

    // A new run reads the count: the third request is no longer skipped (it waits for mopub).
    QVInterstitial::resetShared();
    restart();
    // Read before configure, so the 2 comes from the stored file and not from settings.
    EXPECT_EQ(manager().interstitialInfo()->get("showCount"), Value(2));
    configure(Table::of({{"showAfterCalls", 2}}), Table::of({{"Lobby", Value(screen({{"prob", 1}}))}}));
    // True means the request was accepted, not that something is on screen: no interstitial has
    // been delivered yet.
    EXPECT_TRUE(manager().showInterstitial("Lobby"));
    EXPECT_EQ(count("RAZoz :: WARNING :: Still skipping calls"), 2u);
}

TEST_F(QVInterstitialTest, ADisplayLogsTheImpressionStoresItsIdAndTheCloseRestartsPreparation) {
    // The impression id is read back from the key store below, so the plugin is registered before
    // anything is displayed.
    engine::keystore::registerPlugin();
    configure(nullptr, Table::of({{"Lobby", Value(screen({{"prob", 1}, {"initialLoadPriority", 1}}))}}));
    // Preparation runs on the timer, so the request appears after a tick and not during configure.
    advanceBy(20);
    ASSERT_EQ(requestedScreens(*mopub), std::vector<std::string>{"Lobby"});
    const AdObjectPtr ad = answerMopub();
    ASSERT_EQ(manager().hasInterstitialReady("Lobby"), ad);

    EXPECT_TRUE(manager().showInterstitial("Lobby"));
    ASSERT_EQ(mopub->displayed.size(), 1u);
    EXPECT_EQ(mopub->displayed[0].second, "Lobby");
    const auto impressions = eventsNamed("qv_ads_impression");
    ASSERT_EQ(impressions.size(), 1u);
    const TablePtr& hit = impressions[0];
    EXPECT_EQ(hit->get("qv_ad_network"), Value("mopub"));
    EXPECT_EQ(hit->get("qv_ad_type"), Value("interstitial"));
    EXPECT_EQ(hit->get("qv_ad_location"), Value("Lobby"));
    EXPECT_EQ(hit->get("qv_ad_session_order"), Value(1));
    EXPECT_EQ(hit->get("qv_ad_session_location_order"), Value(1));
    EXPECT_EQ(hit->get("qv_ad_user_order"), Value(1));
    // For an interstitial the field is present but empty.
    EXPECT_EQ(hit->get("view_complete"), Value(""));
    EXPECT_EQ(engine::keystore::retrieveKey("impressionUniqueId"), hit->get("qv_impression_id"));
    // Displaying takes the interstitial out of the cache, so it cannot be shown twice.
    EXPECT_EQ(manager().hasInterstitialReady("Lobby"), nullptr);

    // On display: further requests are refused and nothing is prepared until the close.
    EXPECT_FALSE(manager().showInterstitial("Lobby"));
    EXPECT_TRUE(printed("RAZoz :: WARNING :: Interstitial currently on screen, ignoring call"));
    advanceBy(100);
    // answerMopub removed the first request, so an entry here would mean preparation ran during
    // the display.
    EXPECT_TRUE(mopub->requests.empty());
    mopub->callbacks.close();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(manager().isOnScreen(), nullptr);
    advanceBy(20);
    // The close set preparation going again, and the screen is requested anew.
    EXPECT_EQ(requestedScreens(*mopub), std::vector<std::string>{"Lobby"});

    // A tap reports the last impression.
    mopub->callbacks.click();
    ASSERT_EQ(eventsNamed("qv_ads_impression_clicked").size(), 1u);
    EXPECT_EQ(eventsNamed("qv_ads_impression_clicked")[0]->get("qv_impression_id"),
              hit->get("qv_impression_id"));
}

TEST_F(QVInterstitialTest, ADisplayThatRaisesCountsAsShownAndLeavesNoOnDisplayMark) {
    configure(nullptr, Table::of({{"Lobby", Value(screen({{"prob", 1}, {"initialLoadPriority", 1}}))}}));
    advanceBy(20);
    answerMopub();
    // The adapter now throws when told to display. The manager still returns true and counts the
    // impression, but must drop the on-display mark: no close will follow, and a mark left behind
    // would refuse all later requests.
    mopub->displayThrows = true;
    EXPECT_TRUE(manager().showInterstitial("Lobby"));
    EXPECT_EQ(eventsNamed("qv_ads_impression").size(), 1u);
    EXPECT_EQ(manager().interstitialInfo()->get("impressionTotal"), Value(1));
    EXPECT_EQ(manager().isOnScreen(), nullptr);
    // The next request is not refused as on display: it waits for the next interstitial.
    advanceBy(20);
    // Nothing new has been answered, so true here means that the request is pending.
    EXPECT_TRUE(manager().showInterstitial("Lobby"));
    EXPECT_FALSE(printed("RAZoz :: WARNING :: Interstitial currently on screen, ignoring call"));
}

TEST_F(QVInterstitialTest, TheCutOffTimerSpacesInterstitialsExceptOnExemptScreens) {
    // The timer is in seconds. Lobby obeys the 60 s gap; Bonus sets ignoreCutOff and may be shown
    // inside it.
    configure(
        Table::of({{"cutOffTimer", 60}}),
        Table::of(
            {{"Lobby", Value(screen({{"prob", 1}, {"initialLoadPriority", 1}}))},
             {"Bonus", Value(screen({{"prob", 1}, {"initialLoadPriority", 2}, {"ignoreCutOff", true}}))}}));
    advanceBy(20);
    // The answers follow the load priorities, Lobby with 1 and then Bonus with 2. Each object
    // names its screen, so neither can be used up by the other.
    answerMopub(true, "Lobby");
    answerMopub(true, "Bonus");
    EXPECT_TRUE(manager().showInterstitial("Lobby"));
    const double shownAt = now();
    mopub->callbacks.close();
    advanceBy(20);
    answerMopub(true, "Lobby");
    // Lands 59 s after the first display however much time has already gone by: the 20 ms tick and
    // the 50 ms inside answerMopub leave 58930 ms to advance.
    advanceBy(shownAt + 59000 - now());
    EXPECT_FALSE(manager().showInterstitial("Lobby"));
    // Shown at the same moment at which Lobby is refused, so the exemption alone makes the
    // difference.
    EXPECT_TRUE(manager().showInterstitial("Bonus"));
    ASSERT_EQ(mopub->displayed.size(), 2u);
    EXPECT_EQ(mopub->displayed[1].second, "Bonus");
    mopub->callbacks.close();
    // 61 s is past the 60 s gap counted from either of the two earlier displays.
    advanceBy(61000);
    EXPECT_TRUE(manager().showInterstitial("Lobby"));
    EXPECT_EQ(mopub->displayed.size(), 3u);
}

TEST_F(QVInterstitialTest, APendingRequestShowsOnceReadyUnlessTheGameLeftTheScreen) {
    configure(nullptr, Table::of({{"Lobby", Value(screen({{"prob", 1}}))}}));
    // Nothing is ready yet, so the request is kept and displayed when mopub delivers.
    EXPECT_TRUE(manager().showInterstitial("Lobby"));
    advanceBy(20);
    answerMopub();
    EXPECT_EQ(mopub->displayed.size(), 1u);
    mopub->callbacks.close();
    advanceBy(20);

    EXPECT_TRUE(manager().showInterstitial("Lobby"));
    // Called while the request is still waiting, so the interstitial that arrives next is not
    // displayed.
    manager().ignorePendingInterstitial();
    answerMopub();
    // The one display is that of the first half of the test.
    EXPECT_TRUE(mopub->displayed.size() == 1u);
    EXPECT_TRUE(printed("RAZoz :: WARNING :: Display aborted due to ignore pending"));
}

TEST_F(QVInterstitialTest, UnlistedScreensStandForTheDefaultScreenAndWithoutScreensEveryRequestIsRefused) {
    setSimulator(true); // plain files: the counters are written at every request
    // Before any screen is configured even a named one is refused.
    EXPECT_FALSE(manager().showInterstitial("Lobby"));
    EXPECT_TRUE(printed("RAZoz :: WARNING :: Unknown screen, QVInterstitial not configurated"));

    // An empty screen table still yields defaultScreen, with its probability of 0.3.
    configure(nullptr, Table::make());
    ASSERT_TRUE(manager().screens().count("defaultScreen"));
    EXPECT_DOUBLE_EQ(manager().screens().at("defaultScreen").probability, 0.3);
    // GameOverScreen is not listed, so the request made to mopub names defaultScreen instead.
    EXPECT_TRUE(manager().showInterstitial("GameOverScreen"));
    advanceBy(20);
    ASSERT_EQ(requestedScreens(*mopub), std::vector<std::string>{"defaultScreen"});
    answerMopub();
    // With the default chance of 0.3 about three requests in ten show a ready interstitial.
    std::size_t shown = 0; // the pending request may have shown the first one
    // Brings the manager back to a ready state after a display: it closes the interstitial, lets
    // preparation run and answers until no request is open. When nothing was displayed the cached
    // interstitial is still there, and it returns at once.
    auto settle = [&] {
        if (mopub->displayed.size() == shown) return;
        shown = mopub->displayed.size();
        mopub->callbacks.close();
        advanceBy(50);
        while (!mopub->requests.empty())
            answerMopub();
    };
    // Absorbs a display caused by the pending request above, so that it does not count towards the
    // 200 draws.
    settle();
    const std::size_t before = shown;
    for (int i = 0; i < 200; ++i) {
        // Checked in each round, because a request without a ready interstitial would be held
        // rather than drawn and would distort the share.
        ASSERT_TRUE(manager().hasInterstitialReady("GameOverScreen"));
        manager().showInterstitial("GameOverScreen");
        settle();
    }
    // About 60 of 200 requests should display, and 40 to 80 are accepted. One standard deviation
    // is near 6.5 displays, so the margin is about three of them.
    EXPECT_NEAR(static_cast<double>(shown - before) / 200, 0.3, 0.1);
    ASSERT_FALSE(eventsNamed("qv_ads_impression").empty());
    EXPECT_EQ(eventsNamed("qv_ads_impression")[0]->get("qv_ad_location"), Value("defaultScreen"));
}

TEST_F(QVInterstitialTest, ScreensArePreloadedInAscendingPriorityAndNegativeOnesWaitForARequest) {
    // Listed out of order on purpose: One and Two sort by number, None has no priority and follows
    // them, and Later is negative and is left out.
    configure(nullptr, Table::of({{"Two", Value(screen({{"initialLoadPriority", 2}}))},
                                  {"None", Value(screen({}))},
                                  {"One", Value(screen({{"initialLoadPriority", 1}}))},
                                  {"Later", Value(screen({{"initialLoadPriority", -1}}))}}));
    // Every network fails at once: each screen's chain asks mopub (drawn) and then inmobi (backfill).
    for (int i = 0; i < 30; ++i) {
        advanceBy(10);
        for (auto* adapter : {mopub.get(), inmobi.get()}) {
            // Answering can add a new request to the same list, so the open ones are moved out
            // before the loop; growing the list while walking it would invalidate the iteration.
            auto open = std::move(adapter->requests);
            // A moved-from vector has unspecified contents, so it is emptied explicitly.
            adapter->requests.clear();
            for (auto& request : open)
                request.answer(false, nullptr);
        }
    }
    const std::vector<std::string> order{"One", "Two", "None"};
    EXPECT_EQ(mopub->asked, order);
    EXPECT_EQ(inmobi->asked, order);
    // The queue has run dry without Later in it, so that screen is not merely waiting its turn.
    EXPECT_TRUE(manager().cachingQueue().empty());
    EXPECT_TRUE(manager().showInterstitial("Later"));
    advanceBy(20);
    EXPECT_EQ(mopub->asked.back(), "Later");
}

TEST_F(QVInterstitialTest, AnInterstitialWithoutAScreenServesEveryScreenOfItsNetworkUntilShown) {
    configure(nullptr, Table::of({{"Lobby", Value(screen({{"prob", 1}, {"initialLoadPriority", 1}}))},
                                  {"Kitchen", Value(screen({{"prob", 1}}))}}));
    advanceBy(20);
    // Answered without a screen, although the request was made for Lobby.
    const AdObjectPtr shared = answerMopub();
    EXPECT_EQ(manager().hasInterstitialReady("Lobby"), shared);
    EXPECT_EQ(manager().hasInterstitialReady("Kitchen"), shared);
    EXPECT_TRUE(manager().showInterstitial("Kitchen"));
    // One object stood behind both screens, so showing it in Kitchen takes it from Lobby too.
    EXPECT_EQ(manager().hasInterstitialReady("Lobby"), nullptr);
    EXPECT_EQ(manager().hasInterstitialReady("Kitchen"), nullptr);
}

TEST_F(QVInterstitialTest, AResumeAfterLongAbsencesClosesRestartsTheSessionAndValidatesTheCache) {
    configure(nullptr, Table::of({{"Lobby", Value(screen({{"prob", 1}, {"initialLoadPriority", 1}}))}}));
    advanceBy(20);
    answerMopub();
    EXPECT_TRUE(manager().showInterstitial("Lobby"));
    EXPECT_EQ(manager().impressionsThisSessionTotal(), 1);

    // 31 s away with an interstitial on display: it counts as closed.
    runtime->injectSystem("applicationSuspend");
    // Moves the wall clock between suspend and resume, which is how the manager measures the
    // absence.
    engine::wallclock::setOverride(kNow + 31);
    runtime->injectSystem("applicationResume");
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(manager().isOnScreen(), nullptr);
    // 31 s is enough to assume a close but far below the 1800 s of a new session, so the count
    // stays at 1.
    EXPECT_EQ(manager().impressionsThisSessionTotal(), 1);
    advanceBy(20);
    const AdObjectPtr next = answerMopub();

    // Over 1800 s: a new session; over 28800 s: every cached interstitial is validated.
    mopub->valid = false;
    runtime->injectSystem("applicationSuspend");
    // Measured from kNow, so the earlier 31 s are included; this absence itself lasts 28801 s, one
    // more than the limit.
    engine::wallclock::setOverride(kNow + 31 + 28801);
    runtime->injectSystem("applicationResume");
    EXPECT_EQ(manager().impressionsThisSessionTotal(), 0);
    // Holding exactly this object also shows that the 31 s absence validated nothing.
    EXPECT_EQ(mopub->validated, std::vector<AdObjectPtr>{next});
    EXPECT_EQ(manager().hasInterstitialReady("Lobby"), nullptr);
    advanceBy(20);
    answerMopub();
    EXPECT_TRUE(manager().showInterstitial("Lobby"));
    EXPECT_EQ(eventsNamed("qv_ads_impression").back()->get("qv_ad_session_order"), Value(1));
}

TEST_F(QVInterstitialTest, AScreenRecordKeepsANetworkAsBackfillOnlyForThatScreen) {
    // Lobby's record overrides mopub's weight with 0, while inmobi is given by name alone and
    // keeps its general entry.
    configure(
        nullptr,
        Table::of({{"Lobby",
                    Value(screen(
                        {{"networks",
                          Value(Table::list({Value(Table::of({{"name", "mopub"}, {"interstitialWeight", 0}})),
                                             Value("inmobi")}))}}))},
                   {"Kitchen", Value(screen({}))}}));
    auto network = qv::NetworkLoader::shared().getInstance("mopub");
    EXPECT_EQ(network->getConfigurationField("interstitial", std::string("Lobby"), "weight"), Value(0));
    // The override is stored per screen: Kitchen still reads the general weight of 1.
    EXPECT_EQ(network->getConfigurationField("interstitial", std::string("Kitchen"), "weight"), Value(1));
    const auto& lobby = manager().screens().at("Lobby").ordering->getOrderedNetworkList();
    ASSERT_EQ(lobby.size(), 2u);
    EXPECT_EQ(lobby[0]->name(), "inmobi"); // backfill priority 5 before mopub's 1000
    // Kitchen keeps mopub first through its weight, so the two screens order the same networks
    // differently.
    EXPECT_EQ(manager().screens().at("Kitchen").ordering->getOrderedNetworkList()[0]->name(), "mopub");
}

} // namespace
