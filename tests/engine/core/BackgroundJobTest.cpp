#include "engine/core/BackgroundJob.hpp"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <chrono>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

using engine::BackgroundJob;

namespace {

TEST(BackgroundJobTest, SettlingRunsAJobNobodyBeganHereAndOnlyOnce) {
    int runs = 0;
    BackgroundJob job([&runs] { ++runs; });
    EXPECT_FALSE(job.done());
    job.settle();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(job.done());
    job.settle();
    EXPECT_FALSE(job.tryRun()) << "a job that ran is not run again";
    EXPECT_EQ(runs, 1);
}

TEST(BackgroundJobTest, ACancelledJobThatNobodyBeganNeverRuns) {
    int runs = 0;
    BackgroundJob job([&runs] { ++runs; });
    job.cancel();
    EXPECT_TRUE(job.done());
    job.settle();
    EXPECT_EQ(runs, 0);
}

TEST(BackgroundJobTest, EveryStartedJobRunsOnceWhetherAWorkerOrTheSettlerTakesIt) {
    // Each job writes its own slot; settling every job then sees every slot written once, in
    // whatever order workers and this thread took them.
    constexpr int kJobs = 200;
    std::vector<std::atomic<int>> runs(kJobs);
    std::vector<std::shared_ptr<BackgroundJob>> jobs;
    for (int i = 0; i < kJobs; ++i) {
        jobs.push_back(std::make_shared<BackgroundJob>([&runs, i] { runs[std::size_t(i)] += 1; }));
        BackgroundJob::start(jobs.back());
    }
    for (auto& job : jobs)
        job->settle();
    for (int i = 0; i < kJobs; ++i)
        EXPECT_EQ(runs[std::size_t(i)].load(), 1) << "job " << i;
}

TEST(BackgroundJobTest, AJobDroppedBeforeAWorkerReachesItIsSkipped) {
    // The pool holds jobs weakly: one released by its owner is never run.
    auto ran = std::make_shared<std::atomic<int>>(0);
    for (int i = 0; i < 50; ++i) {
        auto job = std::make_shared<BackgroundJob>([ran] { *ran += 1; });
        BackgroundJob::start(job);
        job->cancel();
    }
    // A cancelled job either never ran or had finished when cancel returned: the count cannot
    // grow after this point.
    const int seen = ran->load();
    auto last = std::make_shared<BackgroundJob>([] {});
    BackgroundJob::start(last);
    last->settle();
    EXPECT_EQ(ran->load(), seen);
}

TEST(BackgroundJobTest, AnExceptionInTheWorkEndsTheJobAndNotTheWorker) {
    auto failing = std::make_shared<BackgroundJob>([] { throw std::runtime_error("broken"); });
    BackgroundJob::start(failing);
    failing->settle();
    EXPECT_TRUE(failing->done());
    int runs = 0;
    auto next = std::make_shared<BackgroundJob>([&runs] { ++runs; });
    BackgroundJob::start(next);
    next->settle();
    EXPECT_EQ(runs, 1);
}

TEST(BackgroundJobTest, AForkedChildHandsOverAndSettlesWorkWithWorkersOfItsOwn) {
    // Workers are running when the process forks (as a test's child process is made): the child
    // has none of them, and its work must still be done rather than wait for them.
    auto warm = std::make_shared<BackgroundJob>([] {});
    BackgroundJob::start(warm);
    warm->settle();
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            std::atomic<int> runs{0};
            std::vector<std::shared_ptr<BackgroundJob>> jobs;
            for (int i = 0; i < 20; ++i) {
                jobs.push_back(std::make_shared<BackgroundJob>([&runs] { runs += 1; }));
                BackgroundJob::start(jobs.back());
            }
            for (auto& job : jobs)
                job->settle();
            std::_Exit(runs.load() == 20 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(BackgroundJobTest, AJobRunningWhenTheProcessForksIsFinishedInTheChild) {
    // A fork waits for the job a worker is in the middle of, so the child finds it done instead
    // of waiting for good on a worker it does not have.
    std::atomic<bool> begun{false};
    auto slow = std::make_shared<BackgroundJob>([&begun] {
        begun = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    });
    BackgroundJob::start(slow);
    while (!begun)
        std::this_thread::yield();
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            ::alarm(60); // a child that waits for good fails instead of hanging the run
            slow->settle();
            std::_Exit(slow->done() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    slow->settle();
}

} // namespace
