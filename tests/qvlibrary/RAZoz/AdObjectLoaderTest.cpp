/*
 * Drives chains of ad requests through AdObjectLoader on a simulated clock and checks what the
 * chain's callback hears. Networks A, B and C sit on scripted adapters that store each request
 * with its time and its answer function, so a test decides when and how a network replies. A
 * typical test starts a chain with prepareNetwork, steps the clock with advanceTo, calls a stored
 * answer and compares the reports collected so far. The clock has to be advanced before a stored
 * request is read, because the tests look for requests only after a step.
 */
#include "qvlibrary/RAZoz/AdObjectLoader.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "tests/qvlibrary/QVTimeTestSupport.hpp"
#include "tests/qvlibrary/RAZoz/AdTestSupport.hpp"

#include <gtest/gtest.h>

using adtest::ScriptedAdapter;
using qv::AdObject;
using qv::AdObjectLoader;
using qv::AdObjectPtr;
using qv::NetworkPtr;

namespace {

// The first value is how long a silent network holds up the next one, the second how long an
// attempt may stay unanswered. As the first is smaller, attempts overlap: B is asked at 5000 while
// A can still answer until 15000.
constexpr double kInterstitialTryNext = 5000, kInterstitialLimit = 15000;
constexpr double kRewardedTryNext = 30000, kRewardedLimit = 240000;

class AdObjectLoaderTest : public qvtimetest::HeadlessTime {
protected:
    void SetUp() override {
        HeadlessTime::SetUp();
        a = adtest::scriptedNetwork("A", &adapterA);
        b = adtest::scriptedNetwork("B", &adapterB);
        c = adtest::scriptedNetwork("C", &adapterC);
        // Each request is stamped with the fixture's time as it arrives. Without a clock the
        // adapter would stamp 0 and the checks on request times would mean nothing.
        for (auto* adapter : {&adapterA, &adapterB, &adapterC})
            (*adapter)->clock = [this] { return now(); };
    }

    // A loader without a screen is completed by an ad object that has none either; one that names
    // a screen does not match it.
    AdObjectLoader::Params params(double tryNext, double limit, std::optional<std::string> screen = std::nullopt) {
        return {tryNext, limit, std::move(screen), "interstitial"};
    }

    /// A loader whose requests go to the scripted adapters (as an interstitial manager would).
    std::shared_ptr<AdObjectLoader> loaderWith(AdObjectLoader::Params p) {
        auto loader = AdObjectLoader::new_(std::move(p));
        // The request names "Lobby" whatever screen the loader was given. Screen matching concerns
        // the ad object that comes back, not this argument.
        loader->prepareAdObject = [](const NetworkPtr& network, qv::AdAnswer answer) {
            network->adapter().prepareInterstitial("Lobby", std::move(answer));
        };
        return loader;
    }

    // Reports are appended, so a test can check their number and order as well as their values.
    std::function<void(bool)> recorder() {
        return [this](bool success) { reports.push_back(success); };
    }

    NetworkPtr a, b, c;
    std::shared_ptr<ScriptedAdapter> adapterA, adapterB, adapterC;
    std::vector<bool> reports;
};

struct Timings {
    // Also becomes the name of the test instance, so it must be unique and made of letters, digits
    // or underscores, as GoogleTest requires.
    const char* chain;
    double tryNext, limit;
};

class AdObjectLoaderTimingTest : public AdObjectLoaderTest, public ::testing::WithParamInterface<Timings> {};

TEST_P(AdObjectLoaderTimingTest, ASilentNetworkHandsOverAfterTheTryNextDelayAndItsTimeLimitReportsNothing) {
    const Timings t = GetParam();
    auto loader = loaderWith(params(t.tryNext, t.limit));
    loader->prepareNetwork(a, {b}, recorder());
    advanceTo(t.tryNext - 100);
    ASSERT_EQ(adapterA->requests.size(), 1u);
    EXPECT_TRUE(adapterB->requests.empty());
    advanceTo(t.tryNext + 100);
    ASSERT_EQ(adapterB->requests.size(), 1u);
    // Compares the two requests with each other, so the result does not depend on the tick at
    // which A was asked.
    EXPECT_DOUBLE_EQ(adapterB->requests[0].time - adapterA->requests[0].time, t.tryNext);

    // B succeeds; A's time limit then passes without any report.
    adapterB->requests[0].answer(true, std::make_shared<AdObject>());
    // For the interstitial timings this is 16000: past A's limit of 15000, but before the 20000 at
    // which B's would end. No attempt being pending therefore shows that B's answer closed its own
    // attempt.
    advanceTo(t.limit + 1000);
    EXPECT_EQ(reports, std::vector<bool>{true});
    EXPECT_EQ(loader->pendingAttempts(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Chains, AdObjectLoaderTimingTest,
                         ::testing::Values(Timings{"interstitial", kInterstitialTryNext, kInterstitialLimit},
                                           Timings{"rewarded", kRewardedTryNext, kRewardedLimit}),
                         [](const auto& info) { return std::string(info.param.chain); });

TEST_F(AdObjectLoaderTest, AFailureAsksTheNextNetworkOnTheNextTickAndOnlyTheLastFailureReportsFalse) {
    auto loader = loaderWith(params(kInterstitialTryNext, kInterstitialLimit));
    loader->prepareNetwork(a, {b, c}, recorder());
    advanceTo(10);
    ASSERT_EQ(adapterA->requests.size(), 1u);
    adapterA->requests[0].answer(false, nullptr);
    EXPECT_TRUE(reports.empty()); // B follows, so A's failure reports nothing
    advanceTo(20);
    ASSERT_EQ(adapterB->requests.size(), 1u);
    // A failed at 10 and B is asked at 20: the hand-over waits for the next tick instead of
    // happening inside the answer call, but does not wait for the 5000 delay.
    EXPECT_DOUBLE_EQ(adapterB->requests[0].time, 20);
    adapterB->requests[0].answer(false, nullptr);
    advanceTo(30);
    ASSERT_EQ(adapterC->requests.size(), 1u);
    adapterC->requests[0].answer(false, nullptr);
    EXPECT_EQ(reports, std::vector<bool>{false});
    // Each network is asked once per chain, and nothing is left running.
    advanceTo(kInterstitialLimit + 1000);
    // The try-next delays have run out by now as well, so a total of three shows that an early
    // hand-over is not repeated by the delayed one.
    EXPECT_EQ(adapterA->requests.size() + adapterB->requests.size() + adapterC->requests.size(), 3u);
    EXPECT_EQ(reports, std::vector<bool>{false});
}

TEST_F(AdObjectLoaderTest, ASlowSuccessAfterTheLastNetworkFailedStillReportsTrue) {
    auto loader = loaderWith(params(kInterstitialTryNext, kInterstitialLimit));
    loader->prepareNetwork(a, {b}, recorder());
    advanceTo(kInterstitialTryNext + 10);
    ASSERT_EQ(adapterB->requests.size(), 1u);
    // B is the last network, so its failure is reported at once although A, asked about 5000
    // earlier, is still open. The callback must therefore cope with a false that is later followed
    // by true.
    adapterB->requests[0].answer(false, nullptr);
    EXPECT_EQ(reports, std::vector<bool>{false});
    auto ad = std::make_shared<AdObject>();
    adapterA->requests[0].answer(true, ad);
    EXPECT_EQ(reports, (std::vector<bool>{false, true}));
    EXPECT_EQ(ad->network(), a);
}

TEST_F(AdObjectLoaderTest, AnAnswerForAnotherScreenLeavesTheAttemptWaitingUntilItsTimeLimit) {
    struct Case {
        std::optional<std::string> loaderScreen;
        std::string adScreen;
    };
    // The two mismatches: a different screen from the loader's, and an ad object with a screen
    // when the loader has none.
    for (const Case& item : {Case{std::string("Lobby"), "Kitchen"}, Case{std::nullopt, "Lobby"}}) {
        SCOPED_TRACE(item.adScreen);
        reports.clear();
        // Both rounds share adapter A, so old requests are removed to make index 0 this round's
        // request.
        adapterA->requests.clear();
        // The clock is not rewound between rounds. The second begins 15010 after the first, so
        // times are counted from here.
        const double start = now();
        auto loader = loaderWith(params(kInterstitialTryNext, kInterstitialLimit, item.loaderScreen));
        loader->prepareNetwork(a, {}, recorder());
        advanceTo(start + 10);
        ASSERT_EQ(adapterA->requests.size(), 1u);
        auto ad = std::make_shared<AdObject>(engine::Value(), item.adScreen);
        adapterA->requests[0].answer(true, ad);
        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(ad->network(), a); // still made an ad object of its network
        EXPECT_EQ(loader->pendingAttempts(), 1u);
        advanceTo(start + kInterstitialLimit - 10);
        EXPECT_TRUE(reports.empty());
        advanceTo(start + kInterstitialLimit + 10);
        EXPECT_EQ(reports, std::vector<bool>{false});
    }
}

TEST_F(AdObjectLoaderTest, ALateOrSecondAnswerReportsNothingButItsAdObjectJoinsItsNetwork) {
    auto loader = loaderWith(params(kInterstitialTryNext, kInterstitialLimit, std::string("Lobby")));
    loader->prepareNetwork(a, {}, recorder());
    advanceTo(kInterstitialLimit + 10);
    EXPECT_EQ(reports, std::vector<bool>{false});
    auto late = std::make_shared<AdObject>(engine::Value(), std::string("Lobby"));
    adapterA->requests[0].answer(true, late);
    // The same stored answer is called again, so it must stay callable after its first use and
    // after the time limit.
    adapterA->requests[0].answer(true, late);
    EXPECT_EQ(reports, std::vector<bool>{false});
    EXPECT_EQ(late->network(), a);
}

TEST_F(AdObjectLoaderTest, NothingRunsForALoaderThatIsGone) {
    auto loader = loaderWith(params(kInterstitialTryNext, kInterstitialLimit));
    loader->prepareNetwork(a, {b}, recorder());
    advanceTo(10);
    ASSERT_EQ(adapterA->requests.size(), 1u);
    // Happens at 10, well before the 5000 hand-over, so B staying unasked shows that the pending
    // hand-over ended with the loader.
    loader.reset();
    advanceTo(kInterstitialLimit + 1000);
    EXPECT_TRUE(adapterB->requests.empty());
    auto ad = std::make_shared<AdObject>();
    // The answer function outlives the loader: it still binds the ad object to its network, but no
    // longer reports.
    adapterA->requests[0].answer(true, ad);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(ad->network(), a);
}

TEST_F(AdObjectLoaderTest, AnOwnerThatSuppliesNoRequestAndAModuleThatThrows) {
    auto bare = AdObjectLoader::new_(params(kInterstitialTryNext, kInterstitialLimit));
    try {
        bare->prepareNetwork(a, {}, recorder());
        FAIL() << "expected an assertion";
    } catch (const qv::AssertionError& e) {
        EXPECT_STREQ(e.what(), "prepareAdObject must be implemented");
    }

    // A request that throws is reported and leaves its attempt to the time limit and the backfill.
    auto loader = loaderWith(params(kInterstitialTryNext, kInterstitialLimit));
    loader->prepareAdObject = [](const NetworkPtr& network, qv::AdAnswer answer) {
        // The answer is never called here, so for the chain A looks like a silent network.
        if (network->name() == "A") throw std::runtime_error("no plug-in");
        network->adapter().prepareInterstitial("Lobby", std::move(answer));
    };
    std::vector<std::string> errors;
    runtime->addEventListener("unhandledError", engine::Value([&errors](const engine::Args& args) {
                                  // A missing message becomes an empty string, so the event is
                                  // still counted.
                                  errors.push_back(args[0].tableOr()->get("errorMessage").stringOr(""));
                                  return engine::Args{};
                              }));
    loader->prepareNetwork(a, {b}, recorder());
    advanceTo(kInterstitialTryNext + 10);
    EXPECT_EQ(errors.size(), 1u);
    ASSERT_EQ(adapterB->requests.size(), 1u);
    adapterB->requests[0].answer(true, std::make_shared<AdObject>());
    EXPECT_EQ(reports, std::vector<bool>{true});
}

} // namespace
