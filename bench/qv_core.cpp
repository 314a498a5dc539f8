// Costs of the library core's hot paths: notify, memoised require, record get/set.
#include <benchmark/benchmark.h>

#include "engine/core/Value.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVRequire.hpp"

using engine::Args;
using engine::Table;
using engine::Value;

static void BM_NotifyThousandFunctionListeners(benchmark::State& state) {
    auto centre = qv::QVNotification::new_();
    long counter = 0;
    for (int i = 0; i < 1000; ++i) {
        // Each pass builds its own closure, so the centre holds 1000 separate listeners; they
        // capture counter by reference and may run only while this function is active.
        centre->register_("kSignal", Value([&counter](const Args&) {
                              ++counter;
                              return Args{};
                          }));
    }
    for (auto _ : state) benchmark::DoNotOptimize(centre->notify("kSignal"));
    // One notify counts as 1000 items, so the reported rate is per listener call: 10 iterations
    // give 10,000 items.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_NotifyThousandFunctionListeners);

static void BM_NotifyThousandObserverPairs(benchmark::State& state) {
    auto centre = qv::QVNotification::new_();
    std::vector<engine::TablePtr> observers;
    long counter = 0;
    Value method([&counter](const Args&) {
        ++counter;
        return Args{};
    });
    // All observers share one method value but are distinct tables, and the vector keeps them
    // alive throughout the timed loop.
    for (int i = 0; i < 1000; ++i) {
        auto observer = Table::of({{"onSignal", method}});
        observers.push_back(observer);
        centre->register_("kSignal", observer, "onSignal");
    }
    for (auto _ : state) benchmark::DoNotOptimize(centre->notify("kSignal"));
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_NotifyThousandObserverPairs);

static void BM_RequireMemoised(benchmark::State& state) {
    qv::ModuleRegistry modules;
    qv::QVRequire loader(modules);
    modules.registerModule("qvlibrary.QVBenchModule", [](const std::string&) { return Value(Table::make()); });
    // Requiring once before the loop keeps the loader callback and its table creation out of the
    // timing.
    Value held = loader.require("qvlibrary.QVBenchModule");
    for (auto _ : state) benchmark::DoNotOptimize(loader.require("qvlibrary.QVBenchModule"));
}
BENCHMARK(BM_RequireMemoised);

static void BM_TableGetSetStringKey(benchmark::State& state) {
    auto t = Table::make();
    for (int i = 0; i < 32; ++i) t->set("key" + std::to_string(i), i);
    // Built once, so the loop does not pay for constructing the string; key17 lies within key0 to
    // key31, so set overwrites an existing entry.
    Value key("key17");
    double n = 0;
    for (auto _ : state) {
        t->set(key, n);
        // Starting from 0, n stores 0 and adds 0, so it stays finite; a start of 1 would double
        // every pass and overflow to infinity after 1024.
        n += t->get(key).asNumber();
    }
    benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_TableGetSetStringKey);

static void BM_TableGetSetListPosition(benchmark::State& state) {
    auto t = Table::make();
    // A hundred elements put position 50 inside the list, so the timed set replaces a value and
    // the list never grows.
    for (int i = 1; i <= 100; ++i) t->push(i);
    double n = 0;
    for (auto _ : state) {
        t->set(50, n);
        n += t->get(50).asNumber();
    }
    benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_TableGetSetListPosition);

BENCHMARK_MAIN();
