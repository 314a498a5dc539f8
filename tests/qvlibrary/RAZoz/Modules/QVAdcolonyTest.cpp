/*
 * Drives the QVAdcolony adapter directly, without loader or registry, against a fake plug-in.
 * SetUp fixes what the client options are made of, the store flags and the build settings file,
 * and TearDown undoes both because they are process-wide. The tests take an adapter initialised
 * for interstitials and rewarded videos, call prepare or show on it, fire callbacks on the fake
 * and look at what reaches the callers and the manager callbacks. An interstitial prepare gets a
 * first answer from a readiness query on a later frame, a rewarded one waits for the loaded
 * report.
 */
#include "qvlibrary/RAZoz/Modules/QVAdcolony.hpp"

#include "FakeNativeAdPlugin.hpp"
#include "NativeAdTestSupport.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/RAZoz/AdConstants.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using adtest::Answers;
using adtest::FakeNativeAdPlugin;
using adtest::params;
using adtest::typeCallbacks;
using engine::Args;
using engine::Value;

namespace {

class QVAdcolonyTest : public adtest::NativeAdRuntimeTest {
protected:
    void SetUp() override {
        NativeAdRuntimeTest::SetUp();
        // Must come before the settings file is written, since pathFor resolves against the
        // folders set here.
        engine::files::configure({dir.path().string(), (dir.path() / "data").string()});
        savedStore_ = qv::QVStore();
        // Starting from fresh flags keeps a store chosen by an earlier test from staying selected
        // beside google.
        qv::QVStore() = qv::StoreFlags{};
        qv::QVStore().google = true;
        // The selector is reloaded after each change of the flags, here and in TearDown, so that
        // it does not go on with the old store.
        qv::QVConfigSelectorByStore::reload();
        ASSERT_TRUE(engine::files::writeFile(
            engine::files::pathFor(qv::QVBuildSettingsInfo::fileName(), engine::files::Folder::Resource),
            R"({"appName":"Pottlebrook","version":"1.2"})"));
        qv::QVBuildSettingsInfo::reload();
    }
    void TearDown() override {
        qv::QVStore() = savedStore_;
        qv::QVConfigSelectorByStore::reload();
        // Later suites read the build settings of their own folders.
        std::filesystem::remove(
            engine::files::pathFor(qv::QVBuildSettingsInfo::fileName(), engine::files::Folder::Resource));
        // The file is removed first, so this reload cannot pick up version 1.2 again.
        qv::QVBuildSettingsInfo::reload();
        NativeAdRuntimeTest::TearDown();
    }
    /// The adapter initialised for both types over a fake plug-in.
    std::shared_ptr<qv::QVAdcolony> initialised(qv::AdCallbacks interstitial, qv::AdCallbacks rewarded) {
        // The fake has to be in place before init, which answers false when it finds no plug-in.
        fake = FakeNativeAdPlugin::install("QVNAdcolony");
        auto adcolony = std::make_shared<qv::QVAdcolony>();
        const auto ids = Value(params({{"appId", "app"}, {"interstitialZoneID", "iz"}, {"rewardedZoneID", "rz"}}));
        // These are EXPECT checks because a fatal ASSERT can only stand in a function returning
        // void, and this one returns the adapter.
        EXPECT_TRUE(adcolony->init(ids, typeCallbacks("interstitial", interstitial)));
        EXPECT_TRUE(adcolony->init(ids, typeCallbacks("incentivizedInterstitial", rewarded)));
        return adcolony;
    }

    testsupport::TempDir dir;
    // Null until initialised() has run.
    std::shared_ptr<FakeNativeAdPlugin> fake;

private:
    qv::StoreFlags savedStore_;
};

TEST_F(QVAdcolonyTest, ItInitialisesOnceWithTheClientOptionsAndTheZones) {
    auto adcolony = initialised({}, {});
    // Two types were initialised, yet the plug-in is asked once; the second init still answers
    // true.
    EXPECT_EQ(fake->count("init"), 1);
    // Version 1.2 from the settings file and the google flag are joined into the first argument.
    // The app id follows, then the interstitial zone before the rewarded one.
    EXPECT_EQ(fake->lastArgs("init"),
              (Args{Value("version:1.2,store:google"), Value("app"), Value("iz"), Value("rz")}));
    // No clicks are registered; each video start and end posts the two video signals.
    EXPECT_EQ(fake->count("registerInterstitialClickedCallback"), 0);
    EXPECT_EQ(fake->count("registerIncentivizedInterstitialClickedCallback"), 0);
    std::vector<std::string> signals;
    const Value started([&](const Args&) {
        signals.push_back("start");
        return Args{};
    });
    const Value stopped([&](const Args&) {
        signals.push_back("stop");
        return Args{};
    });
    qv::QVNotification::shared().register_(Value(qv::AdConstants::kRAZozWillStartVideo), started);
    qv::QVNotification::shared().register_(Value(qv::AdConstants::kRAZozDidStopVideo), stopped);
    // The last argument picks which of the registered functions runs: 0 is the video start, 1 the
    // video stop.
    fake->fire("registerVideoCallbacks", {}, 0);
    fake->fire("registerVideoCallbacks", {}, 1);
    EXPECT_EQ(signals, (std::vector<std::string>{"start", "stop"}));
    // The listeners refer to the local signals vector and the notification centre is shared, so
    // they must be taken off, by the same values, before the test ends.
    qv::QVNotification::shared().deregister(Value(qv::AdConstants::kRAZozWillStartVideo), started);
    qv::QVNotification::shared().deregister(Value(qv::AdConstants::kRAZozDidStopVideo), stopped);

    // Without the plug-in: init false, prepares false at once.
    engine::plugins::clear();
    // A new adapter is needed, as the first one was already initialised with its plug-in.
    auto missing = std::make_shared<qv::QVAdcolony>();
    EXPECT_FALSE(missing->init(Value(params({{"appId", "app"}})), typeCallbacks("interstitial")));
    Answers answers;
    missing->prepareInterstitial("A", answers.prepare());
    missing->prepareIncentivizedInterstitial(answers.prepare());
    ASSERT_EQ(answers.prepared.size(), 2u);
    EXPECT_FALSE(answers.prepared[0].first || answers.prepared[1].first);
}

TEST_F(QVAdcolonyTest, AnInterstitialPrepareAsksThePlugInOnTheNextFrameAndALaterLoadAnswersIt) {
    auto adcolony = initialised({}, {});
    Answers answers;
    adcolony->prepareInterstitial("A", answers.prepare());
    // Nothing is answered inside the call itself; the 20 ms below let the next frame come.
    EXPECT_TRUE(answers.prepared.empty());
    advanceBy(20);
    EXPECT_EQ(fake->count("hasInterstitialReady"), 1);
    ASSERT_EQ(answers.prepared.size(), 1u);
    // The false answer does not end the request: the later loaded report runs the same callback
    // again, so a caller has to cope with two answers.
    EXPECT_EQ(answers.prepared[0], std::make_pair(false, qv::AdObjectPtr()));
    fake->fire("registerInterstitialLoadedCallback", {true});
    ASSERT_EQ(answers.prepared.size(), 2u);
    EXPECT_TRUE(answers.prepared[1].first);
    // The ad kept for the screen is the very object given to the caller, compared by pointer.
    EXPECT_EQ(adcolony->getPreparedInterstitial("A"), answers.prepared[1].second);
}

TEST_F(QVAdcolonyTest, ARewardedPrepareWaitsForTheLoadedReportAndTheRewardFlagReachesTheManager) {
    std::vector<qv::AdObjectPtr> announced, withdrawn;
    qv::AdCallbacks rewarded;
    rewarded.available = [&](const qv::AdObjectPtr& ad) { announced.push_back(ad); };
    rewarded.invalidate = [&](const qv::AdObjectPtr& ad) { withdrawn.push_back(ad); };
    auto adcolony = initialised({}, rewarded);

    Answers answers;
    adcolony->prepareIncentivizedInterstitial(answers.prepare());
    advanceBy(100);
    // No early false here, unlike the interstitial: 100 ms pass without any answer.
    EXPECT_TRUE(answers.prepared.empty());
    fake->fire("registerIncentivizedInterstitialLoadedCallback", {true});
    ASSERT_EQ(announced.size(), 1u);
    ASSERT_EQ(answers.prepared.size(), 1u);
    // One report both announces the video to the manager and answers the waiting prepare, with the
    // same object.
    EXPECT_EQ(answers.prepared[0], std::make_pair(true, announced[0]));

    std::vector<bool> rewards;
    adcolony->showIncentivizedInterstitial(announced[0], [&](bool g) { rewards.push_back(g); });
    EXPECT_EQ(fake->count("showIncentivizedInterstitial"), 1);
    // The ad is withdrawn as the show starts, not at the close, so the manager no longer offers a
    // video that is already playing.
    EXPECT_EQ(withdrawn, announced);
    fake->fire("registerIncentivizedInterstitialClosedCallback", {false});
    // The flag of the closed report is passed on unchanged, once.
    EXPECT_EQ(rewards, std::vector<bool>{false});

    // A video the plug-in reported before the prepare answers it at once.
    fake->fire("registerIncentivizedInterstitialLoadedCallback", {true});
    Answers later;
    adcolony->prepareIncentivizedInterstitial(later.prepare());
    ASSERT_EQ(later.prepared.size(), 1u);
    // Two videos have been announced by now; back() is the one that came after the first was
    // shown.
    EXPECT_EQ(later.prepared[0], std::make_pair(true, announced.back()));
}

} // namespace
