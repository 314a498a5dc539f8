// Frame cost of a scrolling map: 500 images laid over a map four windows wide, drawn scroll bars
// that fade, the touch overlay.
// - Pan: a finger drags the map 3 units a frame, back and forth; each frame is one step of the
//   headless runtime (the touch, the pan applier, the sliders, the fade tweens and timer).
// - Glide: one step of a map gliding after a flick (flicked again whenever it comes to rest).
// - PanDrawn: Pan plus drawing the frame with the headless software renderer.
// Report: the time per frame of each case.

#include "bench/BenchImages.hpp"
#include "engine/core/Log.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/Renderer.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/QVMapScroll.hpp"
#include "qvlibrary/QVTimer.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>

namespace {

constexpr int kImages = 500;
constexpr double kWindowWidth = 320, kWindowHeight = 480;

std::filesystem::path benchDir() {
    auto dir = std::filesystem::temp_directory_path() / "pottlebrook-bench-map-scroll";
    std::filesystem::create_directories(dir);
    return dir;
}

struct MapBench {
    engine::Runtime runtime;
    qv::MapScrollPtr scroll;

    MapBench() {
        engine::log::setConsoleEnabled(false);
        const auto dir = benchDir();
        engine::files::configure({dir.string(), (dir / "data").string()});
        benchsupport::writeSolidPng((dir / "tile.png").string(), 32, 32, 0x4080C0FF);
        qv::QVTimer::installTimerFunctions();
        auto map = engine::newGroup();
        // 25 columns by 20 rows of 48 x 48 images over 1280 x 960.
        for (int i = 0; i < kImages; ++i) {
            auto image = engine::newSizedImage(map.get(), "tile.png", 48, 48);
            image->setPosition(-480 + 25.6 + (i % 25) * 51.2, -240 + 24 + (i / 25) * 48);
        }
        scroll = qv::QVMapScroll::addMapScrolling(map, engine::Bounds{0, 0, kWindowWidth, kWindowHeight}, {}, {}, 2,
                                                  true);
        runtime.step();
    }
    ~MapBench() {
        qv::QVMapScroll::stopGlide();
        qv::QVTransitionImproved::cancelAll();
        qv::QVTimer::cancelAll();
        engine::log::setConsoleEnabled(true);
    }
};

// One frame of a finger that sweeps 3 units a frame, 100 frames each way.
struct Finger {
    int frame = 0;
    double x = 60;
    void step(engine::Runtime& runtime) {
        if (frame == 0) runtime.injectTouch("began", x, 240);
        x += (frame / 100) % 2 == 0 ? 3 : -3;
        runtime.injectTouch("moved", x, 240);
        ++frame;
    }
};

void Pan(benchmark::State& state) {
    MapBench bench;
    Finger finger;
    for (auto _ : state) {
        finger.step(bench.runtime);
        bench.runtime.step();
    }
    bench.runtime.injectTouch("ended", finger.x, 240);
}
BENCHMARK(Pan)->Unit(benchmark::kMicrosecond);

void Glide(benchmark::State& state) {
    MapBench bench;
    double direction = 1;
    for (auto _ : state) {
        if (!qv::QVMapScroll::isGliding()) {
            state.PauseTiming();
            // A 100 ms flick of 60 units, alternating sides.
            bench.runtime.injectTouch("began", 160, 240);
            for (int i = 1; i <= 6; ++i) {
                bench.runtime.step();
                bench.runtime.injectTouch("moved", 160 + direction * 10 * i, 240);
            }
            bench.runtime.injectTouch("ended", 160 + direction * 60, 240);
            direction = -direction;
            state.ResumeTiming();
        }
        bench.runtime.step();
    }
}
BENCHMARK(Glide)->Unit(benchmark::kMicrosecond);

void PanDrawn(benchmark::State& state) {
    MapBench bench;
    auto renderer = engine::Renderer::headless(static_cast<int>(kWindowWidth), static_cast<int>(kWindowHeight));
    Finger finger;
    for (auto _ : state) {
        finger.step(bench.runtime);
        bench.runtime.step();
        renderer->render(bench.runtime);
    }
    bench.runtime.injectTouch("ended", finger.x, 240);
}
BENCHMARK(PanDrawn)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
