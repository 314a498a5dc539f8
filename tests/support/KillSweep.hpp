#pragma once
// Kills a save at every one of its steps. The file and database layers call the engine's
// operation hook after each step that changes stored data; a child process running the save
// stops itself (SIGKILL) right after its k-th step, for k = 1, 2, ... until a run gets through
// the whole save. After every run the test looks at what the kill left on disk.

#include "engine/files/Files.hpp"

#include <csignal>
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
        if (::waitpid(child, &status, 0) != child) {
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

} // namespace testsupport
