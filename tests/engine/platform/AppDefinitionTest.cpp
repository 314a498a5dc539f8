// The engine runs whatever first stage the program names; it has no stage or demo of its own.
#include "engine/display/Runtime.hpp"
#include "engine/display/Text.hpp"
#include "engine/platform/Run.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>
#include <sstream>

using namespace engine;
using namespace engine::platform;

namespace {

// Each call builds a fresh definition, so a test can add a demo scenario to its own copy. The
// stage shows one text for a scenario's expect to look for.
AppDefinition greetingApp() {
    AppDefinition app;
    app.windowTitle = "Greeting";
    // The text is created only when this function is called with a runtime, so the definition can
    // be built before a runtime exists.
    app.firstStage = [](Runtime& runtime) {
        TextOptions text;
        text.text = "Hello";
        text.x = 160;
        text.y = 240;
        newText(&runtime.stage(), text);
    };
    return app;
}

TEST(AppDefinitionTest, TheFirstStageIsTheProgramsAndTheDemoItsScenario) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("script.txt"), "expect \"Hello\"\n");
    std::ostringstream out, err;
    EXPECT_EQ(run({"--headless", "--script", dir.file("script.txt"), "--data-dir", dir.file("data")}, greetingApp(),
                  out, err),
              0)
        << err.str();

    AppDefinition app = greetingApp();
    // The name after screenshot becomes the file name: "screenshot hello" gives shots/hello.png,
    // checked below.
    app.demoScenario = "expect \"Hello\"\nscreenshot hello\n";
    std::ostringstream out2, err2;
    EXPECT_EQ(run({"--demo", "--data-dir", dir.file("data"), "--screenshots", dir.file("shots")}, app, out2, err2), 0)
        << err2.str();
    EXPECT_TRUE(std::filesystem::exists(dir.file("shots/hello.png")));
}

TEST(AppDefinitionTest, WithoutADemoTheDemoIsRefused) {
    testsupport::TempDir dir;
    std::ostringstream out, err;
    EXPECT_EQ(run({"--demo", "--data-dir", dir.file("data"), "--screenshots", dir.file("shots")}, greetingApp(), out,
                  err),
              2);
    EXPECT_EQ(err.str(), "pottlebrook: this program has no demo\n");
    // The refusal comes before the screenshots folder is made, so a refused start leaves no empty
    // folder behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("shots")));
}

} // namespace
