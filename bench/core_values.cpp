// Costs of the dynamic value model: table reads and writes by string and list keys, list
// appends, iteration and JSON round trips.
#include <benchmark/benchmark.h>

#include "engine/core/Json.hpp"
#include "engine/core/Value.hpp"

using namespace engine;

static void TableGetString(benchmark::State& state) {
    auto t = Table::make();
    for (int i = 0; i < 32; ++i) t->set("field" + std::to_string(i), i);
    // The key is built once, before the timed loop, so an iteration pays for the lookup and not
    // for making the string.
    Value key("field17");
    for (auto _ : state) benchmark::DoNotOptimize(t->get(key));
}
BENCHMARK(TableGetString);

static void TableSetString(benchmark::State& state) {
    auto t = Table::make();
    for (int i = 0; i < 32; ++i) t->set("field" + std::to_string(i), i);
    Value key("field17");
    double n = 0;
    // field17 is already in the table, so each pass overwrites that entry with a new number and
    // the table stays at 32 fields.
    for (auto _ : state) t->set(key, n++);
}
BENCHMARK(TableSetString);

static void TableGetIndex(benchmark::State& state) {
    auto t = Table::make();
    for (int i = 1; i <= 1000; ++i) t->push(i);
    double i = 0;
    for (auto _ : state) {
        // Wraps the running counter into the list's keys 1 to 1000: i = 999 reads key 1000 and i =
        // 1000 reads key 1 again.
        benchmark::DoNotOptimize(t->get(1 + static_cast<double>(static_cast<int>(i) % 1000)));
        i += 1;
    }
}
BENCHMARK(TableGetIndex);

static void TablePush(benchmark::State& state) {
    for (auto _ : state) {
        // Made inside the timed loop, so every iteration grows a list from empty; the table's
        // creation and release are part of the cost.
        auto t = Table::make();
        for (int i = 0; i < state.range(0); ++i) t->push(i);
        benchmark::DoNotOptimize(t->length());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(TablePush)->Arg(1000);

static void TableIterate(benchmark::State& state) {
    auto t = Table::make();
    for (int i = 0; i < 1000; ++i) t->set("k" + std::to_string(i), i);
    for (auto _ : state) {
        double sum = 0;
        for (const auto& [k, v] : *t) sum += v.asNumber();
        // Using the sum keeps the compiler from dropping the iteration as dead work.
        benchmark::DoNotOptimize(sum);
    }
    // The 1000 must match the number of entries set above, or the items-per-second rate is wrong.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(TableIterate);

// A saved document of about 100 KiB: 1000 records of a few fields.
static TablePtr sampleDocument() {
    auto doc = Table::make();
    for (int i = 0; i < 1000; ++i) {
        // The fields mix whole numbers, strings, booleans, a nested list and fractions; i / 7.0 is
        // whole only when i is a multiple of 7, so most ratios have long decimals.
        doc->set("item" + std::to_string(i),
                 Table::of({{"count", i}, {"name", "frying pan"}, {"ratio", i / 7.0}, {"owned", i % 2 == 0},
                            {"tags", Table::list({"kitchen", "metal"})}}));
    }
    return doc;
}

static void JsonEncode(benchmark::State& state) {
    auto doc = sampleDocument();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto text = json::encode(doc);
        // The document doesn't change between passes, so the last size stands for every iteration
        // in the byte rate.
        bytes = text->size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(JsonEncode)->Unit(benchmark::kMicrosecond);

static void JsonDecode(benchmark::State& state) {
    // Encoded once outside the loop, so only decoding is timed.
    auto text = *json::encode(sampleDocument());
    for (auto _ : state) benchmark::DoNotOptimize(json::decode(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(JsonDecode)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
