/*
 * Drives the shared banner manager through two scripted adapters and checks which network it asks,
 * when, and how often. A test registers both networks with addBoth, calls showBanner, and then
 * plays the network's part by answering the recorded show by hand. Nothing moves without
 * advanceBy, so fallback, load timeout and rotation are observed at exact points of the test
 * clock. Adapter a serves mopub and b serves inmobi; their bannerShows lists are the record that
 * the tests compare.
 */
#include "qvlibrary/RAZoz/QVBanner.hpp"

#include "qvlibrary/QVNotification.hpp"
#include "tests/qvlibrary/RAZoz/AdManagerFixture.hpp"

#include <gtest/gtest.h>

using adtest::DrivenAdapter;
using engine::Table;
using engine::Value;
using qv::QVBanner;

namespace {

class QVBannerTest : public adtest::AdManagerFixture {
protected:
    void SetUp() override {
        AdManagerFixture::SetUp();
        a = serve("mopub");
        b = serve("inmobi");
    }
    QVBanner& manager() { return QVBanner::shared(); }
    /// A as mopub (weight 1, priority 2) and B as inmobi (weight 0, priority 1).
    void addBoth(double cyclingPeriod = 0) {
        // With the default period of 0 a loaded banner stays and does not rotate, which keeps the
        // other tests free of extra shows.
        manager().setConfiguration(Table::of({{"cyclingPeriod", cyclingPeriod}}));
        manager().addNetwork(entry("mopub", {{"bannerWeight", 1}, {"bannerBackfillPriority", 2}}));
        // This entry uses the plain weight key where mopub's uses bannerWeight, so both spellings
        // are exercised.
        manager().addNetwork(entry("inmobi", {{"weight", 0}, {"bannerBackfillPriority", 1}}));
    }
    // Answers the newest show; back() on an empty list is undefined, so a show must have been
    // recorded first.
    static void answer(DrivenAdapter& adapter, bool loaded) { adapter.bannerShows.back().loaded(loaded, ""); }

    std::shared_ptr<DrivenAdapter> a, b;
};

TEST_F(QVBannerTest, AFailedBannerFallsBackByPriorityUntilNoNetworkIsLeft) {
    addBoth();
    manager().showBanner();
    ASSERT_EQ(a->bannerShows.size(), 1u);
    answer(*a, false);
    EXPECT_TRUE(b->bannerShows.empty());
    // The fallback runs from a timer and not inside the failure callback, which is why b is still
    // empty just before this step.
    advanceBy(10); // 1 ms later, on the next frame
    ASSERT_EQ(b->bannerShows.size(), 1u);
    answer(*b, false);
    advanceBy(10);
    ASSERT_EQ(a->bannerShows.size(), 2u); // A once more
    answer(*a, false);
    // The run is A, B, A and then stops; the longer wait proves that no fourth attempt is
    // scheduled.
    advanceBy(100);
    EXPECT_EQ(a->bannerShows.size(), 2u);
    EXPECT_EQ(b->bannerShows.size(), 1u);

    // A success ends the run of failures; the next show starts afresh with A.
    manager().showBanner();
    answer(*a, true);
    EXPECT_TRUE(manager().hasActiveBanner());
}

TEST_F(QVBannerTest, AHideDuringALoadRemovesTheBannerWhenItArrivesAndCarriesOutTheQueuedShow) {
    addBoth();
    manager().showBanner();
    manager().hideBanner();
    manager().showBanner(std::string("inmobi"));
    EXPECT_TRUE(b->bannerShows.empty()); // queued behind A's load
    // Hides made before the answer are counted out, so the check sees just the one caused by the
    // arriving banner.
    const int hidesBefore = a->bannerHides;
    answer(*a, true);
    EXPECT_EQ(a->bannerHides, hidesBefore + 1);
    ASSERT_EQ(b->bannerShows.size(), 1u);

    // Without a queued show, the arriving banner is only removed.
    answer(*b, true);
    manager().showBanner();
    manager().hideBanner();
    // Summed over both adapters, so a stray show on either network would be noticed.
    const std::size_t shows = a->bannerShows.size() + b->bannerShows.size();
    answer(*a, true);
    EXPECT_EQ(a->bannerShows.size() + b->bannerShows.size(), shows);
    EXPECT_FALSE(manager().hasActiveBanner());
}

TEST_F(QVBannerTest, ALoadThatTimesOutFallsBackAndItsLateSuccessIsReported) {
    addBoth();
    manager().showBanner();
    // The extra 20 ms leave frames for both the timeout and the fallback show that follows it.
    advanceBy(QVBanner::kBannerLoadTimeoutTime + 20);
    ASSERT_EQ(b->bannerShows.size(), 1u);
    a->bannerShows.front().loaded(true, "mopub");
    EXPECT_TRUE(printed("QVBanner :: Warning :: Somehow reached an unreachable state (late response)"));
}

TEST_F(QVBannerTest, ALoadedBannerRotatesAfterTheCyclingPeriodUnlessThePeriodIsZeroOrTheUserOpenedIt) {
    struct Case {
        double period;
        bool blockUI;
        std::size_t showsAfter31s;
    };
    for (const Case c : {Case{30, false, 2}, Case{0, false, 1}, Case{30, true, 1}}) {
        // The adapter outlives the reset, so its recorded shows are cleared by hand or the counts
        // of one case would leak into the next.
        qv::RAZoz::reset();
        a->bannerShows.clear();
        addBoth(c.period);
        manager().showBanner();
        answer(*a, true);
        if (c.blockUI) a->callbacks.blockUI();
        // The period is in seconds and the clock in milliseconds: 29900 is just short of 30 s, and
        // the next 1100 bring the total to 31000, past it.
        advanceBy(29900);
        EXPECT_EQ(a->bannerShows.size(), 1u) << c.period;
        advanceBy(1100);
        EXPECT_EQ(a->bannerShows.size(), c.showsAfter31s) << c.period << " " << c.blockUI;
    }
}

TEST_F(QVBannerTest, WithoutANetworkWithWeightNothingIsShown) {
    manager().addNetwork(entry("inmobi", {{"weight", 0}}));
    manager().showBanner();
    EXPECT_TRUE(printed(
        "RAZoz :: Warning : Trying to display banner from unavailable network or no network enabled"));
    EXPECT_TRUE(b->bannerShows.empty());
    // Disabled entries and networks of another type are not added.
    manager().addNetwork(entry("mopub", {{"enabled", false}, {"weight", 1}}));
    manager().addNetwork(entry("vungle", {{"weight", 1}}));
    // The one network counted is inmobi from the start of the test; weight 0 keeps it from being
    // shown first, not from being loaded.
    EXPECT_EQ(manager().loadedNetworks().size(), 1u);
}

} // namespace
