/*
 * Checks how the shared rewarded-video manager offers, shows and refills videos, with one scripted
 * vungle adapter standing at the network's end. A video passes from the available callback through
 * a prepare request into the pool, then to a show whose done callback reports the end to the
 * caller. The order of calls matters: addNetwork comes first, setup builds on it, and a timer tick
 * later the manager sends its request. Notifications about loading and running out are collected
 * in signals, and impressions are read back from the logged events. The last test adds the
 * interstitial manager, because the two refuse to show over each other.
 */
#include "qvlibrary/RAZoz/QVIncentivizedInterstitial.hpp"

#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/RAZoz/QVInterstitial.hpp"
#include "tests/qvlibrary/RAZoz/AdManagerFixture.hpp"

#include <gtest/gtest.h>

using adtest::DrivenAdapter;
using engine::Table;
using engine::Value;
using qv::AdObject;
using qv::QVIncentivizedInterstitial;

namespace {

class QVIncentivizedInterstitialTest : public adtest::AdManagerFixture {
protected:
    void SetUp() override {
        AdManagerFixture::SetUp();
        vungle = serve("vungle");
        for (const char* signal :
             {"kRAZozIncentivizedInterstitialLoaded", "kRAZozIncentivizedInterstitialUnavailable"})
            qv::QVNotification::shared().register_(Value(signal), Value([this, signal](const engine::Args&) {
                                                       // Captures this, so the registration must not
                                                       // outlive the fixture; signal points to a string
                                                       // literal and stays valid after the loop.
                                                       signals.emplace_back(signal);
                                                       return engine::Args{};
                                                   }));
    }
    // Removes the handlers before the base class is torn down, since they write into this object's
    // signals.
    void TearDown() override {
        for (const char* signal :
             {"kRAZozIncentivizedInterstitialLoaded", "kRAZozIncentivizedInterstitialUnavailable"})
            qv::QVNotification::shared().deregisterAll(Value(signal));
        AdManagerFixture::TearDown();
    }
    QVIncentivizedInterstitial& manager() { return QVIncentivizedInterstitial::shared(); }
    /// The network reports a ready video and answers its prepare with it.
    std::shared_ptr<AdObject> videoReady() {
        // The same object is used for the report and for the answer, so a test can compare it with
        // the one that is finally shown.
        auto video = std::make_shared<AdObject>();
        vungle->callbacks.available(video);
        // Without an open request the report alone is made; in the configured tests a tick must
        // have passed for a request to be there.
        if (!vungle->requests.empty()) {
            auto request = vungle->requests.back();
            // The request was copied first because clearing destroys the stored one; clearing
            // before the answer keeps a request made in response from being lost.
            vungle->requests.clear();
            request.answer(true, video);
        }
        return video;
    }

    std::shared_ptr<DrivenAdapter> vungle;
    std::vector<std::string> signals;
};

TEST_F(QVIncentivizedInterstitialTest, AnOfferIsMadeOnlyOnceConfiguredAndForANetworkTheOrderingCanChoose) {
    struct Case {
        const char* what;
        std::initializer_list<std::pair<Value, Value>> fields;
        bool offered;
    };
    // A positive weight can be drawn, and weight 0 still serves as backfill through its default
    // priority. With weight 0 and priority 0 neither way is left, so a ready video gives no offer.
    const Case cases[] = {
        {"weight 1", {{"incentivizedInterstitialWeight", 1}}, true},
        {"weight 0, default priority", {{"weight", 0}}, true},
        {"weight 0, priority 0", {{"weight", 0}, {"incentivizedInterstitialBackfillPriority", 0}}, false},
    };
    for (const Case& c : cases) {
        qv::RAZoz::reset();
        manager().addNetwork(entry("vungle", c.fields));
        vungle->callbacks.available(std::make_shared<AdObject>());
        EXPECT_FALSE(manager().hasOfferAvailable()) << c.what << ": before setup";
        // The video was reported before setup and is not reported again, so the offer that appears
        // here shows that early availability is remembered.
        manager().setup();
        EXPECT_EQ(manager().hasOfferAvailable(), c.offered) << c.what;
    }
}

TEST_F(QVIncentivizedInterstitialTest, AShowEmptiesThePoolReportsTheEndOnceAndFillsAgainAfterIt) {
    manager().addNetwork(entry("vungle", {{"incentivizedInterstitialWeight", 1}}));
    manager().setup();
    advanceBy(20);
    ASSERT_EQ(vungle->requests.size(), 1u);
    // Filling the pool fires the Loaded notification exactly once, as the whole signals list is
    // compared.
    const auto video = videoReady();
    EXPECT_EQ(signals, std::vector<std::string>{"kRAZozIncentivizedInterstitialLoaded"});

    std::vector<bool> ends;
    // The callback writes to the local vector by reference, so ends must live as long as a video
    // may still report its end.
    manager().showIncentivizedInterstitial([&ends](bool completed) { ends.push_back(completed); });
    ASSERT_EQ(vungle->videoShows.size(), 1u);
    EXPECT_EQ(vungle->videoShows[0].object, video);
    EXPECT_TRUE(manager().isOnScreen());
    ASSERT_EQ(eventsNamed("qv_ads_impression").size(), 1u);
    EXPECT_EQ(eventsNamed("qv_ads_impression")[0]->get("qv_ad_type"), Value("incentivizedInterstitial"));
    // This is the first impression of the session, so its order is 1.
    EXPECT_EQ(eventsNamed("qv_ads_impression")[0]->get("qv_ad_session_order"), Value(1));

    // The network drops the video from its cache: the pool is empty, and no fill runs while it plays.
    vungle->callbacks.invalidate(video);
    EXPECT_EQ(signals.back(), "kRAZozIncentivizedInterstitialUnavailable");
    // Two frames would be enough for a fill to send its request; the list stays empty because a
    // video is on screen.
    advanceBy(20);
    EXPECT_TRUE(vungle->requests.empty());

    // A second show while it plays answers false 10 ms later.
    std::vector<bool> refused;
    manager().showIncentivizedInterstitial([&refused](bool completed) { refused.push_back(completed); });
    // The refusal is delayed, so the caller's callback does not run inside its own call to show.
    EXPECT_TRUE(refused.empty());
    EXPECT_TRUE(printed("RAZoz :: WARNING :: Incentivized interstitial currently on screen, ignoring call"));
    advanceBy(10);
    EXPECT_EQ(refused, std::vector<bool>{false});
    // The refused call never reached the adapter: the count is still the one from the first show.
    EXPECT_EQ(vungle->videoShows.size(), 1u);

    vungle->videoShows[0].done(true);
    vungle->videoShows[0].done(false); // a second end is dropped
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_FALSE(manager().isOnScreen());
    ASSERT_EQ(eventsNamed("qv_ads_impression_completed").size(), 1u);
    // The value is that of the first end, true; the second, false, neither reaches the caller nor
    // logs another event.
    EXPECT_EQ(eventsNamed("qv_ads_impression_completed")[0]->get("complete"), Value(true));
    advanceBy(20);
    // videoReady had emptied the list, so this single entry is the new fill started after the
    // video ended.
    EXPECT_EQ(vungle->requests.size(), 1u);
}

TEST_F(QVIncentivizedInterstitialTest,
       WithoutAnOrderingOrAVideoTheCallbackIsNotCalledAndANewSessionRestartsTheCount) {
    std::vector<bool> ends;
    auto record = [&ends](bool completed) { ends.push_back(completed); };
    // With no networks or setup the call is dropped with a warning, and the callback is not told
    // anything.
    manager().showIncentivizedInterstitial(record);
    EXPECT_TRUE(printed("RAZoz :: WARNING :: Incentivized interstitial not configured, ignoring call"));
    manager().addNetwork(entry("vungle", {{"incentivizedInterstitialWeight", 1}}));
    manager().setup();
    // Now configured but without a video, the call again leaves the callback silent. That differs
    // from a refusal while something is on screen, which answers false after 10 ms.
    manager().showIncentivizedInterstitial(record);
    advanceBy(100);
    EXPECT_TRUE(ends.empty());

    videoReady();
    manager().showIncentivizedInterstitial(record);
    // The video has to end before the suspend, otherwise the later show would be refused as still
    // on screen.
    vungle->videoShows.back().done(false);
    runtime->injectSystem("applicationSuspend");
    // The absence lasts 1801 s, one second over the 1800 s after which a new session begins.
    engine::wallclock::setOverride(kNow + 1801);
    runtime->injectSystem("applicationResume");
    advanceBy(20);
    videoReady();
    manager().showIncentivizedInterstitial(record);
    // Two impressions have been logged by now, and back() picks the second; its order is 1 and not
    // 2 because the session count started over.
    EXPECT_EQ(eventsNamed("qv_ads_impression").back()->get("qv_ad_session_order"), Value(1));
}

TEST_F(QVIncentivizedInterstitialTest,
       AnInterstitialOnDisplayRefusesAVideoAndAVideoOnScreenRefusesAnInterstitial) {
    auto mopub = serve("mopub");
    qv::QVInterstitial& interstitials = qv::QVInterstitial::shared();
    // The interstitial manager gets its network before its screens, and the tick after that sends
    // the request answered below.
    interstitials.addNetwork(entry("mopub", {{"interstitialWeight", 1}}));
    interstitials.addScreensInfo(
        Table::of({{"Lobby", Value(Table::of({{"prob", 1}, {"initialLoadPriority", 1}}))}}));
    advanceBy(20);
    mopub->requests.back().answer(true, std::make_shared<AdObject>());
    advanceBy(20);
    manager().addNetwork(entry("vungle", {{"incentivizedInterstitialWeight", 1}}));
    manager().setup();
    advanceBy(20);
    videoReady();

    // The interstitial must really be on display here, or the refusal that follows would prove
    // nothing.
    ASSERT_TRUE(interstitials.showInterstitial("Lobby"));
    std::vector<bool> ends;
    manager().showIncentivizedInterstitial([&ends](bool completed) { ends.push_back(completed); });
    advanceBy(10);
    // A ready video does not help: the caller gets false because the interstitial holds the
    // screen.
    EXPECT_EQ(ends, std::vector<bool>{false});
    EXPECT_TRUE(printed("RAZoz :: WARNING :: Interstitial currently on screen, ignoring call"));
    // Closing frees the screen; without it the next video request would be refused as well.
    mopub->callbacks.close();

    manager().showIncentivizedInterstitial([&ends](bool completed) { ends.push_back(completed); });
    ASSERT_TRUE(manager().isOnScreen());
    // The other direction: the video on screen refuses the interstitial at once, through the
    // return value instead of a callback.
    EXPECT_FALSE(interstitials.showInterstitial("Lobby"));
    EXPECT_TRUE(printed("RAZoz :: WARNING :: Incentivized interstitial currently on screen, ignoring call"));
}

} // namespace
