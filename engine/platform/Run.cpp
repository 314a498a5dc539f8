#include "engine/platform/Run.hpp"

#include "engine/core/LogConsole.hpp"
#include "engine/core/Events.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/files/Files.hpp"
#include "engine/platform/InstanceLock.hpp"
#include "engine/platform/LaunchUrl.hpp"
#include "engine/platform/Scenario.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "engine/services/Audio.hpp"
#include "engine/services/Device.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::platform {

int run(int argc, char** argv, const AppDefinition& app) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return run(args, app, std::cout, std::cerr);
}

namespace {

// The script file, read whole up to kMaxScenarioBytes: a larger file (or an endless one, a device
// such as /dev/zero) is refused unread past that bound.
std::optional<std::string> readScript(const std::string& path, std::string& problem) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        problem = std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        problem = "it is a folder";
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    while (text.size() <= kMaxScenarioBytes) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem = std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (text.size() > kMaxScenarioBytes) {
        problem = "it is larger than " + std::to_string(kMaxScenarioBytes / (1024 * 1024)) +
                  " MB, more than a script can be";
        return std::nullopt;
    }
    return text;
}

// Whether the resource folder holds what the program names as its data; gives the first missing.
std::string missingResource(const AppDefinition& app) {
    for (const std::string& name : app.requiredResources)
        if (!files::exists(files::pathFor(name))) return name;
    return {};
}

} // namespace

int run(const std::vector<std::string>& args, const AppDefinition& app, std::ostream& out,
        std::ostream& err) {
    // What the command line gave is outside input: a message echoing it shows its control bytes
    // escaped, so an argument cannot drive the terminal.
    auto fail = [&](const std::string& message, int code = 2) {
        err << "pottlebrook: " << log::printable(message) << "\n";
        return code;
    };
    auto parsed = parseCommandLine(args);
    if (parsed.help) {
        out << usageText();
        return 0;
    }
    if (!parsed.ok) {
        err << "pottlebrook: " << log::printable(parsed.error) << "\nTry 'pottlebrook --help' for the options.\n";
        return 2;
    }
    // Every path of the command line is made absolute once, here: the folders, the script and the
    // screenshots then mean the same wherever they are passed on to and joined with.
    LaunchSettings& s = parsed.settings;
    if (std::string problem = launchUrlProblem(s.openUrl, app.urlScheme); !s.openUrl.empty() && !problem.empty())
        return fail("cannot open the launch URL: " + problem);
    log::setVerbose(s.verbose || log::verboseRequestedByEnvironment());
    for (std::string* path : {&s.scriptPath, &s.screenshotsDir, &s.dataDir, &s.resourcesDir, &s.capturePath})
        *path = files::absolutePath(*path);
    if (!s.resourcesDir.empty() && !files::isDirectory(s.resourcesDir))
        return fail("the resources folder " + s.resourcesDir + " does not exist");

    // One program per data folder: a later start hands its launch URL to the one running there.
    const std::string dataDir = s.dataDir.empty() ? files::defaultDataDir() : s.dataDir;
    if (std::string problem = prepareDataFolder(dataDir); !problem.empty())
        return fail("cannot use the data folder " + dataDir + ": " + problem);
    InstanceLock::Claim claim = InstanceLock::claim(dataDir);
    if (claim.outcome == InstanceLock::Outcome::Failed)
        return fail("cannot use the data folder " + dataDir + ": " + claim.problem);
    if (claim.outcome == InstanceLock::Outcome::Running) {
        if (s.openUrl.empty()) {
            out << "pottlebrook: the game is already running on the data folder " << log::printable(dataDir)
                << std::endl;
            return 0;
        }
        if (std::string problem = handOverLaunchUrl(dataDir, s.openUrl); !problem.empty())
            return fail("the game is already running on the data folder " + dataDir +
                            ", and the launch URL could not be handed to it: " + problem,
                        1);
        out << "pottlebrook: the game is already running on the data folder " << log::printable(dataDir)
            << "; the launch URL was handed to it" << std::endl;
        return 0;
    }
    InstanceLock& lock = *claim.lock;
    AppDefinition started = app;
    started.firstStage = [&lock, &app](Runtime& runtime) {
        // Launch URLs that later starts hand over arrive between frames, as the window's events do.
        runtime.addEventListener("enterFrame", Value([&lock, &runtime, &app](const Args&) -> Args {
                                     lock.poll([&](const std::string& url) {
                                         std::string problem = launchUrlProblem(url, app.urlScheme);
                                         if (problem.empty()) deliverLaunchUrl(runtime, url);
                                         return problem;
                                     });
                                     return {};
                                 }));
        if (app.firstStage) app.firstStage(runtime);
    };

    setLaunchSettings(s);
    try {
        files::configure({s.resourcesDir, dataDir});
        if (std::string missing = missingResource(app); !missing.empty())
            return fail("the resources folder " + files::folderPath(files::Folder::Resource) +
                        " does not hold the game's data (" + missing + " is missing)");
        device::DeviceSettings facts;
        facts.platform = s.platform;
        facts.store = s.store;
        facts.simulator = s.simulator;
        facts.pixelWidth = s.width > 0 ? s.width : s.headless ? defaultPictureWidth() : defaultWindowWidth();
        facts.pixelHeight = s.height > 0 ? s.height
                            : s.headless ? defaultPictureHeight()
                                         : defaultWindowHeight();
        device::configure(facts);
        const int code = s.headless ? runHeadless(s, started, out, err) : runWindow(s, started, out, err);
        if (app.atExit) app.atExit();
        return code;
    } catch (const std::exception& e) {
        // What the runtime does not catch itself (a failure outside every listener) ends the run
        // with a message, not with a crash.
        return fail(e.what(), 1);
    }
}

std::string prepareDataFolder(const std::string& dataDir) {
    std::error_code error;
    if (std::filesystem::is_directory(dataDir, error)) return {};
    if (std::filesystem::exists(dataDir, error)) return "it is a file, not a folder";
    std::filesystem::create_directories(dataDir, error);
    if (error) return "it cannot be made (" + error.message() + ")";
    if (!std::filesystem::is_directory(dataDir, error)) return "it cannot be made";
    return {};
}

int runHeadless(const LaunchSettings& s, const AppDefinition& app, std::ostream& out, std::ostream& err) {
    std::string name = "demo";
    std::string text = app.demoScenario;
    if (s.demo && text.empty()) {
        err << "pottlebrook: this program has no demo\n";
        return 2;
    }
    if (!s.demo) {
        name = s.scriptPath;
        std::string problem;
        auto contents = readScript(s.scriptPath, problem);
        if (!contents) {
            err << "pottlebrook: " << log::printable("cannot read the script " + s.scriptPath + ": " + problem)
                << "\n";
            return 2;
        }
        text = std::move(*contents);
    }
    auto parsed = parseScenario(text, app.urlScheme);
    if (!parsed.ok()) {
        err << formatScenarioErrors(parsed.errors, name) << "pottlebrook: the script was not run\n";
        return 2;
    }

    // Headless, sound is silent and its life follows the engine clock; POTTLEBROOK_AUDIO=device
    // plays it on the sound device all the same (still ending on the engine clock).
    if (const char* output = std::getenv("POTTLEBROOK_AUDIO"); output && std::string_view(output) == "device")
        Audio::setDefaultOptions(AudioOptions{.openDevice = true, .endOnMixerReport = false});

    HeadlessOptions options;
    if (s.width > 0) {
        options.pixelWidth = s.width;
        options.pixelHeight = s.height;
    }
    if (!s.screenshotsDir.empty()) options.screenshotsDir = s.screenshotsDir;
    int code = 0;
    {
        HeadlessDriver driver(options);
        driver.start(app.firstStage, s.openUrl);
        code = runScenario(driver, parsed.commands, name, out, err);
        if (!driver.exited()) driver.runtime().injectSystem("applicationExit");
    }
    if (s.demo && code == 0)
        out << "demo: screenshots written to " << files::absolutePath(options.screenshotsDir) << std::endl;
    return code;
}

} // namespace engine::platform
