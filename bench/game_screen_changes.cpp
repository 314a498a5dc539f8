// Frame-thread time of the screen changes along the demo's path: a new player's first recipe from
// the start-up to the results page and back to the book (the program's built-in demo, played
// headless as `--demo` plays it, without its screenshots). Each frame's cost is the frame thread's
// CPU time from one "enterFrame" to the next, so it holds everything the frame did: input, timers,
// transitions, building and starting screens, loading their sounds and pictures.
//
// Frames are grouped by the screen change that the last tap started (the program's first frame,
// then "title" for the title screen shown behind the loading screen); the worst frame of each group
// is printed with its frame number. Target: no frame of a screen change over 16.7 ms (the
// program's first frame is the start-up, not a screen change, and is shown apart). The run is a cold one (nothing loaded yet, as on a player's
// first start). The game's start leaves its modules and services in the process, so a program
// plays the path once: run it several times for a median.

#include "engine/files/Files.hpp"
#include "engine/platform/HeadlessDriver.hpp"
#include "engine/platform/Scenario.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "game/Start/GameStart.hpp"
#include "game/config.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kTargetMs = 16.7;
constexpr const char* kProgramStart = "program start";

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Worst {
    double ms = 0;
    std::uint64_t frame = 0;
    int frames = 0;
    double totalMs = 0;
};

/// Plays the demo once on a fresh data folder; gives the worst frame of each screen change, in
/// the order the changes happened.
std::vector<std::pair<std::string, Worst>> playDemo() {
    const auto data = std::filesystem::temp_directory_path() / "pottlebrook-bench-screen-changes";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    game::loadConfig();
    engine::files::configure({POTTLEBROOK_RESOURCE_DIR, data.string()});

    const auto app = game::gameApp();
    auto parsed = engine::platform::parseScenario(app.demoScenario);

    // The first frame is the program's start (the library, the managers, the loading screen);
    // the title screen comes behind the loading screen, so the frames after it are "title".
    std::vector<std::pair<std::string, Worst>> changes;
    changes.push_back({kProgramStart, {}});
    double last = -1;
    std::uint64_t frameNumber = 0;
    engine::platform::HeadlessDriver driver;
    auto measure = [&]() {
        const double now = threadCpuMs();
        ++frameNumber;
        if (frameNumber == 2) changes.push_back({"title", {}});
        if (last >= 0) {
            Worst& w = changes.back().second;
            const double ms = now - last;
            ++w.frames;
            w.totalMs += ms;
            if (ms > w.ms) {
                w.ms = ms;
                w.frame = frameNumber;
            }
        }
        last = threadCpuMs();
    };
    last = threadCpuMs();
    driver.start([&](engine::Runtime& runtime) {
        runtime.addEventListener("enterFrame", engine::Value([&](const engine::Args&) {
                                     measure();
                                     return engine::Args{};
                                 }));
        app.firstStage(runtime);
    });
    std::ostringstream out, err;
    for (const auto& command : parsed.commands) {
        if (command.op == engine::platform::ScenarioOp::Screenshot) continue;
        using engine::platform::ScenarioOp;
        if (command.op == ScenarioOp::Tap || command.op == ScenarioOp::TapText) {
            changes.push_back({command.op == ScenarioOp::TapText
                                   ? "tap \"" + command.text + "\""
                                   : "tap at " + std::to_string(int(command.numbers[0])) + ", " +
                                         std::to_string(int(command.numbers[1])),
                               {}});
        }
        if (engine::platform::runScenario(driver, {command}, "demo", out, err) != 0) {
            std::fprintf(stderr, "the demo failed: %s\n", err.str().c_str());
            break;
        }
    }
    driver.runtime().injectSystem("applicationExit");
    return changes;
}

void DemoScreenChanges(benchmark::State& state) {
    for (auto _ : state) {
        auto changes = playDemo();
        double worst = 0;
        std::string worstName;
        std::printf("worst frame of each screen change (target %.1f ms)\n", kTargetMs);
        for (const auto& [name, w] : changes) {
            std::printf("  %-22s %7.2f ms at frame %5llu  (%4d frames, %7.2f ms in all)\n", name.c_str(), w.ms,
                        static_cast<unsigned long long>(w.frame), w.frames, w.totalMs);
            if (name != kProgramStart && w.ms > worst) {
                worst = w.ms;
                worstName = name;
            }
        }
        std::printf("  worst of the screen changes: %.2f ms after %s (%s)\n", worst, worstName.c_str(),
                    worst <= kTargetMs ? "meets the target" : "over the target");
        state.counters["worst_frame_ms"] = worst;
    }
}
BENCHMARK(DemoScreenChanges)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
