// Loader workers: polled without waiting, joined once seen done, waited for when destroyed while
// their job still runs, asked to stop between the steps of their job, and let go without waiting.
#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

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

// A job let go (its load given up) while it sits in a read that may never return: neither the
// letting go nor the worker's destruction waits for it, and once the read returns the job is
// refused the claim on what its caller owns, ending alone with what it holds.
TEST(LoaderWorker, LetGoItWaitsForNoReadAndItsJobIsRefusedEveryClaimAfter) {
    struct Seen {
        std::promise<void> reading;
        std::promise<void> release;
        std::atomic<bool> claimedBefore{false}, claimedAfter{true}, ended{false};
    };
    auto seen = std::make_shared<Seen>();
    std::shared_future<void> released = seen->release.get_future().share();
    auto worker = std::make_unique<LoaderWorker>([seen, released] {
        seen->claimedBefore = bool(LoaderWorker::Claim());
        seen->reading.set_value();
        released.wait();
        seen->claimedAfter = bool(LoaderWorker::Claim());
        seen->ended = true;
    });
    seen->reading.get_future().wait();
    const int running = LoaderWorker::jobsRunning();
    std::atomic<bool> destroyed{false};
    std::thread destroyer([&] {
        worker->letGo();
        EXPECT_TRUE(worker->isDone()) << "a worker let go is no longer running";
        worker.reset();
        destroyed = true;
    });
    // The read is released only once the worker is gone, or after a while when it waits for it.
    for (int i = 0; i < 10000 && !destroyed; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(destroyed) << "letting the worker go waited for its read";
    EXPECT_GE(running, 1);
    seen->release.set_value();
    destroyer.join();
    while (!seen->ended) std::this_thread::yield();
    EXPECT_TRUE(seen->claimedBefore);
    EXPECT_FALSE(seen->claimedAfter) << "the job let go was granted a claim";
    for (int i = 0; i < 10000 && LoaderWorker::jobsRunning() >= running; ++i) std::this_thread::yield();
    EXPECT_LT(LoaderWorker::jobsRunning(), running) << "the job let go was never counted as ended";
}

// Letting go waits for a claim the job holds, so that from its return the job touches nothing of
// the caller's: the claim's end comes before it.
TEST(LoaderWorker, LetGoWaitsForTheClaimTheJobHolds) {
    std::atomic<int> order{0}, claimEnded{0}, letGoReturned{0};
    std::promise<void> claimed;
    LoaderWorker worker([&] {
        const LoaderWorker::Claim claim;
        claimed.set_value();
        // Held until the letting go has begun (it asks the job to stop first).
        while (!LoaderWorker::cancelRequested()) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        claimEnded = ++order;
    });
    claimed.get_future().wait();
    worker.letGo();
    letGoReturned = ++order;
    EXPECT_EQ(claimEnded, 1) << "letGo returned while the job held its claim";
    EXPECT_EQ(letGoReturned, 2);
    while (LoaderWorker::jobsRunning() > 0) std::this_thread::yield();
}

// A worker's job goes on while every core is busy with ordinary threads of other work: the
// render thread waits for a worker at a device loss, so a worker that ran only on cores nothing
// else wants (SCHED_IDLE) would stop the frames for as long as the machine stayed busy.
TEST(LoaderWorker, ItsJobGoesOnWhileEveryCoreIsBusy) {
    // Two spinning threads a core, so that no core is left free while the scheduler spreads them.
    const unsigned cores = 2 * std::max(1u, std::thread::hardware_concurrency());
    std::atomic<bool> stop{false};
    std::atomic<unsigned> spinning{0};
    std::vector<std::thread> spinners;
    for (unsigned i = 0; i < cores; ++i)
        spinners.emplace_back([&] {
            spinning.fetch_add(1);
            while (!stop.load(std::memory_order_relaxed)) {
            }
        });
    while (spinning.load() < cores) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // 50 ms of the job's own CPU time: a fair share of a busy core gives it in a fraction of a
    // second; an idle-policy thread's share (about 0.3%) would take over 15 s.
    std::atomic<bool> jobDone{false};
    LoaderWorker worker([&] {
        timespec spent{};
        do clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
        while (spent.tv_sec == 0 && spent.tv_nsec < 50'000'000);
        jobDone.store(true);
    });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (!jobDone.load() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const bool doneWhileBusy = jobDone.load();
    stop.store(true);
    for (std::thread& spinner : spinners) spinner.join();
    worker.wait();
    EXPECT_TRUE(doneWhileBusy) << "the job made no way in 8 s beside " << cores << " busy threads";
}

} // namespace
