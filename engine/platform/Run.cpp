#include "engine/platform/Run.hpp"

#include "engine/core/LogConsole.hpp"
#include "engine/files/Files.hpp"
#include "engine/platform/LaunchUrl.hpp"
#include "engine/platform/Scenario.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "engine/services/Audio.hpp"
#include "engine/services/Device.hpp"

#include <cstdlib>
#include <exception>
#include <iostream>

namespace engine::platform {

int run(int argc, char** argv, const AppDefinition& app) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return run(args, app, std::cout, std::cerr);
}

int run(const std::vector<std::string>& args, const AppDefinition& app, std::ostream& out,
        std::ostream& err) {
    auto parsed = parseCommandLine(args);
    if (parsed.help) {
        out << usageText();
        return 0;
    }
    if (!parsed.ok) {
        err << "pottlebrook: " << parsed.error << "\nTry 'pottlebrook --help' for the options.\n";
        return 2;
    }
    // Every path of the command line is made absolute once, here: the folders, the script and the
    // screenshots then mean the same wherever they are passed on to and joined with.
    LaunchSettings& s = parsed.settings;
    if (std::string problem = launchUrlProblem(s.openUrl, app.urlScheme); !s.openUrl.empty() && !problem.empty()) {
        err << "pottlebrook: cannot open the launch URL: " << problem << "\n";
        return 2;
    }
    log::setVerbose(s.verbose || log::verboseRequestedByEnvironment());
    for (std::string* path : {&s.scriptPath, &s.screenshotsDir, &s.dataDir, &s.resourcesDir, &s.capturePath})
        *path = files::absolutePath(*path);
    if (!s.resourcesDir.empty() && !files::isDirectory(s.resourcesDir)) {
        err << "pottlebrook: the resources folder " << s.resourcesDir << " does not exist\n";
        return 2;
    }
    setLaunchSettings(s);
    try {
        files::configure({s.resourcesDir, s.dataDir.empty() ? files::defaultDataDir() : s.dataDir});
        device::DeviceSettings facts;
        facts.platform = s.platform;
        facts.store = s.store;
        facts.simulator = s.simulator;
        facts.pixelWidth = s.width > 0 ? s.width : s.headless ? defaultPictureWidth() : defaultWindowWidth();
        facts.pixelHeight = s.height > 0 ? s.height
                            : s.headless ? defaultPictureHeight()
                                         : defaultWindowHeight();
        device::configure(facts);
        if (s.headless) return runHeadless(s, app, out, err);
        return runWindow(s, app, out, err);
    } catch (const std::exception& e) {
        // What the runtime does not catch itself (a failure outside every listener) ends the run
        // with a message, not with a crash.
        err << "pottlebrook: " << e.what() << "\n";
        return 1;
    }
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
        files::Result error;
        auto contents = files::readFile(s.scriptPath, &error);
        if (!contents) {
            err << "pottlebrook: cannot read the script " << s.scriptPath << ": " << error.message << "\n";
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
