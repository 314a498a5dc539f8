// A new player's first recipe through the whole program, run in-process as the executable runs
// it (`run` with --headless --script F --data-dir D on a fresh D): the start-up, the title screen,
// the kitchen lobby, book 1, "Fried Egg", its three minigames, the results page, OK back to the
// book. The script is the program's built-in demo, so the demo is this path. Then the coins saved
// in D: the fresh balance plus the recipe's reward.
//
// The program runs in a child process of the test (a death test in its thread-safe style, which
// runs this test alone in a fresh process): what the program's start leaves in the process, its
// registered and loaded modules and the services it publishes, never reaches the tests that run
// after it in the same test executable.

#include "engine/data/Network.hpp"
#include "engine/data/Socket.hpp"
#include "engine/platform/Run.hpp"
#include "game/QVConfig/QVCreditsConfig.hpp"
#include "game/Start/GameStart.hpp"
#include "game/config.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "tests/game/GameFixture.hpp"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>

namespace {

class FinalScenarioTest : public gametest::GameFixture {
protected:
    std::filesystem::path dataDir() const { return temp.path() / "D"; }
    std::filesystem::path shots() const { return temp.path() / "shots"; }

    /// Runs the program on a scenario script with the fresh data folder D; what it printed goes
    /// to `errors`.
    int runProgram(const std::string& scriptText, std::string& errors) {
        const std::filesystem::path script = temp.path() / "path.txt";
        testsupport::writeFile(script, scriptText);
        // As main() does: the engine settings before the runtime is made.
        game::loadConfig();
        std::ostringstream out, err;
        const int code = engine::platform::run({"--headless", "--script", script.string(), "--data-dir",
                                                dataDir().string(), "--resources", POTTLEBROOK_RESOURCE_DIR,
                                                "--screenshots", shots().string()},
                                               game::gameApp(), out, err);
        errors = out.str() + err.str();
        return code;
    }
    /// A saved credit of D, read as the program's next start reads it.
    double savedCredit(const std::string& credit) {
        engine::files::configure({POTTLEBROOK_RESOURCE_DIR, dataDir().string()});
        restart();
        return balance(credit);
    }
    /// The child's whole work: plays the path and checks what it left; the exit code is the
    /// number of failed checks, each told on the error stream.
    int playTheDemoPath() {
        int failures = 0;
        auto check = [&failures](bool ok, const std::string& what) {
            if (ok) return;
            ++failures;
            std::cerr << "failed: " << what << "\n";
        };
        std::string errors;
        const std::uint64_t requestsBefore = engine::data::Network::requestCount();
        const int code = runProgram(game::gameApp().demoScenario, errors);
        check(code == 0, "the program's exit code is " + std::to_string(code) + "\n" + errors);
        // The default build sets no server: the services answer without asking anyone, and say
        // nothing of it.
        check(engine::data::Network::requestCount() == requestsBefore, "the path made network requests");
        for (const char* line : {"Download of ads information failed", "QVInterstitial not configurated",
                                 "Download of analytics information failed"})
            check(errors.find(line) == std::string::npos, std::string("the program printed \"") + line + "\"");
        check(std::filesystem::exists(shots() / "fried-egg-results.png"), "the results page's screenshot");
        check(qv::getGlobal("socket").asObjectOf<engine::data::SocketModule>() == engine::data::SocketModule::shared(),
              "the start-up published the engine's socket module as socket");
        double fresh = 0;
        for (const auto& [credit, amount] : game::creditTable())
            if (credit == "kCreditCoins") fresh = amount;
        // Three perfect steps earn "Fried Egg"'s first star: the reward is the recipe's value with
        // that star (its base 9 becomes 10) plus the star's bonus (a tenth of 9, rounded up).
        const double coins = savedCredit("kCreditCoins");
        check(coins == fresh + 10 + 1, "kCreditCoins in D is " + std::to_string(coins));
        // The child ends here, without the fixture's tear-down: its folder goes now.
        std::error_code ignored;
        std::filesystem::remove_all(temp.path(), ignored);
        return failures;
    }
};

TEST_F(FinalScenarioTest, ANewPlayerCooksTheFriedEggFromTheTitleScreen) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(playTheDemoPath()), ::testing::ExitedWithCode(0), "");
}

} // namespace
