// Loader workers: polled without waiting, joined once seen done, waited for when destroyed while
// their job still runs, and asked to stop between the steps of their job.
#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

#include "render/fx_shader_loader.h"
#include "render/loader_worker.h"

namespace {

TEST(LoaderWorker, IsPolledWithoutWaitingAndReportsDoneOnceTheJobHasRun) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> ran{false};
    LoaderWorker worker([&] {
        released.wait();
        ran = true;
    });
    EXPECT_FALSE(worker.isDone()) << "the job is still waiting: the poll must not block";
    release.set_value();
    while (!worker.isDone()) std::this_thread::yield();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(worker.isDone()) << "still done after the join";
}

TEST(LoaderWorker, DestroyedMidLoadItWaitsForTheLoaderItRuns) {
    std::promise<void> started, release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> finished{false};
    // An effect compile on the worker, held in the middle until the test lets it go on.
    auto loader = std::make_unique<FXShaderLoader>("Data/graphics/3d/effects/missing.fx", nullptr);
    auto worker = std::make_unique<LoaderWorker>([&] {
        started.set_value();
        released.wait();
        loader->loadFile();
        finished = true;
    });
    started.get_future().wait();
    bool finishedWhenDestroyed = false;
    std::thread destroyer([&] {
        worker.reset();
        finishedWhenDestroyed = finished;
    });
    release.set_value();
    destroyer.join();
    EXPECT_TRUE(finishedWhenDestroyed) << "the worker's destruction returned before its job ended";
    EXPECT_EQ(loader->getState(), LoadableAsset::FileLoaded);
}

// A job of steps that looks for a cancel between them: asked to stop during its second step, it
// ends that step and begins no other.
TEST(LoaderWorker, AJobAskedToStopEndsTheStepInProgressAndBeginsNoOther) {
    std::promise<void> inSecondStep, release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> stepsEnded{0};
    LoaderWorker worker([&] {
        for (int step = 1; step <= 4 && !LoaderWorker::cancelRequested(); ++step) {
            if (step == 2) {
                inSecondStep.set_value();
                released.wait();
            }
            ++stepsEnded;
        }
    });
    inSecondStep.get_future().wait();
    EXPECT_FALSE(LoaderWorker::cancelRequested()) << "asked of a thread that is no worker";
    worker.cancel();
    release.set_value();
    worker.wait();
    EXPECT_EQ(stepsEnded, 2);
}

// A worker gives its core up at once to any thread that wakes (the rasteriser's threads a frame
// waits for): its job runs under SCHED_IDLE, and the thread that made it keeps its own policy.
TEST(LoaderWorker, ItsJobRunsUnderTheIdlePolicyAndItsMakerKeepsItsOwn) {
    const int makerPolicy = sched_getscheduler(0);
    int jobPolicy = -1;
    LoaderWorker worker([&] { jobPolicy = sched_getscheduler(0); });
    worker.wait();
    EXPECT_EQ(jobPolicy, SCHED_IDLE);
    EXPECT_EQ(sched_getscheduler(0), makerPolicy);
    EXPECT_NE(makerPolicy, SCHED_IDLE);
}

} // namespace
