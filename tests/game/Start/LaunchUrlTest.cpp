// The program opened through a launch URL, run in-process as the executable runs it: a sealed
// record of a sibling app given on the command line reaches the URL-scheme handler and the
// analytics' cross-promotion hit, and its seal checks out; one delivered while the game runs
// (the scenario's open-url) whose record was changed after sealing arrives too but fails the
// check; a URL of another scheme, or not a URL at all, is refused with its reason before the game
// starts.
//
// The program runs in a child process of the test (a death test in its thread-safe style), so
// what its start leaves in the process never reaches the tests that run after it.

#include "engine/core/Log.hpp"
#include "engine/platform/Run.hpp"
#include "game/Start/GameStart.hpp"
#include "game/config.hpp"
#include "qvlibrary/QVDataAuth.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVURLSchemeHandler.hpp"
#include "tests/game/GameFixture.hpp"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

const char* kKey = "Kx7q2LmP9zR4tW8vB3nC6yD1fG5hJ0s"; // a test key: 31 letters and digits

class LaunchUrlTest : public gametest::GameFixture {
protected:
    /// The program on `script` with `extra` arguments and a fresh data folder; what it printed
    /// goes to `printed`.
    int runProgram(const std::string& script, const std::vector<std::string>& extra,
                   const engine::platform::AppDefinition& app, std::string& printed) {
        const std::filesystem::path file = temp.path() / "launch.txt";
        testsupport::writeFile(file, script);
        game::loadConfig();
        std::vector<std::string> args{"--headless", "--script", file.string(), "--data-dir",
                                      (temp.path() / "D").string(), "--resources", POTTLEBROOK_RESOURCE_DIR};
        args.insert(args.end(), extra.begin(), extra.end());
        std::ostringstream out, err;
        const int code = engine::platform::run(args, app, out, err);
        printed = out.str() + err.str();
        return code;
    }

    /// The sibling app's record as it seals it: who sends it and what it carries.
    static Value sealedRecord(const std::string& appName) {
        auto record = Table::of({{"bundleId", "com.example.soupshop"}, {"appName", appName},
                                 {"data", Table::of({{"gift", "ladle"}, {"coins", 25}})}});
        return qv::QVDataAuth::shared().secureData(Value(record));
    }

    /// The child's work; the exit code is the number of failed checks, each told on stderr.
    int openThroughUrls() {
        int failures = 0;
        auto check = [&failures](bool ok, const std::string& what) {
            if (ok) return;
            ++failures;
            std::cerr << "failed: " << what << "\n";
        };
        ::setenv(qv::QVDataAuth::kKeyVariable, kKey, 1);
        qv::QVDataAuth::reloadShared();
        const Value sealed = sealedRecord("Soup Shop");
        check(sealed.isTable(), "the record was sealed");
        const std::string atStart = qv::QVURLSchemeHandler::buildURL("pottlebrook", sealed);
        // Changed on the way: the seal no longer matches what it carries.
        const Value tampered = sealedRecord("Pie Parlour");
        tampered["contents"]["data"]["data"].asTable()->set("coins", 2500);
        const std::string whileRunning = qv::QVURLSchemeHandler::buildURL("pottlebrook", tampered);

        std::vector<std::string> lines;
        engine::log::setSink([&lines](engine::log::Level, std::string_view line) { lines.emplace_back(line); });
        // The game does not listen to launch URLs itself; a sibling's listener would, so one is
        // loaded with the game's start.
        std::vector<TablePtr> received;
        engine::platform::AppDefinition app = game::gameApp();
        app.firstStage = [&received, start = app.firstStage](engine::Runtime& runtime) {
            start(runtime);
            qv::QVURLSchemeHandler::shared();
            qv::QVNotification::shared().register_(Value(qv::kApplicationOpenedFromURL),
                                                   Value([&received](const Args& a) {
                                                       received.push_back(a.size() > 1 ? a[1].tableOr() : nullptr);
                                                       return Args{};
                                                   }));
        };
        std::string printed;
        const int code = runProgram("wait 500\nopen-url " + whileRunning + "\nwait 500\n", {atStart}, app, printed);
        engine::log::setSink(nullptr);
        check(code == 0, "the program's exit code is " + std::to_string(code) + "\n" + printed);

        check(received.size() == 2, "the handler posted " + std::to_string(received.size()) + " records");
        if (received.size() == 2) {
            auto [genuine, carried] = qv::QVDataAuth::shared().authenticateData(Value(received[0]));
            check(genuine, "the seal of the record given at the start checks out");
            check(carried["appName"] == Value("Soup Shop") && carried["data"]["gift"] == Value("ladle"),
                  "the record carries the sender and its data");
            check(!qv::QVDataAuth::shared().authenticateData(Value(received[1])).first,
                  "a record changed after sealing fails the check");
        }
        auto traced = [&lines](const std::string& text) {
            for (const auto& line : lines)
                if (line.find(text) != std::string::npos) return true;
            return false;
        };
        check(traced("Opened app via : Soup Shop"), "the cross-promotion hit names the sender");
        check(traced("Opened app via : Pie Parlour"), "the later opening is heard too");

        // Refused before anything runs, with the reason.
        for (const auto& [url, reason] : std::vector<std::pair<std::string, std::string>>{
                 {"otherapp://maker-apps/data", "the URL's scheme \"otherapp\" is not this program's (pottlebrook://...)"},
                 {"pottlebrook://maker apps/data", "the URL holds a space or a control character"},
                 {"://nothing", "\"://nothing\" is not a URL"}}) {
            std::string refused;
            const int refusedCode = runProgram("wait 1\n", {"--open-url", url}, game::gameApp(), refused);
            check(refusedCode == 2, url + " exits with " + std::to_string(refusedCode));
            check(refused.find("cannot open the launch URL: " + reason) != std::string::npos, refused);
        }
        std::error_code ignored;
        std::filesystem::remove_all(temp.path(), ignored);
        return failures;
    }
};

TEST_F(LaunchUrlTest, ASealedRecordReachesTheHandlerAndTheCrossPromotionHitAndABadURLIsRefused) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(openThroughUrls()), ::testing::ExitedWithCode(0), "");
}

} // namespace
