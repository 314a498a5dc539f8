// Per-frame cost of the library's tween engine: 10,000 running tweens (x, y and alpha of display
// objects, endless bounce loops with an eased curve) moved by one frame of the headless runtime.
// The counter "per_tween_frame" is the cost of one tween in one frame, in seconds.
// Cancel cost: with 100 to 100,000 tweens running, each is cancelled one by one between frames,
// in the order they were started (TweenCancel) and in a shuffled order (TweenCancelShuffled);
// "per_cancel" is the mean cost of one cancel. Target: flat, the figure at 100,000 no more than
// twice the one at 100 (printed at the end with the verdict).
// The floor: TweenTouch and TweenTouchShuffled visit the same handles in the same orders but only
// write one byte of each, the least a cancel must do; "per_touch" is the memory's own cost of
// reaching a handle, which no registry can avoid. The summary prints it beside each cancel figure
// with what the cancel costs beyond it, and a verdict on that part too.
#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "qvlibrary/QVTransitionImproved.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <tuple>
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

// What a cancel loop does with each handle.
enum class Pass { Cancel, Touch };

// (what, shuffled, tweens running) -> best mean seconds per handle
std::map<std::tuple<Pass, bool, int>, double>& passCosts() {
    static std::map<std::tuple<Pass, bool, int>, double> costs;
    return costs;
}

// Starts `count` tweens, lets one frame pass, then visits their handles one by one, in the order
// they were started or shuffled: Cancel cancels each, Touch only writes one byte of each (the
// least a cancel must do), so that Touch is the memory's own cost of reaching the handles in that
// order, which no registry can avoid.
void oneByOne(benchmark::State& state, Pass pass, bool shuffled) {
    const int count = static_cast<int>(state.range(0));
    engine::Runtime runtime;
    std::vector<std::shared_ptr<engine::Rect>> rects;
    for (int i = 0; i < count; ++i) rects.push_back(std::make_shared<engine::Rect>(4, 4));
    std::mt19937 shuffle(7);
    double best = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<qv::TransitionHandlePtr> tweens;
        tweens.reserve(rects.size());
        for (const auto& rect : rects)
            tweens.push_back(qv::QVTransitionImproved::to(engine::Value(rect),
                                                          engine::Table::of({{"x", 300}, {"time", 1000}})));
        runtime.step();
        if (shuffled) std::shuffle(tweens.begin(), tweens.end(), shuffle);
        state.ResumeTiming();
        const auto begun = std::chrono::steady_clock::now();
        if (pass == Pass::Cancel) {
            for (const auto& tween : tweens)
                qv::QVTransitionImproved::cancel(tween);
        } else {
            for (const auto& tween : tweens)
                tween->canceled = false; // what it is already: one store into the handle's line
            benchmark::ClobberMemory();
        }
        const double perHandle =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count() / count;
        if (best == 0 || perHandle < best) best = perHandle;
        if (pass == Pass::Touch) {
            state.PauseTiming();
            qv::QVTransitionImproved::cancelAll();
            state.ResumeTiming();
        }
    }
    passCosts()[{pass, shuffled, count}] = best;
    state.SetItemsProcessed(state.iterations() * count);
    state.counters[pass == Pass::Cancel ? "per_cancel" : "per_touch"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void TweenCancel(benchmark::State& state) {
    oneByOne(state, Pass::Cancel, false);
}
void TweenCancelShuffled(benchmark::State& state) {
    oneByOne(state, Pass::Cancel, true);
}
void TweenTouch(benchmark::State& state) {
    oneByOne(state, Pass::Touch, false);
}
void TweenTouchShuffled(benchmark::State& state) {
    oneByOne(state, Pass::Touch, true);
}
BENCHMARK(TweenCancel)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(TweenCancelShuffled)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(TweenTouch)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(TweenTouchShuffled)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto& costs = passCosts();
    auto cost = [&](Pass pass, bool shuffled, int count) {
        const auto found = costs.find({pass, shuffled, count});
        return found == costs.end() ? 0.0 : found->second;
    };
    auto verdict = [](double ratio) { return ratio <= 2 ? "meets the target" : "over the target"; };
    for (bool shuffled : {false, true}) {
        if (cost(Pass::Cancel, shuffled, 100) == 0 || cost(Pass::Cancel, shuffled, 100000) == 0) continue;
        const bool floors = cost(Pass::Touch, shuffled, 100) > 0 && cost(Pass::Touch, shuffled, 100000) > 0;
        std::printf("cancel %s, best mean of the iterations (target: flat, 100,000 <= 2 x 100):\n",
                    shuffled ? "in a shuffled order" : "in the order started");
        if (floors) std::printf("  %14s  %8s  %8s  %8s\n", "", "cancel", "floor", "beyond");
        for (int count = 100; count <= 100000; count *= 10) {
            const double cancel = cost(Pass::Cancel, shuffled, count);
            if (cancel == 0) continue;
            std::printf("  %7d tweens: %8.1f ns", count, cancel * 1e9);
            const double floor = cost(Pass::Touch, shuffled, count);
            if (floors && floor > 0) std::printf("  %8.1f  %8.1f", floor * 1e9, (cancel - floor) * 1e9);
            std::printf("\n");
        }
        const double ratio = cost(Pass::Cancel, shuffled, 100000) / cost(Pass::Cancel, shuffled, 100);
        std::printf("  100,000 / 100 = %.2f (%s)\n", ratio, verdict(ratio));
        if (!floors) continue;
        // The floor (reaching the handles in this order) is the memory's; beyond it is the registry's.
        const double beyond100 = cost(Pass::Cancel, shuffled, 100) - cost(Pass::Touch, shuffled, 100);
        const double beyond100k = cost(Pass::Cancel, shuffled, 100000) - cost(Pass::Touch, shuffled, 100000);
        const double beyondRatio = beyond100k / beyond100;
        std::printf("  beyond the floor, 100,000 / 100 = %.2f (%s)\n", beyondRatio, verdict(beyondRatio));
    }
    return 0;
}
