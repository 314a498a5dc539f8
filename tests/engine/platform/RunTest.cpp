// The program's start: the paths of the command line are made absolute once, before anything uses
// them, so a relative folder means the same wherever it is passed on.
#include "engine/platform/Run.hpp"

#include "engine/core/Events.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/files/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/InstanceLock.hpp"
#include "engine/platform/Scenario.hpp"
#include "tests/support/TempDir.hpp"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace engine;
using namespace engine::platform;
namespace fs = std::filesystem;

namespace {

TEST(RunTest, RelativePathsOfTheCommandLineAreMadeAbsoluteAtStart) {
    testsupport::TempDir dir;
    // The system reports the current folder with symbolic links resolved, so the expected paths
    // are built from the canonical form as well.
    const std::string here = fs::canonical(dir.path()).string();
    testsupport::writeFile(dir.path() / "scripts" / "shot.txt", "screenshot first\n");
    fs::create_directories(dir.path() / "res");
    // run publishes its settings for the whole process, which the checks below rely on; the
    // earlier ones are put back at the end so that later tests do not see these paths.
    const LaunchSettings saved = launchSettings();
    std::string temporary;
    AppDefinition app;
    // The temporary folder is asked for while the program runs, which shows that the file
    // functions got the absolute data folder too and not just the settings.
    app.firstStage = [&](Runtime&) { temporary = files::folderPath(files::Folder::Temporary); };
    app.demoScenario = "screenshot demo\n";

    // The relative paths below start from this folder. It is declared after dir and so destroyed
    // before it.
    testsupport::CurrentFolder in(dir.path());
    std::ostringstream out, err;
    // The "./" inside the script path and the slash after "shots/" test that paths are also
    // tidied: they come out as here + "/scripts/shot.txt" and here + "/shots".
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
    // The message printed for the user names the absolute folder as well, although "demo-shots"
    // was given.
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
        // Each system event is recorded as its type, followed by a space and the URL if it has
        // one. That puts starts, URLs and the exit in one list whose order can be compared.
        runtime.addEventListener("system", Value([&](const Args& a) {
                                     const TablePtr e = a.empty() ? nullptr : a[0].tableOr();
                                     if (!e) return Args{};
                                     const std::string url = e->get("url").stringOr("");
                                     events.push_back(e->get("type").stringOr("") + (url.empty() ? "" : " " + url));
                                     return Args{};
                                 }));
    };
    // Writes the script, runs it on the same data folder each time with the extra arguments
    // appended, and hands back the exit code and, through errors, what was said.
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
    // The scheme is matched without regard to case, yet the URL reaches the app exactly as
    // written: its capitals, the escapes %7B%7D and the part after # are unchanged.
    ASSERT_EQ(play("wait 10\nopen-url POTTLEBROOK://maker-apps/data;%7B%7D#top\n", {"pottlebrook://maker-apps/data"},
                   errors),
              0)
        << errors;
    // The URL of the command line comes after applicationStart and before the scenario's own, and
    // the exit is last.
    EXPECT_EQ(events, (std::vector<std::string>{"applicationStart", "applicationOpen pottlebrook://maker-apps/data",
                                                "applicationOpen POTTLEBROOK://maker-apps/data;%7B%7D#top",
                                                "applicationExit"}));

    // Emptied once for the refused runs below, so the check for no events at the end covers both
    // of them.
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
    // Not even applicationStart was sent, so the refusals came before the app was started.
    EXPECT_TRUE(events.empty());
    setLaunchSettings(saved);
}

// A start that cannot use its folders ends before anything is played, with one line naming the
// folder and the reason.
TEST(RunTest, UnusableFoldersEndTheStartWithOneLine) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.path() / "a-file", "x");
    fs::create_directories(dir.path() / "no-data");
    testsupport::writeFile(dir.path() / "s.txt", "wait 10\n");
    const std::string file = (dir.path() / "a-file").string();
    const std::string good = (dir.path() / "d").string();
    const std::string noData = (dir.path() / "no-data").string();
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    // Texts that end in "(" stop where the system's own reason begins, since its wording is not
    // fixed here. In the last case both required entries are missing, but the message names the
    // first of them.
    const std::vector<Case> cases{
        {{"--data-dir", file}, "pottlebrook: cannot use the data folder " + file + ": it is a file, not a folder\n"},
        {{"--data-dir", file + "/sub"}, "pottlebrook: cannot use the data folder " + file + "/sub: it cannot be made ("},
        {{"--data-dir", "/proc/forbidden"}, "pottlebrook: cannot use the data folder /proc/forbidden: it cannot be made ("},
        {{"--data-dir", "/proc"}, "pottlebrook: cannot use the data folder /proc: cannot write in it ("},
        {{"--data-dir", good, "--resources", noData},
         "pottlebrook: the resources folder " + noData + " does not hold the game's data (QVBuildSettings.json is missing)\n"},
    };
    bool started = false;
    AppDefinition app;
    app.firstStage = [&](Runtime&) { started = true; };
    // The entries may be files or folders: the first is written as a file below and "assets" is
    // made as a folder.
    app.requiredResources = {"QVBuildSettings.json", "assets"};
    const LaunchSettings saved = launchSettings();
    for (const auto& c : cases) {
        std::vector<std::string> args{"--script", (dir.path() / "s.txt").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::ostringstream out, err;
        EXPECT_EQ(run(args, app, out, err), 2) << c.line;
        const std::string said = err.str();
        // Searching backwards from position 0 can match at the start only, so this tests that the
        // output begins with the expected text.
        EXPECT_EQ(said.rfind(c.line, 0), 0u) << "got: " << said << "wanted: " << c.line;
        // One newline in total means the reason was said once, with no second message after it.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_FALSE(started) << c.line;
    }
    // With the data there, the same start plays.
    testsupport::writeFile(dir.path() / "no-data" / "QVBuildSettings.json", "{}");
    // With this folder the resources are complete, and the same app and script now run. That shows
    // the earlier refusals came from the folders and not from the rest of the setup.
    fs::create_directories(dir.path() / "no-data" / "assets");
    std::ostringstream out, err;
    EXPECT_EQ(run({"--script", (dir.path() / "s.txt").string(), "--data-dir", good, "--resources", noData}, app, out,
                  err),
              0)
        << err.str();
    EXPECT_TRUE(started);
    setLaunchSettings(saved);
}

// A script is read up to its bound and no further: an endless file, a larger one and a folder are
// refused before anything runs, with exit code 2.
TEST(RunTest, ScriptsBeyondTheBoundAreRefusedUnread) {
    testsupport::TempDir dir;
    // The text after the filler is 8 bytes long, so the file has kMaxScenarioBytes - 5 + 8 bytes,
    // 3 more than the bound.
    testsupport::writeFile(dir.path() / "big.txt", std::string(kMaxScenarioBytes - 5, '#') + "\nwait 1\n");
    const std::string big = (dir.path() / "big.txt").string();
    ASSERT_GT(fs::file_size(big), kMaxScenarioBytes);
    // /dev/zero never ends and reports no useful size, so reading itself has to stop at the bound.
    // The big file is an ordinary one just past it, and the folder is refused for what it is.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"/dev/zero", "pottlebrook: cannot read the script /dev/zero: it is larger than 4 MB, more than a script can be\n"},
        {big, "pottlebrook: cannot read the script " + big + ": it is larger than 4 MB, more than a script can be\n"},
        {dir.path().string(), "pottlebrook: cannot read the script " + dir.path().string() + ": it is a folder\n"},
    };
    bool started = false;
    AppDefinition app;
    app.firstStage = [&](Runtime&) { started = true; };
    const LaunchSettings saved = launchSettings();
    for (const auto& [script, line] : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(run({"--script", script, "--data-dir", (dir.path() / "d").string()}, app, out, err), 2) << script;
        // The whole output is compared, so nothing else may be printed beside the one line.
        EXPECT_EQ(err.str(), line);
    }
    EXPECT_FALSE(started);
    setLaunchSettings(saved);
}

// What the command line or a script says is echoed with its control bytes escaped: no message
// can clear or recolour the terminal.
TEST(RunTest, MessagesShowControlBytesEscaped) {
    testsupport::TempDir dir;
    // A hex escape in C++ takes as many hex digits as follow, and here the brackets and the quote
    // end each one. The script therefore holds the real control bytes 0x1b and 0x07.
    testsupport::writeFile(dir.path() / "s.txt", "jump\x1b[2J\nexpect \"\x1b]0;title\x07\"\n");
    const std::string data = (dir.path() / "d").string();
    // The doubled backslashes make the expected text hold the four visible characters \x1b in
    // place of the control byte. The second script path is never created, so its name comes back
    // in a "No such file" message.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--store", "\x1b[2J"}, "unknown store \"\\x1b[2J\""},
        {{"--script", (dir.path() / "x\x1b[31m").string(), "--data-dir", data}, "/x\\x1b[31m: No such file"},
        {{"--script", (dir.path() / "s.txt").string(), "--data-dir", data}, "s.txt:1: unknown command \"jump\\x1b[2J\""},
        {{"--script", (dir.path() / "s.txt").string(), "--data-dir", data, "--simulator"},
         "s.txt:2: expect \"\\x1b]0;title\\x07\": "},
    };
    testsupport::writeFile(dir.path() / "t.txt", "expect \"\x1b]0;title\x07\"\n");
    AppDefinition app;
    // The stage stays empty, so an expect finds no text and the run fails with a message that
    // quotes it.
    app.firstStage = [](Runtime&) {};
    const LaunchSettings saved = launchSettings();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto args = cases[i].first;
        // s.txt is refused for its unknown command before an expect can be played, so the fourth
        // case swaps in t.txt, whose single line gets that far. args[1] is the value after
        // --script.
        if (i == 3) args[1] = (dir.path() / "t.txt").string();
        std::ostringstream out, err;
        EXPECT_NE(run(args, app, out, err), 0);
        EXPECT_NE(err.str().find(i == 3 ? "t.txt:1: expect \"\\x1b]0;title\\x07\": " : cases[i].second), std::string::npos)
            << err.str();
        // Finding the escaped form is not enough, as the raw byte could be printed elsewhere in
        // the same output; these two checks rule that out.
        EXPECT_EQ(err.str().find('\x1b'), std::string::npos) << err.str();
        EXPECT_EQ(err.str().find('\x07'), std::string::npos) << err.str();
    }
    setLaunchSettings(saved);
}

// The game on a folder is reached by a later start: its URL arrives as "applicationOpen" between
// two frames, and the verbose console names every launch URL that arrives.
TEST(RunTest, TheRunningGameReceivesTheUrlOfALaterStart) {
    testsupport::TempDir dir;
    const fs::path data = dir.path() / "d";
    testsupport::writeFile(dir.path() / "s.txt", "wait 100\n");
    std::vector<std::string> events;
    std::vector<std::string> traces;
    // The sink keeps just the lines that mention LaunchUrl, so other log output cannot upset the
    // comparison below.
    auto previous = log::setSink([&](log::Level, std::string_view line) {
        if (line.find("LaunchUrl") != std::string_view::npos) traces.emplace_back(line);
    });
    // Stays -1 unless the second frame opens a socket, which is checked before the answer is read.
    int peer = -1;
    int frames = 0;
    AppDefinition app;
    app.urlScheme = "pottlebrook";
    app.firstStage = [&](Runtime& runtime) {
        runtime.addEventListener("system", Value([&](const Args& a) {
                                     const TablePtr e = a.empty() ? nullptr : a[0].tableOr();
                                     // The frame count is stored with the URL. "2 ..." in the
                                     // result means it arrived after the second frame had been
                                     // counted and before the third.
                                     if (e && e->get("type") == Value("applicationOpen"))
                                         events.push_back(std::to_string(frames) + " " + e->get("url").stringOr(""));
                                     return Args{};
                                 }));
        // On the second frame a later start connects and asks, as handOverLaunchUrl does.
        runtime.addEventListener("enterFrame", Value([&](const Args&) {
                                     // The count goes up on each frame, but the connection is made
                                     // once. Connecting and sending need no other thread: the
                                     // system queues the connection and the bytes until the
                                     // running game polls its socket.
                                     if (++frames != 2) return Args{};
                                     peer = ::socket(AF_UNIX, SOCK_STREAM, 0);
                                     sockaddr_un address{};
                                     address.sun_family = AF_UNIX;
                                     std::strcpy(address.sun_path, (data / "instance.sock").c_str());
                                     EXPECT_EQ(::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
                                     // A request is the word open, a space, the URL and a newline
                                     // that ends it.
                                     const std::string request = "open pottlebrook://maker-apps/data\n";
                                     ::send(peer, request.data(), request.size(), MSG_NOSIGNAL);
                                     return Args{};
                                 }));
    };
    const LaunchSettings saved = launchSettings();
    std::ostringstream out, err;
    EXPECT_EQ(run({"--script", (dir.path() / "s.txt").string(), "--data-dir", data.string()}, app, out, err), 0)
        << err.str();
    // The sink refers to the local traces, so it has to be replaced before this test returns.
    log::setSink(previous);
    setLaunchSettings(saved);
    ASSERT_GE(peer, 0);
    // The zeroed buffer is read with one byte to spare, so the answer is always a terminated
    // string.
    char answer[16] = {};
    // "ok\n" is 3 bytes. The game has ended, so its answer must already be waiting; MSG_DONTWAIT
    // makes a missing one fail the check rather than hang.
    EXPECT_EQ(::recv(peer, answer, sizeof answer - 1, MSG_DONTWAIT), 3);
    ::close(peer);
    EXPECT_STREQ(answer, "ok\n");
    EXPECT_EQ(events, (std::vector<std::string>{"2 pottlebrook://maker-apps/data"}));
    EXPECT_EQ(traces, (std::vector<std::string>{"LaunchUrl: opened through pottlebrook://maker-apps/data"}));
    // The game has ended: the folder is free and its socket gone.
    EXPECT_FALSE(fs::exists(data / "instance.sock"));
}

// A start on the folder of a running game hands its URL over and ends with exit code 0 and one
// line; without a URL it says the game is running and ends; the running game is not disturbed.
TEST(RunTest, ASecondStartOnAHeldFolderHandsItsUrlOverAndEnds) {
    testsupport::TempDir dir;
    const std::string data = (dir.path() / "d").string();
    fs::create_directories(data);
    testsupport::writeFile(dir.path() / "s.txt", "wait 10\n");
    // The test plays the running game itself by holding the folder's lock, so the starts below
    // find the folder taken.
    auto running = InstanceLock::claim(data);
    ASSERT_EQ(running.outcome, InstanceLock::Outcome::Acquired) << running.problem;
    bool started = false;
    AppDefinition app;
    app.urlScheme = "pottlebrook";
    app.firstStage = [&](Runtime&) { started = true; };
    const LaunchSettings saved = launchSettings();

    std::ostringstream out, err;
    // The script is valid but is not played: the held folder ends the start first, and that counts
    // as success.
    EXPECT_EQ(run({"--script", (dir.path() / "s.txt").string(), "--data-dir", data}, app, out, err), 0);
    EXPECT_EQ(out.str(), "pottlebrook: the game is already running on the data folder " + data + "\n");
    EXPECT_EQ(err.str(), "");

    std::ostringstream urlOut, urlErr;
    // run waits for the holder's answer, which comes from the polling below, so it needs a thread
    // of its own; on this one the two would wait for each other.
    auto second = std::async(std::launch::async, [&] {
        return run({"pottlebrook://maker-apps/data", "--data-dir", data}, app, urlOut, urlErr);
    });
    std::vector<std::string> opened;
    // The time limit matters only if the exchange breaks; normally the loop ends as soon as the
    // second start returns.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (second.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < giveUp)
        running.lock->poll([&](const std::string& url) {
            // An empty string accepts the URL; any other text would be sent back as the reason for
            // refusing it.
            opened.push_back(url);
            return std::string();
        });
    // Checked before get(), which would block if the second start had not finished.
    ASSERT_EQ(second.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(second.get(), 0) << urlErr.str();
    EXPECT_EQ(urlOut.str(), "pottlebrook: the game is already running on the data folder " + data +
                                "; the launch URL was handed to it\n");
    EXPECT_EQ(opened, (std::vector<std::string>{"pottlebrook://maker-apps/data"}));
    EXPECT_FALSE(started);
    setLaunchSettings(saved);
}

} // namespace
