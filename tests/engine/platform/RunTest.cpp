// The program's start: the paths of the command line are made absolute once, before anything uses
// them, so a relative folder means the same wherever it is passed on.
#include "engine/platform/Run.hpp"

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

} // namespace
