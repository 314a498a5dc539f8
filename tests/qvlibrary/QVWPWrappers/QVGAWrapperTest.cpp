#include "qvlibrary/QVWPWrappers/QVGAWrapper.hpp"

#include "engine/core/Json.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "tests/qvlibrary/AnalyticsFixture.hpp"

#include <gtest/gtest.h>

using engine::Value;
using qv::QVGAWrapper;
using Strings = std::vector<std::string>;

namespace {

class QVGAWrapperTest : public qvtest::AnalyticsFixture {
protected:
    std::string filePath() const {
        return engine::files::pathFor(qv::kSampleRateFileName, engine::files::Folder::Documents);
    }
    /// The stored record as JSON text ("" when there is none).
    std::string storedRecord() const { return engine::files::readFile(filePath()).value_or(""); }
    static Strings clientCalls() { return callsOf(qv::kAnalyticsClientPackageName); }
};

TEST_F(QVGAWrapperTest, AnInstallDrawsOncePerRateAndKeepsItsDecisionAcrossStarts) {
    engine::files::makeDirectories(engine::files::folderPath(engine::files::Folder::Documents));
    {
        QVGAWrapper tracker;
        tracker.setSampleRate(100);
        EXPECT_EQ(storedRecord(), R"({"rate":100,"collecting":true})");
        EXPECT_TRUE(tracker.collecting());

        qv::seedSharedRandom(5);
        const bool expected = qv::randomFraction() <= 0.5;
        qv::seedSharedRandom(5);
        tracker.setSampleRate(50); // a changed rate draws again
        EXPECT_EQ(storedRecord(), std::string(R"({"rate":50,"collecting":)") + (expected ? "true" : "false") + "}");
    }
    // The next start with the same rate keeps what is stored, whatever a draw would give.
    ASSERT_TRUE(engine::files::writeFile(filePath(), R"({"rate":50,"collecting":false})"));
    QVGAWrapper next;
    EXPECT_TRUE(next.collecting()); // collects until its first rate
    next.setSampleRate(50);
    EXPECT_FALSE(next.collecting());
    EXPECT_EQ(storedRecord(), R"({"rate":50,"collecting":false})");
    next.sendEventHit("InGame", "Tap", Value(), Value());
    next.setScreenName("Lobby");
    next.sendErrorHit("broken"); // never sampled
    EXPECT_EQ(clientCalls(), Strings{"error(broken|true)"});

    // An unreadable file only causes a new draw.
    ASSERT_TRUE(engine::files::writeFile(filePath(), "{broken"));
    next.setSampleRate(100);
    EXPECT_TRUE(next.collecting());
    EXPECT_EQ(storedRecord(), R"({"rate":100,"collecting":true})");
}

TEST_F(QVGAWrapperTest, HitsReachTheClientInItsArgumentOrder) {
    ASSERT_TRUE(engine::files::writeFile(
        engine::files::pathFor(qv::QVBuildSettingsInfo::fileName(), engine::files::Folder::Resource),
        R"({"appName":"Pottlebrook","version":"1.0.0"})"));
    qv::QVBuildSettingsInfo::reload();
    // The native side answers the anonymous id.
    runtime->addEventListener("WP8-getAnonId", Value([](const engine::Args&) {
                                  return engine::Args{Value("native-anonymous-id")};
                              }));
    QVGAWrapper tracker;
    tracker.newTracker("UA-40517293-14");
    tracker.setScreenName("Lobby");
    tracker.sendSocialHit("Facebook", "Share", "Pottlebrook");
    tracker.sendTimingHit("Loading", 1200, "Assets", "First");
    tracker.sendEventHit("InGame", "Tap", "Soup", 2);
    tracker.sendViewHit();
    tracker.sendPurchaseHit("kProductCoinPack1", 0.99, "USD");
    EXPECT_TRUE(tracker.isDryRunEnabled().isNil());
    const Strings calls = clientCalls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[1], "sceneChange(Lobby)");
    EXPECT_EQ(calls[2], "socialHit(Facebook|Pottlebrook|Share)");
    EXPECT_EQ(calls[3], "timingHit(1200|Loading|Assets|First)");
    EXPECT_EQ(calls[4], "eventHit(InGame|Tap|Soup|2)");
    const auto start = qv::QVAnalyticsPluginSubstitutes::callsOf(qv::kAnalyticsClientPackageName)[0].args[0].asTable();
    EXPECT_EQ(start->get("productionTrackingId"), Value("UA-40517293-14"));
    EXPECT_EQ(start->get("testTrackingId"), Value("UA-40517293-14"));
    EXPECT_EQ(start->get("appName"), Value("Pottlebrook"));
    EXPECT_EQ(start->get("appVersion"), Value("1.0.0"));
    EXPECT_EQ(start->get("liveMode"), Value(true));
    EXPECT_EQ(start->get("debug"), Value(false));
    EXPECT_EQ(start->get("clientId"), Value("native-anonymous-id"));
    qv::QVBuildSettingsInfo::reload();
}

} // namespace
