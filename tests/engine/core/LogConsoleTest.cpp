#include "engine/core/LogConsole.hpp"

#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(LogConsoleTest, WarningsAndErrorsTakeOneFormWhoThenWhat) {
    const std::pair<std::string, std::string> cases[] = {
        {"WARNING : QVStyle : newText - no font given", "QVStyle: newText - no font given"},
        {"ERROR : QVGameObject : addFeaturesTo - not a table", "QVGameObject: addFeaturesTo - not a table"},
        {"System: cannot start the browser for x", "System: cannot start the browser for x"},
        {"audio: play - no free channel", "audio: play - no free channel"},
        {"QVTableToFile: cannot read a.json: bad", "QVTableToFile: cannot read a.json: bad"},
        {"cannot write the picture", "pottlebrook: cannot write the picture"},
        {"a long sentence with words: then more", "pottlebrook: a long sentence with words: then more"},
        {"WARNING : something odd", "pottlebrook: something odd"},
        {"RAZoz :: Error ::  Download of ads information failed", "RAZoz: Download of ads information failed"},
        {"RAZoz - QVNativeAd :: WARNING :: Unknown screen x", "RAZoz - QVNativeAd: Unknown screen x"},
        {"QVAnalytics :: debug :: sent", "QVAnalytics: debug :: sent"},
        {"", "pottlebrook: "},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(engine::log::consoleForm(message), shown) << message;
}

// The console's choice never reaches the sink: what the tests read of the traces stays.
TEST(LogConsoleTest, TheSinkGetsEveryLineWhateverTheConsoleShows) {
    std::vector<std::string> lines;
    auto previous = engine::log::setSink([&](engine::log::Level, std::string_view l) { lines.emplace_back(l); });
    const bool wasVerbose = engine::log::verbose();
    for (bool verbose : {false, true}) {
        engine::log::setVerbose(verbose);
        engine::log::info("QVNGoogleAnalytics.sendViewHit()");
        engine::log::warning("audio: play - no free channel");
    }
    engine::log::setVerbose(wasVerbose);
    engine::log::setSink(previous);
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "QVNGoogleAnalytics.sendViewHit()");
}

TEST(LogConsoleTest, TheEnvironmentAsksForAVerboseConsoleWithAnythingButZero) {
    const char* saved = std::getenv(engine::log::kVerboseVariable);
    const std::string keep = saved ? saved : "";
    const std::pair<const char*, bool> cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    for (const auto& [value, verbose] : cases) {
        if (value)
            ::setenv(engine::log::kVerboseVariable, value, 1);
        else
            ::unsetenv(engine::log::kVerboseVariable);
        EXPECT_EQ(engine::log::verboseRequestedByEnvironment(), verbose) << (value ? value : "(unset)");
    }
    if (saved)
        ::setenv(engine::log::kVerboseVariable, keep.c_str(), 1);
    else
        ::unsetenv(engine::log::kVerboseVariable);
}

} // namespace
