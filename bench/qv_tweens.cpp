// Per-frame cost of the library's tween engine: 10,000 running tweens (x, y and alpha of display
// objects, endless bounce loops with an eased curve) moved by one frame of the headless runtime.
// The counter "per_tween_frame" is the cost of one tween in one frame, in seconds.
// Cancel cost: with 100 to 100,000 tweens running, each is cancelled one by one between frames,
// in the order they were started (TweenCancel) and in a shuffled order (TweenCancelShuffled);
// "per_cancel" is the mean cost of one cancel. Target: flat, the figure at 100,000 no more than
// twice the one at 100 (printed at the end with the verdict).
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

// (shuffled, tweens running) -> best mean seconds per cancel
std::map<std::pair<bool, int>, double>& cancelCosts() {
    static std::map<std::pair<bool, int>, double> costs;
    return costs;
}

// Starts `count` tweens, lets one frame pass, then cancels them one by one, in the order they
// were started or shuffled.
void oneByOne(benchmark::State& state, bool shuffled) {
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
        for (const auto& tween : tweens)
            qv::QVTransitionImproved::cancel(tween);
        const double perCancel =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count() / count;
        if (best == 0 || perCancel < best) best = perCancel;
    }
    cancelCosts()[{shuffled, count}] = best;
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["per_cancel"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void TweenCancel(benchmark::State& state) {
    oneByOne(state, false);
}
void TweenCancelShuffled(benchmark::State& state) {
    oneByOne(state, true);
}
BENCHMARK(TweenCancel)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(TweenCancelShuffled)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto& costs = cancelCosts();
    auto cost = [&](bool shuffled, int count) {
        const auto found = costs.find({shuffled, count});
        return found == costs.end() ? 0.0 : found->second;
    };
    for (bool shuffled : {false, true}) {
        if (cost(shuffled, 100) == 0 || cost(shuffled, 100000) == 0) continue;
        std::printf("cancel %s, best mean of the iterations (target: flat, 100,000 <= 2 x 100):\n",
                    shuffled ? "in a shuffled order" : "in the order started");
        for (int count = 100; count <= 100000; count *= 10)
            if (const double cancel = cost(shuffled, count); cancel > 0)
                std::printf("  %7d tweens: %8.1f ns\n", count, cancel * 1e9);
        const double ratio = cost(shuffled, 100000) / cost(shuffled, 100);
        std::printf("  100,000 / 100 = %.2f (%s)\n", ratio, ratio <= 2 ? "meets the target" : "over the target");
    }
    return 0;
}
