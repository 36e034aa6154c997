// The job beside the frame loop: its result is there only once it ended, one job at a time, and
// nothing of it outlives its owner.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/background_job.h"
#include "platform/event.h"
#include "platform/thread.h"
#include "support/job_gate.h"

namespace {

// Runs once for each result, so that a taken false is told apart from nothing taken. The job
// blocks on release until the owner has polled it; 60000 bounds that wait, so a release that never
// comes cannot hang the run for good.
TEST(BackgroundJob, TheResultIsTakenOnlyOnceTheJobEndedAndThenOnlyOnce) {
    for (const bool result : {true, false}) {
        SCOPED_TRACE(result);
        BackgroundJob job;
        platform::Event release;
        // Written on the job's thread and read on this one, hence atomic; 0 stands for not yet
        // run.
        std::atomic<platform::ThreadId> ranOn{0};
        ASSERT_TRUE(job.start([&] {
            ranOn = platform::currentThreadId();
            release.wait(60000);
            return result;
        }));
        EXPECT_TRUE(job.pending());
        EXPECT_FALSE(job.takeResult().has_value()) << "taken while the job is held";
        EXPECT_TRUE(job.pending());
        release.set();
        // The job's store to ranOn is certain to have happened only once wait returns, so the
        // thread check comes after it.
        job.wait();
        EXPECT_NE(ranOn.load(), platform::currentThreadId()) << "the job ran on the owner's thread";
        EXPECT_TRUE(job.pending()) << "an ended job stays pending until its result is taken";
        EXPECT_EQ(job.takeResult(), std::optional<bool>(result));
        EXPECT_FALSE(job.pending());
        EXPECT_FALSE(job.takeResult().has_value());
    }
}

// The refused start never runs its function. runs goes to 1 in the first job, which returns true,
// and to 2 in the third, which returns false; had the refused job run, runs would end at 3.
TEST(BackgroundJob, ASecondJobStartsOnlyOnceTheFirstResultIsTaken) {
    BackgroundJob job;
    std::atomic<int> runs{0};
    ASSERT_TRUE(job.start([&] { return ++runs == 1; }));
    job.wait();
    EXPECT_FALSE(job.start([&] { return ++runs > 0; })) << "started over an untaken result";
    EXPECT_EQ(job.takeResult(), std::optional<bool>(true));
    ASSERT_TRUE(job.start([&] { return ++runs == 1; }));
    job.wait();
    EXPECT_EQ(job.takeResult(), std::optional<bool>(false));
    EXPECT_EQ(runs.load(), 2);
}

// The job sleeps 50 ms before it sets finished, while the owner leaves its block at once. finished
// reads true only if the destructor waits for the job, and the job's function holds a reference
// into this frame.
TEST(BackgroundJob, WaitingWithoutAJobReturnsAtOnceAndTheOwnerWaitsForARunningOne) {
    BackgroundJob idle;
    idle.wait();
    EXPECT_FALSE(idle.pending());

    std::atomic<bool> finished{false};
    {
        BackgroundJob job;
        ASSERT_TRUE(job.start([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            finished = true;
            return true;
        }));
    }
    EXPECT_TRUE(finished.load()) << "the job outlived its owner";
}

// JobGate holds each started job until it is released, or until the owner's wait lets it go. The
// failing setting in force at that moment decides the job: a failing job returns false without
// calling its function, so runs stays 0, and the gate still counts it as let through.
TEST(BackgroundJob, AGatedJobWaitsForTheTestAndRunsOrFailsAsReleased) {
    struct Case {
        const char* name;
        bool failing;
        bool ownerLetsGo;
    };
    const Case cases[] = {
        {"released", false, false},
        {"released failing", true, false},
        {"let go by the owner's wait", false, true},
        {"let go by the owner's wait, failing", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackgroundJob job;
        JobGate gate(job);
        std::atomic<int> runs{0};
        ASSERT_TRUE(job.start([&] {
            ++runs;
            return true;
        }));
        // However long it is polled, a held job neither runs nor ends.
        for (int i = 0; i < 100; ++i) ASSERT_FALSE(job.takeResult().has_value());
        EXPECT_EQ(runs.load(), 0);
        gate.setFailing(c.failing);
        // In the owner's-wait cases nothing is released here, so the wait below must let the job
        // through itself.
        if (!c.ownerLetsGo) gate.release();
        // A failure chosen after the release does not change the job released.
        if (!c.ownerLetsGo) gate.setFailing(!c.failing);
        job.wait();
        EXPECT_EQ(job.takeResult(), std::optional<bool>(!c.failing));
        EXPECT_EQ(runs.load(), c.failing ? 0 : 1) << "a failed write ran";
        EXPECT_EQ(gate.jobsLetThrough(), 1);
    }
}

// One gate serves job after job, holding each start until its own release. The third start is left
// held: the gate's end alone must let it go and see it end, since its result is taken without a
// wait.
TEST(BackgroundJob, AGateHoldsEachJobInTurnAndLetsAllGoWhenItStopsHolding) {
    BackgroundJob job;
    std::atomic<int> runs{0};
    {
        JobGate gate(job);
        for (int round = 1; round <= 2; ++round) {
            ASSERT_TRUE(job.start([&] { return ++runs > 0; }));
            EXPECT_FALSE(job.takeResult().has_value());
            gate.release();
            job.wait();
            EXPECT_EQ(job.takeResult(), std::optional<bool>(true));
            EXPECT_EQ(runs.load(), round);
        }
        ASSERT_TRUE(job.start([&] { return ++runs > 0; }));
        // The gate's end lets the held job go.
    }
    EXPECT_EQ(job.takeResult(), std::optional<bool>(true));
    EXPECT_EQ(runs.load(), 3);
    // With the gate gone, a new start runs without any release.
    ASSERT_TRUE(job.start([&] { return ++runs > 0; }));
    job.wait();
    EXPECT_EQ(job.takeResult(), std::optional<bool>(true)) << "a job held by a gate gone";
}

} // namespace
