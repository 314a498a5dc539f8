#pragma once
// Kills a save at every one of its steps. The file and database layers call the engine's
// operation hook after each step that changes stored data; a child process running the save
// stops itself (SIGKILL) right after its k-th step, for k = 1, 2, ... until a run gets through
// the whole save. After every run the test looks at what the kill left on disk.
//
// The fault sweep beside it fills the disk instead: from the k-th step on, every write that
// needs room fails, as on a full disk (the child's file size limit drops to nothing, with
// SIGXFSZ ignored, so a write answers EFBIG); the child goes on as the game does, then the disk
// has room again and the child saves as the game would later, and ends normally.

#include "engine/files/Files.hpp"

#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

namespace detail {
inline int killAfterStep = 0;
inline int stepsDone = 0;
inline void countStep() {
    if (++stepsDone == killAfterStep) ::kill(::getpid(), SIGKILL);
}

inline int fillAfterStep = 0;
inline bool diskFull = false;
/// Fills the disk (or gives the room back): the file size limit of this process.
inline void setDiskFull(bool full) {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = full ? 0 : limit.rlim_max;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    diskFull = full;
}
inline void countStepBeforeFilling() {
    if (++stepsDone == fillAfterStep) setDiskFull(true);
}

/// Waits for the child; its status, or -1 (a test failure) when waiting failed.
inline int waitForChild(pid_t child) {
    int status = 0;
    pid_t waited = 0;
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited != child) {
        ADD_FAILURE() << "waitpid failed";
        return -1;
    }
    return status;
}

/// For k = 1, 2, ... up to `maxSteps`: `prepare()` in this process, then a child process runs
/// `child(k)`, whose answer is its exit code (3 when it throws; a child that hangs is ended by
/// SIGALRM, which fails the test instead of the whole run). `judge(k, status)` looks at how the
/// child ended and answers the sweep's result to stop with, or nothing to go on with k + 1.
template <class Prepare, class Child, class Judge>
int sweepChildren(Prepare& prepare, Child&& child, Judge&& judge, int maxSteps) {
    for (int k = 1; k <= maxSteps; ++k) {
        prepare();
        const pid_t pid = ::fork();
        if (pid < 0) {
            ADD_FAILURE() << "fork failed";
            return -1;
        }
        if (pid == 0) {
            ::alarm(120);
            int code = 3;
            try {
                code = child(k);
            } catch (...) {
                code = 3;
            }
            ::_exit(code);
        }
        const int status = waitForChild(pid);
        if (status < 0) return -1;
        if (const std::optional<int> done = judge(k, status)) return *done;
    }
    ADD_FAILURE() << "the save takes more than " << maxSteps << " steps";
    return -1;
}
} // namespace detail

/// For k = 1, 2, ...: `prepare()` sets up the old state in this process (it must leave no
/// database connection open, as a child cannot share one); a child runs `save()` and is killed
/// right after its k-th step; then `check(k, killed)` judges what is on disk, in this process.
/// The sweep ends with the first run that finishes the save (killed is false then) and answers
/// the number of steps of a whole save; a child that fails otherwise is a test failure (-1).
template <class Prepare, class Save, class Check>
int sweepKills(Prepare&& prepare, Save&& save, Check&& check, int maxSteps = 2000) {
    return detail::sweepChildren(
        prepare,
        [&](int k) {
            detail::killAfterStep = k;
            detail::stepsDone = 0;
            engine::files::setOperationHook(&detail::countStep);
            save();
            return 0;
        },
        [&](int k, int status) -> std::optional<int> {
            const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            if (!killed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
                ADD_FAILURE() << "the save failed at step " << k << " (status " << status << ")";
                return -1;
            }
            {
                SCOPED_TRACE(killed ? "killed after step " + std::to_string(k) : "the whole save");
                check(k, killed);
            }
            if (!killed) return k - 1;
            return std::nullopt;
        },
        maxSteps);
}

/// What a restart reads back after a kill: whether it is the whole old state or the whole new one,
/// and the values in words for a failure's message.
struct ReadBack {
    bool isOld = false;
    bool isNew = false;
    std::string values;
};

/// Sweeps kills over `save` (as sweepKills) and expects every kill to leave the old state or the
/// new one, never a mix; the new one once the save got through; and never the old one again after
/// a kill had already left the new one. `readBack()` judges what is on disk.
template <class Prepare, class Save, class Read>
void expectOldOrNewAfterEveryKill(Prepare&& prepare, Save&& save, Read&& readBack) {
    std::string seen; // "o" old, "n" new, after each kill in order
    const int steps = sweepKills(prepare, save, [&](int, bool killed) {
        const ReadBack state = readBack();
        EXPECT_TRUE(state.isOld || state.isNew) << state.values;
        if (!killed) {
            EXPECT_TRUE(state.isNew) << state.values;
        }
        seen += state.isNew ? "n" : "o";
    });
    EXPECT_GE(steps, 3);
    EXPECT_EQ(seen.find("no"), std::string::npos) << seen;
}

/// The ways a save is stored that a fault sweep goes through: on a device (the database) or in the
/// simulator (files), stored when the write returns or by the store's writer thread.
struct StorageMode {
    bool simulator = false;
    bool writer = false;
};
inline const std::vector<StorageMode>& storageModes() {
    static const std::vector<StorageMode> modes = {
        {false, false}, {true, false}, {false, true}, {true, true}};
    return modes;
}
inline std::string storageModeName(const StorageMode& mode) {
    return std::string(mode.simulator ? "Simulator" : "Device") + (mode.writer ? "WithTheWriter" : "AtOnce");
}

/// For k = 1, 2, ...: `prepare()` sets up the old state in this process (no database connection
/// left open); a child runs `save()` with the disk full from its k-th step on, then `later()` with
/// room again (what the game saves afterwards: every document of the change saved alone, queued
/// writes flushed); then `readBack()` judges what is on disk, in this process, and must find the
/// old state or the new one. The sweep ends with the first run whose save got through before its
/// k-th step, which must leave the new state; it answers the number of steps of a whole save (-1
/// after a child that failed).
template <class Prepare, class Save, class Later, class Read>
int expectOldOrNewAfterEveryFault(Prepare&& prepare, Save&& save, Later&& later, Read&& readBack,
                                  int maxSteps = 2000) {
    constexpr int kWholeSave = 10; // the child's exit code when the disk never filled
    return detail::sweepChildren(
        prepare,
        [&](int k) {
            ::signal(SIGXFSZ, SIG_IGN);
            detail::fillAfterStep = k - 1;
            detail::stepsDone = 0;
            detail::setDiskFull(k == 1);
            engine::files::setOperationHook(&detail::countStepBeforeFilling);
            save();
            const int code = detail::diskFull ? 0 : kWholeSave;
            engine::files::setOperationHook(nullptr);
            detail::setDiskFull(false);
            later();
            return code;
        },
        [&](int k, int status) -> std::optional<int> {
            const bool whole = WIFEXITED(status) && WEXITSTATUS(status) == kWholeSave;
            if (!whole && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
                ADD_FAILURE() << "the save failed with the disk full from step " << k << " (status " << status
                              << ")";
                return -1;
            }
            SCOPED_TRACE(whole ? "the whole save" : "the disk full from step " + std::to_string(k));
            const ReadBack state = readBack();
            EXPECT_TRUE(state.isOld || state.isNew) << state.values;
            if (!whole) return std::nullopt;
            EXPECT_TRUE(state.isNew) << state.values;
            EXPECT_GE(k - 1, 2);
            return k - 1;
        },
        maxSteps);
}

} // namespace testsupport
