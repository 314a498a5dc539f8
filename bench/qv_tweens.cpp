// Per-frame cost of the library's tween engine: 10,000 running tweens (x, y and alpha of display
// objects, endless bounce loops with an eased curve) moved by one frame of the headless runtime.
// The counter "per_tween_frame" is the cost of one tween in one frame, in seconds.
#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "qvlibrary/QVTransitionImproved.hpp"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int kTweens = 10000;

void TweensPerFrame(benchmark::State& state) {
    engine::Runtime runtime;
    std::vector<std::shared_ptr<engine::Rect>> rects;
    rects.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        auto rect = std::make_shared<engine::Rect>(4, 4);
        runtime.stage().insert(rect);
        rects.push_back(rect);
        qv::QVTransitionImproved::to(engine::Value(rect), engine::Table::of({{"x", 300},
                                                                             {"y", 400},
                                                                             {"alpha", 0.2},
                                                                             {"time", 1000 + i % 500},
                                                                             {"transition", "inOutQuad"},
                                                                             {"loopCount", -1},
                                                                             {"loopDirection", "bounce"}}));
    }
    runtime.step(); // every tween past its first frame
    for (auto _ : state)
        runtime.step();
    state.SetItemsProcessed(state.iterations() * kTweens);
    // Seconds per tween per frame (shown with an n for nanoseconds).
    state.counters["per_tween_frame"] = benchmark::Counter(
        kTweens, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    qv::QVTransitionImproved::cancelAll();
}
BENCHMARK(TweensPerFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
