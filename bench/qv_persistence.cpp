// Costs of persistence: a settings write (the whole document is saved on every write), and the
// table-to-disk store's write and read of a 100 KiB document, on a device (SQLite "tables.db")
// and in the simulator (JSON files). Argument 0 is the device mode, 1 the simulator.
//
// BM_SaveBurst: frames of the headless runtime during a burst of 100 settings writes and 10
// writes of a 100 KiB document (one save in every other frame). Counters: the worst frame, the
// median frame without a save, the 99th percentile of frames with a save and what a save adds
// at that percentile (ms). Second argument: 1 when the store's writer thread stores the writes
// (as in the program), 0 when each is stored on the frame thread. Third argument: 0 when every
// save rewrites a document already stored (the settings, the large document), 1 when every save
// is the first write of a new document (small records and, every eleventh, the large one), which
// also records the document's metadata row.
#include "engine/core/Json.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/files/Files.hpp"
#include "engine/services/Device.hpp"
#include "qvlibrary/ExternalLibraries/RecordStore.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTableToDisk.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <vector>
#include <filesystem>
#include <string>

using engine::Table;
using engine::Value;

namespace {

/// A data folder of its own for one benchmark run, removed afterwards.
class BenchFolder {
public:
    explicit BenchFolder(bool simulator) {
        char pattern[] = "/tmp/pottlebrook-bench-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        path_ = made ? made : "/tmp/pottlebrook-bench";
        engine::files::configure({path_ + "/resources", path_ + "/data"});
        engine::device::DeviceSettings settings = engine::device::settings();
        settings.simulator = simulator;
        engine::device::configure(settings);
        qv::QVDevices::reload();
        qv::QVSettingsFile::resetShared();
        qv::QVTableToDisk::resetShared();
        qv::setGlobal(qv::kQVSendErrorHit, Value([this](const engine::Args&) {
                          ++errorHits;
                          return engine::Args{};
                      }));
    }
    ~BenchFolder() {
        qv::QVSettingsFile::resetShared();
        qv::QVTableToDisk::resetShared();
        qv::recordstore::closeAllConnections();
        qv::setGlobal(qv::kQVSendErrorHit, Value());
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    int errorHits = 0;

private:
    std::string path_;
};

/// A document of about 100 KiB of JSON: a list of product-like records.
engine::TablePtr document100KiB() {
    auto items = Table::make();
    for (int i = 0; items->length() < 100000; ++i) {
        items->push(Value(Table::of({{"id", i},
                                     {"name", "ingredient-" + std::to_string(i)},
                                     {"price", 1.25 * i},
                                     {"owned", i % 2 == 0},
                                     {"tags", Table::list({"fresh", "dairy"})}})));
        if (i % 64 == 63) {
            auto text = engine::json::encode(Value(Table::of({{"items", items}})));
            if (text && text->size() >= 100 * 1024) break;
        }
    }
    return Table::of({{"items", items}});
}

/// A settings map of the usual size: flags, times, streaks and a few records.
void fillSettings(qv::QVSettingsFile& settings) {
    for (int i = 0; i < 60; ++i)
        settings.write("kSetting" + std::to_string(i), i * 3.5, true);
    settings.write("tutorialSteps",
                   Table::list({Table::of({{"step", 1}, {"buttonIndex", 2}, {"message", "Tap"}}),
                                Table::of({{"step", 2}, {"buttonIndex", 1}, {"message", "Drag"}})}),
                   true);
    settings.save();
}

void BM_SettingsWrite(benchmark::State& state) {
    BenchFolder folder(state.range(0) == 1);
    qv::QVSettingsFile& settings = qv::QVSettingsFile::shared();
    fillSettings(settings);
    double n = 0;
    for (auto _ : state)
        settings.write("kQVLastPlayTime", n += 1);
    state.counters["errorHits"] = folder.errorHits;
    state.SetLabel(state.range(0) == 1 ? "simulator (JSON file)" : "device (tables.db)");
}
BENCHMARK(BM_SettingsWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TableToDiskWrite100KiB(benchmark::State& state) {
    BenchFolder folder(state.range(0) == 1);
    auto document = document100KiB();
    qv::QVTableToDisk& store = qv::QVTableToDisk::shared();
    store.write(Value(document), "big.json");
    for (auto _ : state)
        benchmark::DoNotOptimize(store.write(Value(document), "big.json"));
    const auto size = engine::json::encode(Value(document))->size();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["errorHits"] = folder.errorHits;
    state.SetLabel(state.range(0) == 1 ? "simulator (JSON file)" : "device (tables.db)");
}
BENCHMARK(BM_TableToDiskWrite100KiB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TableToDiskRead100KiB(benchmark::State& state) {
    BenchFolder folder(state.range(0) == 1);
    auto document = document100KiB();
    qv::QVTableToDisk& store = qv::QVTableToDisk::shared();
    store.write(Value(document), "big.json");
    for (auto _ : state)
        benchmark::DoNotOptimize(store.read("big.json"));
    const auto size = engine::json::encode(Value(document))->size();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["errorHits"] = folder.errorHits;
    state.SetLabel(state.range(0) == 1 ? "simulator (JSON file)" : "device (tables.db)");
}
BENCHMARK(BM_TableToDiskRead100KiB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * double(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

void BM_SaveBurst(benchmark::State& state) {
    qv::QVTableToDisk::setWritingInBackground(state.range(1) == 1);
    BenchFolder folder(state.range(0) == 1);
    engine::Runtime runtime;
    qv::QVSettingsFile& settings = qv::QVSettingsFile::shared();
    fillSettings(settings);
    qv::QVTableToDisk& store = qv::QVTableToDisk::shared();
    auto document = document100KiB();
    store.write(Value(document), "big.json");
    std::vector<double> saving, plain;
    using Clock = std::chrono::steady_clock;
    auto frame = [&](auto&& save) {
        const auto start = Clock::now();
        runtime.step();
        save();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    const bool newDocuments = state.range(2) == 1;
    double n = 0;
    for (auto _ : state) {
        for (int i = 0; i < 110; ++i) {
            saving.push_back(frame([&] {
                n += 1;
                const std::string fresh = "doc-" + engine::formatNumber(n) + ".json";
                if (i % 11 == 10)
                    store.write(Value(document), newDocuments ? fresh : std::string("big.json"));
                else if (newDocuments)
                    store.write(Value(Table::of({{"n", n}, {"name", fresh}})), fresh);
                else
                    settings.write("kQVLastPlayTime", n);
            }));
            plain.push_back(frame([] {}));
        }
    }
    const double median = percentile(plain, 0.5);
    const double p99 = percentile(saving, 0.99);
    state.counters["worst_frame_ms"] = std::max(percentile(saving, 1), percentile(plain, 1));
    state.counters["median_plain_ms"] = median;
    state.counters["p99_saving_ms"] = p99;
    state.counters["p99_save_adds_ms"] = p99 - median;
    store.flush();
    state.counters["errorHits"] = folder.errorHits;
    state.SetLabel(std::string(state.range(0) == 1 ? "simulator (JSON file)" : "device (tables.db)") +
                   (state.range(1) == 1 ? ", writer thread" : ", frame thread") +
                   (newDocuments ? ", new documents" : ""));
    qv::QVTableToDisk::setWritingInBackground(false);
}
BENCHMARK(BM_SaveBurst)->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})->Iterations(5)->Unit(benchmark::kMillisecond);

// What the store's figures are made of: the JSON text of the same document both ways.
void BM_JsonEncode100KiB(benchmark::State& state) {
    auto document = document100KiB();
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::json::encode(Value(document)));
}
BENCHMARK(BM_JsonEncode100KiB)->Unit(benchmark::kMillisecond);

void BM_JsonDecode100KiB(benchmark::State& state) {
    const std::string text = *engine::json::encode(Value(document100KiB()));
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::json::decode(text));
}
BENCHMARK(BM_JsonDecode100KiB)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
