// Frame-thread time of the screen changes along the demo's path: a new player's first recipe from
// the start-up to the results page and back to the book (the program's built-in demo, played
// headless as `--demo` plays it, without its screenshots and checks), then the recipe page and
// the recipe run opened a second time (the "repeat" pass). The guided tutorial leads that player
// on to the book's second recipe, whose noodles are bought and hurried on its page before Make;
// the pass ends in the run's first minigame.
//
// It is played as the program plays it: the store's writer thread on, and every frame drawn (the
// headless picture), once on a device (the SQLite store) and once in the simulator (JSON files),
// each in a fresh child process. A frame's cost is the frame thread's wall time from one
// "enterFrame" to the next, drawing included, less the time the thread stood ready in the run
// queue (the kernel's count, /proc/thread-self/schedstat): what is left is the frame's work and
// every wait for a lock, a disk read or another thread. Its CPU time is shown beside it.
//
// Frames are grouped by the screen change that the last tap started (the program's first frame,
// then "title" for the title screen shown behind the loading screen); the worst frame of each group
// is printed with its frame number, and the next two worst after it (a screen built under a fade's
// cover draws its pictures a frame or two later). Target: no frame of a screen change over
// 16.7 ms, the first time included (the program's first frame is the start-up, not a screen
// change, and is shown apart). The machine's load shows in the figures: run the program several
// times for a median.

#include "bench/GameBench.hpp"
#include "engine/display/Renderer.hpp"
#include "engine/files/Files.hpp"
#include "engine/platform/HeadlessDriver.hpp"
#include "engine/platform/Scenario.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "engine/services/Device.hpp"
#include "game/Start/GameStart.hpp"
#include "game/config.hpp"
#include "qvlibrary/QVTableToDisk.hpp"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kTargetMs = 16.7;
constexpr const char* kProgramStart = "program start";
// The repeat pass, played on from the book where the demo ends. The waits follow the screens' own
// timings; a tap that comes before a screen takes touches is lost.
constexpr const char* kRepeatPass = R"(# Back on the book: the results page's fade out, the book's from
# black and the tutorial's hint over the second recipe (400 ms), during which touch is locked.
wait 400
tap "Spaghetti al Sugo"
# The recipe page: the fades, then its hint over the noodles' buy button; bought, over the button
# that hurries their order (a diamond); hurried, over Make.
wait 900
tap "42"
wait 900
tap 196 158
wait 900
tap "Make"
# The run opens its first minigame: the fade from black and the opening text.
wait 1900
)";

double nowMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/// Milliseconds this thread has stood ready to run without running (the run queue).
double runQueueMs() {
    std::ifstream stat("/proc/thread-self/schedstat");
    unsigned long long onCpu = 0, waiting = 0;
    stat >> onCpu >> waiting;
    return static_cast<double>(waiting) / 1e6;
}

struct Sample {
    double wall = 0, queue = 0, cpu = 0;
    static Sample now() { return {nowMs(CLOCK_MONOTONIC), runQueueMs(), nowMs(CLOCK_THREAD_CPUTIME_ID)}; }
};

struct Worst {
    double ms = 0;    // wall less run queue
    double cpuMs = 0; // of that frame
    unsigned long long frame = 0;
    int frames = 0;
    double totalMs = 0;
    // The next two worst frames: frame number and milliseconds, the worse first.
    unsigned long long nextFrame[2] = {0, 0};
    double nextMs[2] = {0, 0};
    /// Counts a frame in: the worst (with its CPU time) or one of the next two.
    void add(double frameMs, double frameCpuMs, unsigned long long number) {
        ++frames;
        totalMs += frameMs;
        if (frameMs > ms) {
            nextFrame[1] = nextFrame[0];
            nextMs[1] = nextMs[0];
            nextFrame[0] = frame;
            nextMs[0] = ms;
            ms = frameMs;
            cpuMs = frameCpuMs;
            frame = number;
        } else if (frameMs > nextMs[0]) {
            nextFrame[1] = nextFrame[0];
            nextMs[1] = nextMs[0];
            nextFrame[0] = number;
            nextMs[0] = frameMs;
        } else if (frameMs > nextMs[1]) {
            nextFrame[1] = number;
            nextMs[1] = frameMs;
        }
    }
};

struct Change {
    std::string pass; // "first" or "repeat"
    std::string name;
    Worst worst;
};

std::string describe(const engine::platform::ScenarioCommand& command) {
    using engine::platform::ScenarioOp;
    if (command.op == ScenarioOp::TapText) return "tap \"" + command.text + "\"";
    return "tap at " + std::to_string(int(command.numbers[0])) + ", " + std::to_string(int(command.numbers[1]));
}

/// Plays the demo and the repeat pass on a fresh data folder, in this process; gives the worst
/// frame of each screen change, in the order the changes happened.
std::vector<Change> playDemo(bool simulator) {
    const auto data = std::filesystem::temp_directory_path() /
                      ("pottlebrook-bench-screen-changes-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    game::loadConfig();
    engine::files::configure({POTTLEBROOK_RESOURCE_DIR, data.string()});
    engine::device::DeviceSettings facts = engine::device::settings();
    facts.simulator = simulator;
    engine::device::configure(facts);
    qv::QVTableToDisk::setWritingInBackground(true);

    const auto app = game::gameApp();
    const auto parsed = engine::platform::parseScenario(app.demoScenario);
    const auto repeat = engine::platform::parseScenario(kRepeatPass);

    std::vector<Change> changes;
    std::string pass = "first";
    changes.push_back({pass, kProgramStart, {}});
    Sample last;
    unsigned long long frameNumber = 0;
    engine::platform::HeadlessDriver driver;
    auto measure = [&](engine::Runtime& runtime) {
        // The frame before this one is drawn first, as the window draws it at its end.
        driver.renderer().render(runtime);
        const Sample now = Sample::now();
        ++frameNumber;
        if (frameNumber == 2) changes.push_back({pass, "title", {}});
        Worst& w = changes.back().worst;
        w.add((now.wall - last.wall) - (now.queue - last.queue), now.cpu - last.cpu, frameNumber);
        last = Sample::now();
    };
    last = Sample::now();
    driver.start([&](engine::Runtime& runtime) {
        runtime.addEventListener("enterFrame", engine::Value([&](const engine::Args&) {
                                     measure(runtime);
                                     return engine::Args{};
                                 }));
        app.firstStage(runtime);
    });
    using engine::platform::ScenarioOp;
    auto play = [&](const std::vector<engine::platform::ScenarioCommand>& commands, const char* name) {
        std::ostringstream out, err;
        for (const auto& command : commands) {
            if (command.op == ScenarioOp::Screenshot || command.op == ScenarioOp::Expect) continue;
            if (command.op == ScenarioOp::Tap || command.op == ScenarioOp::TapText)
                changes.push_back({pass, describe(command), {}});
            if (engine::platform::runScenario(driver, {command}, name, out, err) != 0) {
                std::fprintf(stderr, "the %s failed: %s\n", name, err.str().c_str());
                return false;
            }
        }
        return true;
    };
    if (play(parsed.commands, "demo")) {
        pass = "repeat";
        play(repeat.commands, "repeat pass");
    }
    driver.runtime().injectSystem("applicationExit");
    std::filesystem::remove_all(data);
    return changes;
}

/// Plays in a child process (a fresh program) and reads back its table.
std::vector<Change> playInAChild(bool simulator) {
    const std::string text = benchgame::inAChild(
        [simulator] {
            std::string table;
            for (const auto& c : playDemo(simulator)) {
                char line[512];
                const Worst& w = c.worst;
                std::snprintf(line, sizeof line, "%s\t%.3f\t%.3f\t%llu\t%d\t%.3f\t%llu\t%.3f\t%llu\t%.3f\t%s\n",
                              c.pass.c_str(), w.ms, w.cpuMs, w.frame, w.frames, w.totalMs, w.nextFrame[0], w.nextMs[0],
                              w.nextFrame[1], w.nextMs[1], c.name.c_str());
                table += line;
            }
            return table;
        },
        false);
    std::vector<Change> changes;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        Change c;
        char pass[16] = {}, name[400] = {};
        Worst& w = c.worst;
        if (std::sscanf(line.c_str(), "%15[^\t]\t%lf\t%lf\t%llu\t%d\t%lf\t%llu\t%lf\t%llu\t%lf\t%399[^\n]", pass,
                        &w.ms, &w.cpuMs, &w.frame, &w.frames, &w.totalMs, &w.nextFrame[0], &w.nextMs[0],
                        &w.nextFrame[1], &w.nextMs[1], name) == 11) {
            c.pass = pass;
            c.name = name;
            changes.push_back(c);
        }
    }
    return changes;
}

void DemoScreenChanges(benchmark::State& state) {
    const bool simulator = state.range(0) == 1;
    const char* mode = simulator ? "simulator" : "device";
    for (auto _ : state) {
        const auto changes = playInAChild(simulator);
        if (changes.empty()) {
            state.SkipWithError("the demo did not run");
            return;
        }
        std::printf("%s: worst frame of each screen change, wall time less run-queue wait, drawing included "
                    "(target %.1f ms)\n",
                    mode, kTargetMs);
        struct Verdict {
            double ms = 0;
            std::string name;
        } worst[2];
        for (const auto& c : changes) {
            const Worst& w = c.worst;
            std::printf("  %-6s %-26s %7.2f ms (CPU %6.2f) at frame %5llu; then %6.2f at %5llu, %6.2f at %5llu  "
                        "(%4d frames, %8.2f ms in all)\n",
                        c.pass.c_str(), c.name.c_str(), w.ms, w.cpuMs, w.frame, w.nextMs[0], w.nextFrame[0],
                        w.nextMs[1], w.nextFrame[1], w.frames, w.totalMs);
            Verdict& v = worst[c.pass == "repeat" ? 1 : 0];
            if (c.name != kProgramStart && w.ms > v.ms) v = {w.ms, c.name + " (frame " + std::to_string(w.frame) + ")"};
        }
        for (int i = 0; i < 2; ++i)
            std::printf("  %s, worst of the %s screen changes: %.2f ms after %s (%s)\n", mode,
                        i == 0 ? "first-time" : "repeated", worst[i].ms, worst[i].name.c_str(),
                        worst[i].ms <= kTargetMs ? "meets the target" : "over the target");
        state.counters["worst_first_ms"] = worst[0].ms;
        state.counters["worst_repeat_ms"] = worst[1].ms;
        state.counters["target_ms"] = kTargetMs;
        state.SetLabel(mode);
    }
}
BENCHMARK(DemoScreenChanges)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
