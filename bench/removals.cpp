// Cost of removals that must not grow with the number of things removed from: notification
// listeners taken off their signal one by one (plain functions, and observer pairs as game objects
// register them), and animated objects leaving the runtime's animation pass all in one frame.
//
// Each case adds N (100, 1,000, 10,000, 100,000) and removes them all, in a fixed shuffled order
// for the listeners; the animations are removed in the order they were added, then the frame is
// stepped. Only the removals (and that frame) are timed, in CPU time of the benchmark's thread. The
// counter "per_removal" is the cost of one removal; after the run, each case's cost per removal
// is printed for every N, with the ratio of the largest N to the smallest. Target: at most 10, a
// cost per removal that does not grow with N but for the caches (the structures of 100,000 do not
// fit in them); a removal that walks the whole list would give about 1,000.
#include "engine/core/Value.hpp"
#include "engine/display/FrameSubscription.hpp"
#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVNotification.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Seconds per removal, by case and N (the last run of each).
std::map<std::string, std::map<long, double>>& figures() {
    static std::map<std::string, std::map<long, double>> f;
    return f;
}

void record(benchmark::State& state, const std::string& name, double seconds) {
    const long n = long(state.range(0));
    state.counters["per_removal"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (state.iterations() > 0) figures()[name][n] = seconds / double(state.iterations()) / double(n);
}

// The positions 0 .. n-1 in an order that is the same on every run.
std::vector<int> shuffled(int n) {
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    std::mt19937 random(12345);
    std::shuffle(order.begin(), order.end(), random);
    return order;
}

void RemoveFunctionListeners(benchmark::State& state) {
    const int n = int(state.range(0));
    const std::vector<int> order = shuffled(n);
    double seconds = 0;
    for (auto _ : state) {
        auto centre = qv::QVNotification::new_();
        std::vector<Value> listeners;
        listeners.reserve(n);
        for (int i = 0; i < n; ++i) {
            listeners.emplace_back([](const Args&) { return Args{}; });
            centre->register_("kSignal", listeners.back());
        }
        const double start = threadCpuSeconds();
        for (int i : order)
            centre->deregister("kSignal", listeners[i]);
        const double took = threadCpuSeconds() - start;
        state.SetIterationTime(took);
        seconds += took;
        benchmark::DoNotOptimize(centre->notify("kSignal"));
    }
    state.SetItemsProcessed(state.iterations() * n);
    record(state, "function listeners", seconds);
}

void RemoveObserverPairs(benchmark::State& state) {
    const int n = int(state.range(0));
    const std::vector<int> order = shuffled(n);
    Value method([](const Args&) { return Args{}; });
    double seconds = 0;
    for (auto _ : state) {
        auto centre = qv::QVNotification::new_();
        std::vector<TablePtr> observers;
        observers.reserve(n);
        for (int i = 0; i < n; ++i) {
            observers.push_back(Table::of({{"onSignal", method}}));
            centre->register_("kSignal", observers.back(), "onSignal");
        }
        const double start = threadCpuSeconds();
        for (int i : order)
            centre->deregister("kSignal", observers[i], "onSignal");
        const double took = threadCpuSeconds() - start;
        state.SetIterationTime(took);
        seconds += took;
        benchmark::DoNotOptimize(centre->notify("kSignal"));
    }
    state.SetItemsProcessed(state.iterations() * n);
    record(state, "observer pairs", seconds);
}

struct Animated {
    void update(double nowMs) { lastStep = nowMs; }
    double lastStep = 0;
    engine::FrameSubscription frames;
};

void RemoveAnimationsInOneFrame(benchmark::State& state) {
    const int n = int(state.range(0));
    double seconds = 0;
    for (auto _ : state) {
        engine::Runtime runtime;
        std::vector<std::shared_ptr<Animated>> objects;
        objects.reserve(n);
        for (int i = 0; i < n; ++i) {
            objects.push_back(std::make_shared<Animated>());
            objects.back()->frames.start(objects.back());
        }
        runtime.step();
        const double start = threadCpuSeconds();
        objects.clear(); // each object's subscription ends with it
        runtime.step();
        const double took = threadCpuSeconds() - start;
        state.SetIterationTime(took);
        seconds += took;
        benchmark::DoNotOptimize(runtime.animationCount());
    }
    state.SetItemsProcessed(state.iterations() * n);
    record(state, "animations", seconds);
}

void sizes(benchmark::internal::Benchmark* b) {
    for (long n : {100, 1000, 10000, 100000})
        b->Arg(n);
    b->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(RemoveFunctionListeners)->Apply(sizes);
BENCHMARK(RemoveObserverPairs)->Apply(sizes);
BENCHMARK(RemoveAnimationsInOneFrame)->Apply(sizes);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [name, byCount] : figures()) {
        std::printf("removal of %s, per removal:", name.c_str());
        for (const auto& [n, seconds] : byCount)
            std::printf(" %ld: %.1f ns;", n, seconds * 1e9);
        if (byCount.size() > 1) {
            const double ratio = byCount.rbegin()->second / byCount.begin()->second;
            std::printf(" largest / smallest %.2f (target: at most 10)", ratio);
        }
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}
