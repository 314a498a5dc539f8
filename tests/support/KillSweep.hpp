#pragma once
// Kills a save at every one of its steps. The file and database layers call the engine's
// operation hook after each step that changes stored data; a child process running the save
// stops itself (SIGKILL) right after its k-th step, for k = 1, 2, ... until a run gets through
// the whole save. After every run the test looks at what the kill left on disk.

#include "engine/files/Files.hpp"

#include <cerrno>
#include <csignal>
#include <string>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace detail {
inline int killAfterStep = 0;
inline int stepsDone = 0;
inline void countStep() {
    if (++stepsDone == killAfterStep) ::kill(::getpid(), SIGKILL);
}
} // namespace detail

/// For k = 1, 2, ...: `prepare()` sets up the old state in this process (it must leave no
/// database connection open, as a child cannot share one); a child runs `save()` and is killed
/// right after its k-th step; then `check(k, killed)` judges what is on disk, in this process.
/// The sweep ends with the first run that finishes the save (killed is false then) and answers
/// the number of steps of a whole save; a child that fails otherwise is a test failure (-1).
template <class Prepare, class Save, class Check>
int sweepKills(Prepare&& prepare, Save&& save, Check&& check, int maxSteps = 2000) {
    for (int k = 1; k <= maxSteps; ++k) {
        prepare();
        const pid_t child = ::fork();
        if (child < 0) {
            ADD_FAILURE() << "fork failed";
            return -1;
        }
        if (child == 0) {
            ::alarm(120); // a child that hangs fails the test (SIGALRM) instead of the whole run
            detail::killAfterStep = k;
            detail::stepsDone = 0;
            engine::files::setOperationHook(&detail::countStep);
            try {
                save();
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(0);
        }
        int status = 0;
        pid_t waited = 0;
        do {
            waited = ::waitpid(child, &status, 0);
        } while (waited < 0 && errno == EINTR);
        if (waited != child) {
            ADD_FAILURE() << "waitpid failed";
            return -1;
        }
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
    }
    ADD_FAILURE() << "the save takes more than " << maxSteps << " steps";
    return -1;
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

} // namespace testsupport
