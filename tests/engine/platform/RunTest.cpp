// The program's start: the paths of the command line are made absolute once, before anything uses
// them, so a relative folder means the same wherever it is passed on.
#include "engine/platform/Run.hpp"

#include "engine/core/Events.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/files/Files.hpp"
#include "tests/support/TempDir.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

using namespace engine;
using namespace engine::platform;
namespace fs = std::filesystem;

namespace {

TEST(RunTest, RelativePathsOfTheCommandLineAreMadeAbsoluteAtStart) {
    testsupport::TempDir dir;
    const std::string here = fs::canonical(dir.path()).string();
    testsupport::writeFile(dir.path() / "scripts" / "shot.txt", "screenshot first\n");
    fs::create_directories(dir.path() / "res");
    const LaunchSettings saved = launchSettings();
    std::string temporary;
    AppDefinition app;
    app.firstStage = [&](Runtime&) { temporary = files::folderPath(files::Folder::Temporary); };
    app.demoScenario = "screenshot demo\n";

    testsupport::CurrentFolder in(dir.path());
    std::ostringstream out, err;
    ASSERT_EQ(run({"--script", "scripts/./shot.txt", "--data-dir", "dA", "--screenshots", "shots/",
                   "--resources", "res"},
                  app, out, err),
              0)
        << err.str();
    EXPECT_EQ(temporary, here + "/dA/tmp");
    EXPECT_EQ(launchSettings().dataDir, here + "/dA");
    EXPECT_EQ(launchSettings().resourcesDir, here + "/res");
    EXPECT_EQ(launchSettings().scriptPath, here + "/scripts/shot.txt");
    EXPECT_EQ(launchSettings().screenshotsDir, here + "/shots");
    EXPECT_TRUE(fs::exists(dir.path() / "shots" / "first.png"));

    std::ostringstream demoOut, demoErr;
    ASSERT_EQ(run({"--demo", "--data-dir", "dB", "--screenshots", "demo-shots"}, app, demoOut, demoErr), 0)
        << demoErr.str();
    EXPECT_NE(demoOut.str().find("demo: screenshots written to " + here + "/demo-shots\n"), std::string::npos)
        << demoOut.str();
    setLaunchSettings(saved);
}

// A launch URL on the command line reaches the app right after its start, and a scenario's open-url
// while it runs, both as "applicationOpen" {url}; URLs of another scheme are refused before
// anything runs, naming the line.
TEST(RunTest, LaunchURLsArriveAsApplicationOpenAndOtherSchemesAreRefused) {
    testsupport::TempDir dir;
    std::vector<std::string> events;
    AppDefinition app;
    app.urlScheme = "pottlebrook";
    app.firstStage = [&](Runtime& runtime) {
        runtime.addEventListener("system", Value([&](const Args& a) {
                                     const TablePtr e = a.empty() ? nullptr : a[0].tableOr();
                                     if (!e) return Args{};
                                     const std::string url = e->get("url").stringOr("");
                                     events.push_back(e->get("type").stringOr("") + (url.empty() ? "" : " " + url));
                                     return Args{};
                                 }));
    };
    auto play = [&](const std::string& script, std::vector<std::string> extra, std::string& errors) {
        testsupport::writeFile(dir.path() / "s.txt", script);
        std::vector<std::string> args{"--script", (dir.path() / "s.txt").string(), "--data-dir",
                                      (dir.path() / "d").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::ostringstream out, err;
        const int code = run(args, app, out, err);
        errors = err.str();
        return code;
    };
    const LaunchSettings saved = launchSettings();
    std::string errors;
    ASSERT_EQ(play("wait 10\nopen-url POTTLEBROOK://maker-apps/data;%7B%7D#top\n", {"pottlebrook://maker-apps/data"},
                   errors),
              0)
        << errors;
    EXPECT_EQ(events, (std::vector<std::string>{"applicationStart", "applicationOpen pottlebrook://maker-apps/data",
                                                "applicationOpen POTTLEBROOK://maker-apps/data;%7B%7D#top",
                                                "applicationExit"}));

    events.clear();
    EXPECT_EQ(play("wait 10\n", {"--open-url", "mail://x"}, errors), 2);
    EXPECT_NE(errors.find("cannot open the launch URL: the URL's scheme \"mail\" is not this program's "
                          "(pottlebrook://...)"),
              std::string::npos)
        << errors;
    EXPECT_EQ(play("wait 10\nopen-url other://x\nopen-url\n", {}, errors), 2);
    EXPECT_NE(errors.find("s.txt:2: open-url: the URL's scheme \"other\" is not this program's"), std::string::npos)
        << errors;
    EXPECT_NE(errors.find("s.txt:3: open-url: expected open-url URL"), std::string::npos) << errors;
    EXPECT_TRUE(events.empty());
    setLaunchSettings(saved);
}

} // namespace
