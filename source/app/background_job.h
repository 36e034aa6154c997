#pragma once
// One job at a time on a thread of its own, beside the frame loop: the owner starts it, polls for
// its end once a frame and takes its result there, so whatever the job works on is handed over
// whole when it starts and handed back when its result is taken.
#include <functional>
#include <optional>

#include "platform/thread.h"

class BackgroundJob {
public:
    // What stands between a job's start and its run: the seam through which a test holds a job
    // "running" while it acts, and lets it go when it chooses (tests/support/job_gate.h). The
    // program sets none.
    class Gate {
    public:
        // On the job's thread, before the job: returns once the job may go on; false ends it
        // with the result false without running it.
        virtual bool letThrough() = 0;
        // On the owner's thread around its wait(): true before it waits for a pending job (which
        // must then be let through), false once that job has ended.
        virtual void ownerWaits(bool waiting) = 0;

    protected:
        ~Gate() = default;
    };

    BackgroundJob() = default;
    // Waits for a job still running.
    ~BackgroundJob();
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Starts job on a new thread; false, with nothing started, while an earlier job's result has
    // not been taken.
    bool start(std::function<bool()> job);
    // A job was started and its result has not been taken yet (it may have ended).
    bool pending() const { return pending_; }
    // The job's result once it has ended, which leaves no job pending; nothing while it runs or
    // when none is pending. Never waits.
    std::optional<bool> takeResult();
    // Waits until the pending job has ended (at once when none is pending); its result is then
    // there to take.
    void wait();
    // The gate the jobs started from now pass (null: none); it must outlive them.
    void setGate(Gate* gate) { gate_ = gate; }

private:
    platform::Thread thread_;
    bool pending_ = false;
    // Written by the job's thread before it ends, read after it is joined.
    bool result_ = false;
    Gate* gate_ = nullptr;
    // The gate the running job passes, until it has been waited for.
    Gate* jobGate_ = nullptr;
};
