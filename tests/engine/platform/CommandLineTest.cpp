#include "engine/platform/CommandLine.hpp"

#include <gtest/gtest.h>

using engine::platform::parseCommandLine;

namespace {

TEST(CommandLineTest, DefaultsActAsAnAndroidDeviceOfTheGoogleStore) {
    auto r = parseCommandLine(std::vector<std::string>{});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.settings.headless);
    EXPECT_EQ(r.settings.platform, "android");
    EXPECT_EQ(r.settings.store, "google");
    EXPECT_FALSE(r.settings.simulator);
    EXPECT_EQ(r.settings.width, 0);
    EXPECT_EQ(r.settings.frames, 0);
}

TEST(CommandLineTest, ReadsEveryOptionInBothForms) {
    auto r = parseCommandLine({"--headless", "--script", "play.txt", "--screenshots=shots", "--data-dir",
                               "/tmp/d", "--resources", "res", "--platform", "iphone os", "--store=amazon",
                               "--simulator", "--size", "640x960", "--frames", "30"});
    ASSERT_TRUE(r.ok) << r.error;
    const auto& s = r.settings;
    EXPECT_TRUE(s.headless);
    EXPECT_EQ(s.scriptPath, "play.txt");
    EXPECT_EQ(s.screenshotsDir, "shots");
    EXPECT_EQ(s.dataDir, "/tmp/d");
    EXPECT_EQ(s.resourcesDir, "res");
    EXPECT_EQ(s.platform, "iphone os");
    EXPECT_EQ(s.store, "amazon");
    EXPECT_TRUE(s.simulator);
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.height, 960);
    EXPECT_EQ(s.frames, 30);

    auto window = parseCommandLine({"--frames", "5", "--capture=w.png"});
    ASSERT_TRUE(window.ok) << window.error;
    EXPECT_FALSE(window.settings.headless);
    EXPECT_EQ(window.settings.capturePath, "w.png");

    auto quiet = parseCommandLine(std::vector<std::string>{});
    EXPECT_FALSE(quiet.settings.verbose);
    auto verbose = parseCommandLine({"--verbose"});
    ASSERT_TRUE(verbose.ok) << verbose.error;
    EXPECT_TRUE(verbose.settings.verbose);
}

// A desktop starts the handler of a URL scheme with the URL as its argument.
TEST(CommandLineTest, ALaunchURLComesAsAnArgumentOrThroughOpenUrl) {
    const std::string url = "pottlebrook://maker-apps/data;%7B%7D";
    for (const std::vector<std::string>& args : {std::vector<std::string>{url}, {"--open-url", url},
                                                  {"--open-url=" + url}, {"--demo", url}}) {
        auto r = parseCommandLine(args);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.settings.openUrl, url);
    }
    EXPECT_FALSE(parseCommandLine({"--demo"}).settings.openUrl.size());
}

TEST(CommandLineTest, DemoAndScriptImplyHeadless) {
    auto demo = parseCommandLine({"--demo", "--screenshots", "out"});
    ASSERT_TRUE(demo.ok) << demo.error;
    EXPECT_TRUE(demo.settings.headless);
    EXPECT_TRUE(demo.settings.demo);
    auto script = parseCommandLine({"--script", "a.txt"});
    ASSERT_TRUE(script.ok) << script.error;
    EXPECT_TRUE(script.settings.headless);
}

TEST(CommandLineTest, HelpIsAnsweredWithTheUsage) {
    auto r = parseCommandLine({"--help"});
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.help);
    auto usage = engine::platform::usageText();
    for (const char* option :
         {"--headless", "--script FILE", "--demo", "--screenshots DIR", "--data-dir DIR", "--resources DIR",
          "--platform NAME", "--store NAME", "--simulator", "--size WxH"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

TEST(CommandLineTest, BadArgumentsGiveAClearMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases{
        {{"--fly"}, "unknown option --fly"},
        {{"-x"}, "unknown option -x"},
        {{"level1"}, "unexpected argument \"level1\""},
        {{"--script"}, "option --script needs a value"},
        {{"--script="}, "option --script needs a non-empty value"},
        {{"--headless=yes"}, "option --headless takes no value"},
        {{"--platform", "amiga"}, "unknown platform \"amiga\""},
        {{"--store", "bazaar"}, "unknown store \"bazaar\""},
        {{"--size", "640"}, "bad size \"640\" for --size"},
        {{"--size", "0x480"}, "bad size \"0x480\" for --size"},
        {{"--size", "64ax480"}, "bad size \"64ax480\" for --size"},
        {{"--frames", "-3"}, "bad frame count \"-3\" for --frames"},
        {{"--headless"}, "--headless needs --script FILE or --demo"},
        {{"--demo", "--script", "a.txt"}, "--script and --demo cannot be used together"},
        {{"--capture", "w.png"}, "--capture needs --frames N"},
        {{"--demo", "--frames", "3", "--capture", "w.png"}, "--capture is for the window"},
        {{"--open-url"}, "option --open-url needs a value"},
        {{"--open-url", "pottlebrook"}, "cannot open the launch URL: \"pottlebrook\" is not a URL (SCHEME://...)"},
        {{"3d://x"}, "cannot open the launch URL: \"3d://x\" is not a URL"},
        {{"pottlebrook://a b"}, "cannot open the launch URL: the URL holds a space or a control character"},
        {{"pottlebrook://a\tb"}, "the URL holds a space or a control character"},
        {{"pottlebrook://" + std::string(8200, 'a')}, "the URL is longer than 8192 bytes"},
        {{"a://x", "--open-url", "b://y"}, "only one launch URL can be given"},
    };
    for (const auto& c : cases) {
        auto r = parseCommandLine(c.args);
        EXPECT_FALSE(r.ok) << c.args.front();
        EXPECT_NE(r.error.find(c.message), std::string::npos)
            << "got: " << r.error << "\nwanted: " << c.message;
    }
}

TEST(CommandLineTest, SettingsArePublishedProgramWide) {
    auto saved = engine::platform::launchSettings();
    auto r = parseCommandLine({"--store", "apple", "--platform", "tvos"});
    ASSERT_TRUE(r.ok);
    engine::platform::setLaunchSettings(r.settings);
    EXPECT_EQ(engine::platform::launchSettings().store, "apple");
    EXPECT_EQ(engine::platform::launchSettings().platform, "tvos");
    engine::platform::setLaunchSettings(saved);
}

} // namespace
