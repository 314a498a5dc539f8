/*
 * Checks how a list of arguments becomes launch settings or one error message, and that the help
 * text keeps up with the README. Parsing returns a result with ok, help, error and settings, so
 * most tests feed it a list and look at those fields without starting a program. Two tests also
 * touch state shared by the whole process, the display settings and the published launch settings,
 * and put it back afterwards.
 */
#include "engine/platform/CommandLine.hpp"

#include "engine/platform/DisplaySettings.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>

using engine::platform::parseCommandLine;

namespace {

TEST(CommandLineTest, DefaultsActAsAnAndroidDeviceOfTheGoogleStore) {
    auto r = parseCommandLine(std::vector<std::string>{});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.settings.headless);
    EXPECT_EQ(r.settings.platform, "android");
    EXPECT_EQ(r.settings.store, "google");
    EXPECT_FALSE(r.settings.simulator);
    // A size or frame count that was not given stays 0, which is how later code can tell it from a
    // chosen one.
    EXPECT_EQ(r.settings.width, 0);
    EXPECT_EQ(r.settings.frames, 0);
}

TEST(CommandLineTest, ReadsEveryOptionInBothForms) {
    // The list mixes "--name value" with "--name=value". "iphone os" is one argument, so its space
    // belongs to the value.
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

    // A capture is parsed on its own because it belongs to the window and needs a frame count;
    // together with --headless above it would be refused.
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
    // The URL comes bare, as the next argument, after an equals sign, and bare beside another
    // option. The first element spells out its type because the type of the list is deduced from
    // it; the nested braces after it could not supply one.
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
    // Neither call passes --headless, so the flag can only come from --demo or --script.
    EXPECT_TRUE(demo.settings.headless);
    EXPECT_TRUE(demo.settings.demo);
    auto script = parseCommandLine({"--script", "a.txt"});
    ASSERT_TRUE(script.ok) << script.error;
    EXPECT_TRUE(script.settings.headless);
}

TEST(CommandLineTest, HelpIsAnsweredWithTheUsage) {
    auto r = parseCommandLine({"--help"});
    EXPECT_TRUE(r.ok);
    // Asking for help is a successful parse with its own flag, so a caller has to look at help as
    // well as ok.
    EXPECT_TRUE(r.help);
    auto usage = engine::platform::usageText();
    for (const char* option :
         {"--headless", "--script FILE", "--demo", "--screenshots DIR", "--data-dir DIR", "--resources DIR",
          "--platform NAME", "--store NAME", "--simulator", "--size WxH"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

// --help tells what the README's command-line section tells: every option of its synopsis, every
// scenario command of its list and the keys a scenario presses in a text field, the bare URL form
// and the sizes the window and the headless picture take by default (the game runs landscape).
TEST(CommandLineTest, HelpListsWhatTheReadmeLists) {
    // If the README cannot be opened, the string stays empty and the search for the heading below
    // fails the test.
    std::ifstream file(std::string(POTTLEBROOK_SOURCE_DIR) + "/README.md");
    const std::string readme((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t from = readme.find("## Command-line options");
    ASSERT_NE(from, std::string::npos);
    // The section runs to the next heading of the same level. If it is the last one, find gives
    // npos, and the huge length left after subtracting makes substr stop at the end of the file.
    const std::string section = readme.substr(from, readme.find("\n## ", from + 1) - from);
    // Cuts from start up to the next end. The search for end begins one character later, so start
    // and end may be the same text, as with the code fences. A missing start gives an empty
    // string, which the assertion below catches.
    auto part = [&](const std::string& start, const std::string& end) {
        const std::size_t at = section.find(start);
        return at == std::string::npos ? std::string() : section.substr(at, section.find(end, at + 1) - at);
    };
    // Collects one capture group of every match: group 0 is the whole match, group 1 the part in
    // parentheses, which drops the backquotes.
    auto spans = [](const std::string& text, const std::regex& pattern, int group) {
        std::vector<std::string> found;
        for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
            found.push_back((*it)[group].str());
        return found;
    };
    const std::string synopsis = part("```", "```");
    const std::string scriptBullet = part("- `--script FILE`", "\n- `");
    const std::string sizeBullet = part("- `--size WxH`", "\n- `");
    ASSERT_FALSE(synopsis.empty() || scriptBullet.empty() || sizeBullet.empty()) << section;

    // Takes an option with its placeholder if one follows, so "--script FILE" is wanted as a whole
    // and "--headless" alone. The placeholder must start with a capital letter.
    std::vector<std::string> wanted = spans(synopsis, std::regex("--[a-z-]+( [A-Z][A-Za-z]*)?"), 0);
    const auto commands = spans(scriptBullet, std::regex("`([^`]+)`"), 1);
    // scriptBullet begins with a code span, so commands has at least one entry and begin() + 1 is
    // valid.
    wanted.insert(wanted.end(), commands.begin() + 1, commands.end()); // the first is the option
    for (const auto& key : spans(section, std::regex("`(key [A-Za-z]+)`"), 1))
        wanted.push_back(key);
    // Digits are required on both sides, so the placeholder WxH is not taken for a size.
    for (const auto& size : spans(sizeBullet, std::regex("[0-9]+x[0-9]+"), 0))
        wanted.push_back(size);
    // Guards against a README layout the patterns no longer match, where a nearly empty list would
    // let the check pass.
    ASSERT_GT(commands.size(), 20u) << scriptBullet;
    EXPECT_NE(synopsis.find("[URL]"), std::string::npos);

    // The usage text depends on the display settings. A 320x480 area turned to landscape gives a
    // 480x320 picture and a 720x480 window. The settings are reset right after the text is taken,
    // before any check can fail.
    engine::platform::setDisplaySettings({320, 480, engine::platform::Orientation::Landscape, 60});
    const std::string usage = engine::platform::usageText();
    engine::platform::resetDisplaySettings();
    for (const auto& text : wanted)
        EXPECT_NE(usage.find(text), std::string::npos) << "--help lacks " << text << "\n" << usage;
    EXPECT_NE(usage.find("\n  URL "), std::string::npos) << usage;
}

TEST(CommandLineTest, BadArgumentsGiveAClearMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Each message is a part of the expected error, so some leave out its start or end. 7681x4320
    // keeps both sides under 8192 and is still refused, which shows a bound on the whole area
    // besides the one on each side. The long URL has 14 characters before its 8200 letters, 8214
    // in all, over the limit of 8192.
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
        {{"--size", "99999999999x1"}, "bad size \"99999999999x1\" for --size"},
        {{"--size", "16384x16384"}, "the size \"16384x16384\" for --size is more than the renderer can hold"},
        {{"--size", "8193x100"}, "is more than the renderer can hold (at most 8192 pixels a side"},
        {{"--size", "7681x4320"}, "is more than the renderer can hold"},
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

// The largest pictures the renderer holds are taken whole.
TEST(CommandLineTest, SizesUpToTheRenderersBoundAreTaken) {
    // These sit on the accepted side of the bounds tested above: 7680x4320 passes where one more
    // column is refused, and 8192 passes as a side where 8193 is not. The last case shows that a
    // capital X separates the numbers too.
    const std::vector<std::pair<std::string, std::pair<int, int>>> cases{
        {"7680x4320", {7680, 4320}}, {"8192x100", {8192, 100}}, {"1x8192", {1, 8192}}, {"640X960", {640, 960}}};
    for (const auto& [text, size] : cases) {
        auto r = parseCommandLine({"--size", text});
        ASSERT_TRUE(r.ok) << text << ": " << r.error;
        EXPECT_EQ(r.settings.width, size.first) << text;
        EXPECT_EQ(r.settings.height, size.second) << text;
    }
}

TEST(CommandLineTest, SettingsArePublishedProgramWide) {
    // The published settings outlive this test, so the earlier ones are kept and put back at the
    // end.
    auto saved = engine::platform::launchSettings();
    auto r = parseCommandLine({"--store", "apple", "--platform", "tvos"});
    ASSERT_TRUE(r.ok);
    engine::platform::setLaunchSettings(r.settings);
    EXPECT_EQ(engine::platform::launchSettings().store, "apple");
    EXPECT_EQ(engine::platform::launchSettings().platform, "tvos");
    engine::platform::setLaunchSettings(saved);
}

} // namespace
