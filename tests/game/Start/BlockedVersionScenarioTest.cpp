// The blocked-version popup through the whole program, run in-process as the executable runs it on
// a device (`run` with --headless --script F --data-dir D on a fresh D): a build whose version
// code is below the remote "MinimumVersionCode" is held behind the popup from its first start.
//
// The game configures no remote tag source (no tag-manager container, no analytics channel), so
// the test gives the program one before it starts: a tag-manager configuration with a container id
// for every store, and the container's values in the tag manager's desktop substitute. The
// program's own start then reads the minimum through the tags manager as on a device.
//
// The program runs in a child process of the test (a death test in its thread-safe style): what
// the program's start leaves in the process never reaches the tests that run after it.

#include "engine/core/Json.hpp"
#include "engine/platform/Run.hpp"
#include "game/BuildSettings.hpp"
#include "game/Start/GameStart.hpp"
#include "game/config.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVPluginWrappers/QVBackEndPluginSubstitutes.hpp"
#include "tests/support/TempDir.hpp"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>

namespace {

using engine::Table;
using engine::Value;

class BlockedVersionScenarioTest : public ::testing::Test {
protected:
    /// The build's version code, from the build settings the executable ships.
    static double buildVersionCode() {
        const auto text = testsupport::readFile(std::string(POTTLEBROOK_RESOURCE_DIR) + "/QVBuildSettings.json");
        const auto decoded = engine::json::decode(text);
        const engine::TablePtr settings = decoded.ok() ? decoded.value.tableOr() : nullptr;
        const Value code = settings ? settings->get("versionCode") : Value();
        return code.isNumber() ? code.asNumber() : -1;
    }

    /// The remote tags the program's start reads: the tag manager (the game's configuration
    /// folder, "QVConfig.") with a container for every store, holding `values`.
    static void seedTags(const engine::TablePtr& values) {
        qv::ModuleRegistry::shared().registerModule("QVConfig.QVTagsManagerConfig", [](const std::string&) {
            return Value(Table::of({{"appleId", "GTM-TEST"},
                                    {"googleId", "GTM-TEST"},
                                    {"amazonId", "GTM-TEST"},
                                    {"microsoft", "GTM-TEST"}}));
        });
        qv::QVBackEndPluginSubstitutes::tagValues() = values;
    }

    /// The child's whole work: plays the committed scenario on a fresh data folder and checks the
    /// exit code, the screenshot and that the runner's output holds `listing`. The exit code is
    /// the number of failed checks, each told on the error stream.
    int play(const std::string& scenario, const std::string& screenshot, const std::string& listing) {
        int failures = 0;
        auto check = [&failures](bool ok, const std::string& what) {
            if (ok) return;
            ++failures;
            std::cerr << "failed: " << what << "\n";
        };
        const std::filesystem::path shots = temp.path() / "shots";
        // As main() does: the engine settings before the runtime is made.
        game::loadConfig();
        std::ostringstream out, err;
        const int code = engine::platform::run(
            {"--headless", "--script", std::string(POTTLEBROOK_GAME_TESTS_DIR) + "/Start/" + scenario, "--data-dir",
             temp.file("D"), "--resources", POTTLEBROOK_RESOURCE_DIR, "--screenshots", shots.string()},
            game::gameApp(), out, err);
        const std::string printed = out.str() + err.str();
        check(code == 0, "the program's exit code is " + std::to_string(code) + "\n" + printed);
        check(std::filesystem::exists(shots / (screenshot + ".png")), "the screenshot " + screenshot + ".png");
        check(printed.find(listing) != std::string::npos, "the output lacks \"" + listing + "\":\n" + printed);
        // The child ends here, without the fixture's tear-down: its folder goes now.
        std::error_code ignored;
        std::filesystem::remove_all(temp.path(), ignored);
        return failures;
    }

    /// One request for the game's page in the store the program acts as (Google, the default).
    static std::string storeRequest() {
        return "  popup appId=\"" + game::buildSettings().appstoreId + "\" nookAppEAN=\"\" package=\"" +
               game::buildSettings().bundleId + "\" stores=\"google\"\n";
    }

    /// Plays the scenario in a child process whose tags hold a "MinimumVersionCode" one above the
    /// build's version code, with `tags` beside it.
    void expectPassesBehindAMinimumAboveTheBuild(const engine::TablePtr& tags, const std::string& scenario,
                                                 const std::string& screenshot, const std::string& listing) {
        const double build = buildVersionCode();
        ASSERT_GE(build, 0) << "the build settings hold no version code";
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(
            {
                auto values = tags ? tags : Table::make();
                values->set("MinimumVersionCode", build + 1);
                seedTags(values);
                std::exit(play(scenario, screenshot, listing));
            },
            ::testing::ExitedWithCode(0), "");
    }

    testsupport::TempDir temp;
};

TEST_F(BlockedVersionScenarioTest, UpdateAsksTheStoreAndClosesThePopupOverTheTitle) {
    expectPassesBehindAMinimumAboveTheBuild({}, "blocked-version.txt", "blocked-version",
                                            "app-store-popups: 1\n" + storeRequest());
}

TEST_F(BlockedVersionScenarioTest, APopupThatCannotCloseStaysAndAsksTheStoreAtEachUpdate) {
    expectPassesBehindAMinimumAboveTheBuild(Table::of({{"VersionBlockerPopupDoesntClose", true}}),
                                            "blocked-version-not-closable.txt", "blocked-version-not-closable",
                                            "app-store-popups: 2\n" + storeRequest() + storeRequest());
}

} // namespace
