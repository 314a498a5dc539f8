/*
 * Checks the shared state that the library keeps: the named registry, the error-hit hook stored in
 * it, the configuration defaults and the seeded random source. An error hit goes to whatever hook
 * is registered at that moment, so a test steers it by replacing or clearing the entry. Registry
 * entries and the log sink outlive a test, so the tests clear the names they set and put the
 * previous sink back.
 */
#include "qvlibrary/QVGlobals.hpp"

#include "engine/core/Log.hpp"

#include <gtest/gtest.h>
#include <stdexcept>

using engine::Args;
using engine::Value;

TEST(QVGlobalsTest, TheNamedRegistryHoldsValuesUntilTheyAreCleared) {
    qv::setGlobal("QVGlobalsTestName", 3);
    EXPECT_EQ(qv::getGlobal("QVGlobalsTestName"), Value(3));
    // Setting nil clears the name, which then reads as nil.
    qv::setGlobal("QVGlobalsTestName", Value());
    EXPECT_TRUE(qv::getGlobal("QVGlobalsTestName").isNil());
    EXPECT_FALSE(qv::requireConfigTable());
}

TEST(QVGlobalsTest, ErrorHitsGoThroughTheRegisteredHookAndNeverThrow) {
    std::vector<Args> calls;
    qv::setGlobal(qv::kQVSendErrorHit, Value([&](const Args& a) {
                      calls.push_back(a);
                      return Args{};
                  }));
    qv::sendErrorHit("QVTableToDisk: write failed");
    qv::sendErrorHit("with trace", "stack");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], (Args{"QVTableToDisk: write failed"})); // the hook supplies its own trace
    EXPECT_EQ(calls[1], (Args{"with trace", "stack"}));

    std::vector<std::string> lines;
    auto previous =
        engine::log::setSink([&](engine::log::Level, std::string_view l) { lines.emplace_back(l); });
    engine::log::setConsoleEnabled(false);
    // A throwing hook must not lose the message: first the message and then the hook's failure are
    // logged.
    qv::setGlobal(qv::kQVSendErrorHit,
                  Value([](const Args&) -> Args { throw std::runtime_error("hook broke"); }));
    EXPECT_NO_THROW(qv::sendErrorHit("lost?"));
    // With no hook registered, the message goes to the log alone.
    qv::setGlobal(qv::kQVSendErrorHit, Value());
    qv::sendErrorHit("printed");
    engine::log::setConsoleEnabled(true);
    engine::log::setSink(previous);
    EXPECT_EQ(lines, (std::vector<std::string>{"lost?", "__qvSendErrorHit failed: hook broke", "printed"}));
}

TEST(QVGlobalsTest, ConfigQVHasTheGamesDefaults) {
    const qv::ConfigQV& config = qv::configQV();
    EXPECT_EQ(config.libPath, "qvlibrary.");
    EXPECT_EQ(config.libConfigPath, "QVConfig.");
    EXPECT_FALSE(config.debug);
    EXPECT_FALSE(config.debugTools);
    EXPECT_FALSE(config.libFolder);
}

TEST(QVGlobalsTest, RandomIntegersStayInRangeAndRepeatForASeed) {
    // The same seed must give the same 50 numbers; 1 and 6 are both allowed results.
    qv::seedSharedRandom(11);
    std::vector<long long> first;
    for (int i = 0; i < 50; ++i) {
        long long n = qv::randomInteger(1, 6);
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 6);
        first.push_back(n);
    }
    qv::seedSharedRandom(11);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(qv::randomInteger(1, 6), first[i]);
}
