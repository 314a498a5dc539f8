// What the saves of the headless demo cost the device's storage: the syncs (fsync, fdatasync)
// and the bytes written to files of the data folder while the program plays its demo (one
// recipe), on a device (the SQLite store) and in the simulator (JSON files). Argument 0 is the
// device mode, 1 the simulator.
//
// The demo runs as the program runs it (engine::platform::run with --headless --demo, the store's
// writer thread on), in a child process of its own, so that each run starts from a fresh program
// and a fresh data folder. The program's calls of fsync, fdatasync, write, pwrite64 and writev
// (its own and SQLite's) pass through counting forms of them in this executable; a write counts
// when its file lies in the data folder. Counters: syncs and kilobytes written, with their
// targets (below 30 syncs, below 100 KB) and whether the run kept to them.
//
// The databases keep their last commits in a write-ahead log that is folded into the files later:
// by the store's writer thread when the program exits (the demo's end) or suspends, when a log
// passes 1000 pages, and when the last connection to a database closes. The run's figures hold
// the writer's fold at the exit (waited for after the run); `close_syncs` and `close_KB` give
// what closing the store's connections right after the demo costs besides, outside the targets.
#include "bench/GameBench.hpp"
#include "engine/platform/Run.hpp"
#include "game/Start/GameStart.hpp"
#include "game/config.hpp"
#include "qvlibrary/ExternalLibraries/RecordStore.hpp"
#include "qvlibrary/QVTableToDisk.hpp"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr long kSyncTarget = 30;
constexpr double kKilobyteTarget = 100;

std::atomic<bool> counting{false};
std::atomic<long> syncs{0};
std::atomic<long long> bytesWritten{0};
std::string dataFolder;

bool inDataFolder(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0) return false;
    return std::string(target, static_cast<std::size_t>(n)).rfind(dataFolder, 0) == 0;
}

void countWrite(int fd, ssize_t written) {
    if (counting && written > 0 && inDataFolder(fd)) bytesWritten += written;
}

template <class F>
F real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

// The counting forms: the executable's own definitions come before the C library's, for SQLite
// as for the program.
extern "C" {
int fsync(int fd) {
    static auto next = real<int (*)(int)>("fsync");
    if (counting) ++syncs;
    return next(fd);
}
int fdatasync(int fd) {
    static auto next = real<int (*)(int)>("fdatasync");
    if (counting) ++syncs;
    return next(fd);
}
ssize_t write(int fd, const void* buffer, size_t size) {
    static auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
    const ssize_t n = next(fd, buffer, size);
    countWrite(fd, n);
    return n;
}
ssize_t pwrite64(int fd, const void* buffer, size_t size, off64_t offset) {
    static auto next = real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    const ssize_t n = next(fd, buffer, size, offset);
    countWrite(fd, n);
    return n;
}
ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) {
    static auto next = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    const ssize_t n = next(fd, buffer, size, offset);
    countWrite(fd, n);
    return n;
}
ssize_t writev(int fd, const struct iovec* parts, int count) {
    static auto next = real<ssize_t (*)(int, const struct iovec*, int)>("writev");
    const ssize_t n = next(fd, parts, count);
    countWrite(fd, n);
    return n;
}
}

namespace {

struct DemoFigures {
    long syncs = -1;
    long long bytes = -1;
    long closeSyncs = -1;
    long long closeBytes = -1;
    int exitCode = -1;
};

/// Plays the demo in a child process over fresh folders and answers what its saves cost.
DemoFigures playDemo(bool simulator) {
    char pattern[] = "/tmp/pottlebrook-demo-saves-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made) return {};
    const std::filesystem::path root = made;
    std::filesystem::create_directories(root / "data");
    std::filesystem::create_directories(root / "screenshots");
    const std::string sent = benchgame::inAChild(
        [&] {
            std::vector<std::string> args{"--headless", "--demo", "--data-dir", (root / "data").string(),
                                          "--screenshots", (root / "screenshots").string(),
                                          "--resources",   POTTLEBROOK_RESOURCE_DIR};
            if (simulator) args.push_back("--simulator");
            dataFolder = std::filesystem::canonical(root / "data").string();
            game::loadConfig();
            qv::QVTableToDisk::setWritingInBackground(true);
            std::vector<char*> argv{const_cast<char*>("pottlebrook")};
            for (auto& arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            counting = true;
            DemoFigures figures;
            figures.exitCode =
                engine::platform::run(static_cast<int>(argv.size() - 1), argv.data(), game::gameApp());
            // The writer folds the logs into the files on the exit, after the run has returned.
            qv::QVTableToDisk::shared().flushWithUpkeep();
            figures.syncs = syncs;
            figures.bytes = bytesWritten;
            qv::QVTableToDisk::resetShared();
            qv::recordstore::closeAllConnections();
            counting = false;
            figures.closeSyncs = syncs - figures.syncs;
            figures.closeBytes = bytesWritten - figures.bytes;
            return std::string(reinterpret_cast<const char*>(&figures), sizeof figures);
        },
        true);
    DemoFigures figures;
    if (sent.size() == sizeof figures) std::memcpy(&figures, sent.data(), sizeof figures);
    std::filesystem::remove_all(root);
    return figures;
}

void BM_DemoSaves(benchmark::State& state) {
    const bool simulator = state.range(0) == 1;
    DemoFigures figures;
    for (auto _ : state)
        figures = playDemo(simulator);
    if (figures.exitCode != 0) {
        state.SkipWithError("the demo did not finish");
        return;
    }
    const double kilobytes = static_cast<double>(figures.bytes) / 1000.0;
    state.counters["syncs"] = static_cast<double>(figures.syncs);
    state.counters["syncs_target"] = kSyncTarget;
    state.counters["KB_written"] = kilobytes;
    state.counters["KB_target"] = kKilobyteTarget;
    state.counters["on_target"] = figures.syncs < kSyncTarget && kilobytes < kKilobyteTarget ? 1 : 0;
    state.counters["close_syncs"] = static_cast<double>(figures.closeSyncs);
    state.counters["close_KB"] = static_cast<double>(figures.closeBytes) / 1000.0;
    state.SetLabel(simulator ? "simulator" : "device");
}
BENCHMARK(BM_DemoSaves)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
