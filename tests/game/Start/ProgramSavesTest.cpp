// What the whole program leaves in its data folder, run in-process as the executable runs it
// (`run` with --headless --script F --data-dir D, the writer thread on as main() turns it on), each
// run in a child process of the test (a death test in its thread-safe style):
// - after a clean exit the databases are closed: no write-ahead log or index is left, and the
//   database file alone holds every document, every time;
// - with the disk filling up during a new player's first recipe (the file size limit at each of
//   several sizes, SIGXFSZ ignored, as a full disk fails a write), the run plays on, says once on
//   standard error that the progress could not be saved, and what a restart reads is the old
//   state or the new one: the recipe's star and its reward's coins are saved together or not at
//   all.

#include "engine/core/Json.hpp"
#include "engine/core/Log.hpp"
#include "engine/data/Database.hpp"
#include "engine/platform/Run.hpp"
#include "game/QVConfig/QVCreditsConfig.hpp"
#include "game/Start/GameStart.hpp"
#include "game/config.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTableToDisk.hpp"
#include "tests/game/GameFixture.hpp"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;

class ProgramSavesTest : public gametest::GameFixture {
protected:
    fs::path dataDir() const { return temp.path() / "D"; }
    fs::path documents() const { return dataDir() / "Documents"; }

    /// Runs the program on the script with the fresh data folder D, as main() does; what it printed
    /// goes to `errors`.
    int runProgram(const std::string& scriptText, std::string& errors) {
        const fs::path script = temp.path() / "path.txt";
        testsupport::writeFile(script, scriptText);
        game::loadConfig();
        qv::QVTableToDisk::setWritingInBackground(true);
        std::ostringstream out, err;
        const int code = engine::platform::run({"--headless", "--script", script.string(), "--data-dir",
                                                dataDir().string(), "--resources", POTTLEBROOK_RESOURCE_DIR,
                                                "--screenshots", (temp.path() / "shots").string()},
                                               game::gameApp(), out, err);
        errors = out.str() + err.str();
        return code;
    }
    /// The child's end: its folder goes now (it skips the fixture's tear-down).
    int leave(int failures) {
        std::error_code ignored;
        fs::remove_all(temp.path(), ignored);
        return failures;
    }

    /// The title screen, Play, the lobby: a start that saves the settings and the credits.
    static constexpr const char* kToTheLobby =
        "wait 5300\nexpect \"Play\"\ntap \"Play\"\nwait 900\nexpect \"Cook\"\n";

    int exitLeavesTheDatabaseFileWhole() {
        int failures = 0;
        const auto check = [&failures](bool ok, const std::string& what) {
            if (ok) return;
            ++failures;
            std::cerr << "failed: " << what << "\n";
        };
        std::string errors;
        const int code = runProgram(kToTheLobby, errors);
        check(code == 0, "the program's exit code is " + std::to_string(code) + "\n" + errors);
        for (const auto& entry : fs::directory_iterator(documents())) {
            const std::string name = entry.path().filename().string();
            check(name.size() < 4 || (name.substr(name.size() - 4) != "-wal" && name.substr(name.size() - 4) != "-shm"),
                  "left after the exit: " + name);
        }
        // The database file alone, away from anything beside it, holds the documents.
        const fs::path alone = temp.path() / "alone";
        fs::create_directories(alone);
        fs::copy_file(documents() / "tables.db", alone / "tables.db");
        engine::data::Database db;
        check(db.open((alone / "tables.db").string()) == 0, "the copy opens");
        std::set<std::string> found;
        for (const auto& row : db.rows("SELECT file, content FROM tabletodb")) {
            const auto decoded = engine::json::decode(row->get("content").stringOr(""));
            if (decoded.ok() && decoded.value.isTable()) found.insert(row->get("file").stringOr(""));
        }
        db.close();
        for (const char* document : {"QVSettingsFile.json", "QVCreditsFile.json"})
            check(found.count(document) == 1, std::string("the file alone lacks ") + document);
        return leave(failures);
    }

    /// The coins and the first recipe's stars that a restart reads from D.
    std::pair<double, double> savedCoinsAndStars() {
        engine::files::configure({POTTLEBROOK_RESOURCE_DIR, dataDir().string()});
        restart();
        const double coins = balance("kCreditCoins");
        const engine::Value levels = qv::QVSettingsFile::shared().read("Pack1LevelsManagerSaveKey");
        const double stars = levels["levels"][1]["stars"].numberOr(0);
        restart();
        return {coins, stars};
    }

    int aFullDiskLeavesTheOldStateOrTheNew(rlim_t bytes) {
        int failures = 0;
        const auto check = [&failures](bool ok, const std::string& what) {
            if (ok) return;
            ++failures;
            std::cerr << "failed: " << what << "\n";
        };
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The console's lines, as standard error shows them.
        std::vector<std::string> warnings;
        engine::log::setSink([&warnings](engine::log::Level level, std::string_view line) {
            if (level >= engine::log::Level::Warning) warnings.emplace_back(line);
        });
        std::string errors;
        const int code = runProgram(game::gameApp().demoScenario, errors);
        engine::log::setSink(nullptr);
        for (const auto& line : warnings)
            errors += line + "\n";
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string told = "WARNING : QVTableToDisk : write - the progress could not be saved";
        const std::size_t at = errors.find(told);
        // The player's alert stands over the screen once a save failed, which the demo's script
        // does not answer: only a run that saved everything plays the script to its end.
        if (at == std::string::npos)
            check(code == 0, "the program's exit code is " + std::to_string(code) + "\n" + errors);

        double fresh = 0;
        for (const auto& [credit, amount] : game::creditTable())
            if (credit == "kCreditCoins") fresh = amount;
        const auto [coins, stars] = savedCoinsAndStars();
        // The recipe's reward: its value with the first star plus the star's bonus.
        const bool old = coins == fresh && stars == 0;
        const bool rewarded = coins == fresh + 11 && stars == 1;
        check(old || rewarded,
              "saved: coins " + std::to_string(coins) + ", stars " + std::to_string(stars) + "\n" + errors);
        if (!rewarded) check(at != std::string::npos, "no word of the failed save:\n" + errors);
        check(at == std::string::npos || errors.find(told, at + 1) == std::string::npos, "told more than once");
        return leave(failures);
    }
};

TEST_F(ProgramSavesTest, AnExitLeavesTheDatabaseFileHoldingEverything) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        EXPECT_EXIT(std::exit(exitLeavesTheDatabaseFileWhole()), ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(ProgramSavesTest, AFullDiskDuringTheFirstRecipeLeavesTheOldStateOrTheNew) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (rlim_t kilobytes : {28, 30, 32, 33, 36, 40, 45}) {
        SCOPED_TRACE(std::to_string(kilobytes) + " KB");
        EXPECT_EXIT(std::exit(aFullDiskLeavesTheOldStateOrTheNew(kilobytes * 1024)), ::testing::ExitedWithCode(0),
                    "");
    }
}

} // namespace
