// Scrolling a 1000-row recycling list for 600 frames (ten seconds at 60 frames per second) on
// the headless runtime: rows with both background images and the default text content.
//
// - DragFrames: a finger drags the list 15 units a frame, so every fourth frame a row leaves the
//   view and is refilled with a new text.
// - FlingFrames: the list is thrown towards its start from the far end every 120 frames: large
//   jumps at first, then inertia slowing down and the settle animation.
// - DragFramesDrawn: the drag with every frame drawn by the software renderer (new texts are
//   rasterised when first drawn).
//
// Each iteration is 600 frames; the counter "per_frame" is the cost of one frame.

#include "bench/BenchImages.hpp"
#include "engine/core/Log.hpp"
#include "engine/display/Renderer.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/QVTableView.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

namespace {

constexpr int kRows = 1000;
constexpr int kFrames = 600;

using benchsupport::writeSolidPng;

// The row images, written once into a temporary resource folder.
void prepareFiles() {
    static bool done = false;
    if (done) return;
    done = true;
    auto dir = std::filesystem::temp_directory_path() / "pottlebrook-bench-table-view";
    std::filesystem::create_directories(dir);
    writeSolidPng((dir / "row.png").string(), 320, 60, 0x204080FF);
    writeSolidPng((dir / "rowOver.png").string(), 320, 60, 0xFFA000FF);
    engine::files::configure({dir.string(), (dir / "data").string()});
}

qv::RecyclingListPtr makeList() {
    engine::TablePtr data = engine::Table::make();
    for (int i = 1; i <= kRows; ++i)
        data->push("Order " + std::to_string(i));
    return qv::QVTableView::newList(engine::Table::of(
        {{"data", data},
         {"default", "row.png"},
         {"over", "rowOver.png"},
         {"bgWidth", 320},
         {"bgHeight", 60},
         {"onRelease", engine::Value([](const engine::Args&) { return engine::Args{}; })}}));
}

void setFrameCounter(benchmark::State& state) {
    state.counters["per_frame"] = benchmark::Counter(
        double(kFrames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void restart(qv::RecyclingList& list, double y) {
    list.listItems()->setY(y);
    list.refill();
}

void drag(benchmark::State& state, bool drawn) {
    engine::log::setConsoleEnabled(false);
    prepareFiles();
    engine::Runtime runtime;
    qv::QVTableView::reset();
    qv::RecyclingListPtr list = makeList();
    auto renderer = drawn ? engine::Renderer::headless(320, 480) : nullptr;
    for (auto _ : state) {
        double finger = 300;
        runtime.injectTouch("began", 160, finger);
        for (int f = 0; f < kFrames; ++f) {
            finger -= 15;
            runtime.injectTouch("moved", 160, finger);
            runtime.step();
            if (renderer) renderer->render(runtime);
        }
        runtime.injectTouch("cancelled", 160, finger);
        state.PauseTiming();
        list->cleanUp();
        list->removeSelf();
        list = makeList();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(list->listItems()->y());
    setFrameCounter(state);
    list->cleanUp();
    qv::QVTableView::reset();
}

void DragFrames(benchmark::State& state) {
    drag(state, false);
}
BENCHMARK(DragFrames)->Unit(benchmark::kMillisecond);

void DragFramesDrawn(benchmark::State& state) {
    drag(state, true);
}
BENCHMARK(DragFramesDrawn)->Unit(benchmark::kMillisecond);

void FlingFrames(benchmark::State& state) {
    engine::log::setConsoleEnabled(false);
    prepareFiles();
    engine::Runtime runtime;
    qv::QVTableView::reset();
    qv::RecyclingListPtr list = makeList();
    const double farEnd = list->viewSize() - list->rowSize() * kRows;
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            if (f % 120 == 0) {
                restart(*list, farEnd);
                list->scrollTo();
            }
            runtime.step();
        }
    }
    benchmark::DoNotOptimize(list->listItems()->y());
    setFrameCounter(state);
    list->cleanUp();
    qv::QVTableView::reset();
}
BENCHMARK(FlingFrames)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
